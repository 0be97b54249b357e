#include "ui/options/OptionsDialog.h"

#include "core/Settings.h"
#include "platform/WindowHelpers.h"
#include "ui/controls/AnimatedButton.h"
#include "ui/options/Language.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>

namespace qv {

namespace {

const QString kComboRussian = QStringLiteral("Русский");
const QString kComboSlang = QStringLiteral("Русский_тюлькин");

QString opt(const char *key) { return QString::fromLatin1(key); }
QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// A check box takes 0 or 1; any other number shows as the nearer of the two.
bool checkValue(const QString &text) { return qBound(0, int(iniInt16(text)), 1) == 1; }

void place(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(tw(left), tw(top), tw(width), tw(height));
}

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &text)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

}  // namespace

OptionsDialog::OptionsDialog(Services &services, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_services(services)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Настройка программы"));
    setFixedSize(tw(5310), tw(2325));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(240, 238, 224));
    setPalette(pal);
    setAutoFillBackground(true);
    setFont(classicFont());

    Label1 = new QLabel(QStringLiteral("Уровень прозрачности (125-255):"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    place(Label1, 120, 240, 3255, 255);

    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    HScroll1->setRange(125, 255);
    HScroll1->setValue(125);
    HScroll1->setSingleStep(1);
    HScroll1->setPageStep(1);
    place(HScroll1, 120, 480, 4335, 255);

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    place(Text1, 4560, 480, 615, 285);

    chkRunsCount = checkBox(this, "chkRunsCount", QStringLiteral("Показывать счётчик запусков"));
    place(chkRunsCount, 120, 840, 2655, 255);
    chkSplash = checkBox(this, "chkSplash", QStringLiteral("Показывать заставку"));
    place(chkSplash, 120, 1200, 2055, 255);
    Check1 = checkBox(this, "Check1", QStringLiteral("Убрать рекламу при запуске."));
    place(Check1, 2400, 1200, 2775, 255);
    chkOnTop = checkBox(this, "chkOnTop", QStringLiteral("Поверх всех окон"));
    place(chkOnTop, 120, 1560, 2415, 255);

    VistaButton3 = new AnimatedButton(QStringLiteral("OK"), this);
    VistaButton3->setObjectName(QStringLiteral("VistaButton3"));
    VistaButton3->setButtonFont(classicFont());
    place(VistaButton3, 3840, 1800, 1335, 375);

    Label2 = new QLabel(QStringLiteral("Язык"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    place(Label2, 120, 1920, 615, 255);
    Label2->hide();

    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->addItems({kComboRussian, kComboSlang});
    Combo1->setCurrentIndex(-1);
    place(Combo1, 840, 1860, 2175, 315);
    Combo1->hide();

    // Kept for the option's sake; the dialog never shows it.
    Taskkill_c = checkBox(this, "Taskkill_c",
                          QStringLiteral("Выход через taskkill (если вылетает ошибка)"));
    place(Taskkill_c, 120, 2400, 3735, 255);
    Taskkill_c->hide();

    // Connected after the design values are in place, so only the load's and
    // the user's changes run the handlers.
    connect(HScroll1, &QScrollBar::valueChanged, this, &OptionsDialog::HScroll1_Change);
    connect(Text1, &QLineEdit::textChanged, this, &OptionsDialog::Text1_Change);
    connect(chkOnTop, &QCheckBox::toggled, this, &OptionsDialog::chkOnTop_Click);
    connect(chkRunsCount, &QCheckBox::toggled, this, &OptionsDialog::chkRunsCount_Click);
    connect(chkSplash, &QCheckBox::toggled, this, &OptionsDialog::chkSplash_Click);
    connect(Check1, &QCheckBox::toggled, this, &OptionsDialog::Check1_Click);
    connect(Taskkill_c, &QCheckBox::toggled, this, &OptionsDialog::Taskkill_c_Click);
    connect(Combo1, &QComboBox::currentIndexChanged, this, &OptionsDialog::Combo1_Click);
    connect(VistaButton3, &AnimatedButton::Click, this, &QDialog::accept);

    if (const QScreen *scr = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(scr->availableGeometry().center());
        move(frame.topLeft());
    }
}

OptionsDialog::~OptionsDialog() = default;

void OptionsDialog::load()
{
    setProgramIcon(this);
    GetSettingOptions();

    const QString lang = readOption(opt("Lang"), QString());
    if (lang.isEmpty() || lang == LangRussian) {
        Combo1->setCurrentIndex(Combo1->findText(kComboRussian));
    } else if (lang == LangSlang) {
        Combo1->setCurrentIndex(Combo1->findText(kComboSlang));
        Combo1->show();
        Label2->show();
    }  // anything else stays unselected; ApplyLanguage repairs it below

    const QString taskkill = readOption(opt("taskkill"), QString());
    if (taskkill == QLatin1String("1"))
        Taskkill_c->setChecked(true);

    if (readOption(opt("adds"), QString()) == QLatin1String("1"))
        Check1->setChecked(true);

    ApplyLanguage(this, *m_services.prompter);
}

void OptionsDialog::GetSettingOptions()
{
    applyLook(this, m_services.prompter);
    chkSplash->setChecked(checkValue(readOption(opt("SplashScreen"), QStringLiteral("1"))));
    chkRunsCount->setChecked(checkValue(readOption(opt("ShowRun"), QStringLiteral("1"))));
    chkOnTop->setChecked(checkValue(readOption(opt("OnTop"), QStringLiteral("0"))));
    // Out of range levels show as the nearest level the scroll bar can take.
    HScroll1->setValue(clampAlpha(iniInt16(readOption(opt("TraspLevel"), QStringLiteral("255")))));
    Text1->setText(QString::number(
        clampAlpha(iniInt16(readOption(opt("TraspLevel"), QStringLiteral("255"))))));
}

void OptionsDialog::HScroll1_Change()
{
    Text1->setText(QString::number(HScroll1->value()));
    writeOption(opt("TraspLevel"), Text1->text());
    const int level = iniInt16(Text1->text());
    setWindowAlpha(this, level, m_services.prompter);
    if (QWidget *main = mainForm())
        setWindowAlpha(main, level, m_services.prompter);
    if (!transparencyAvailable()) {
        HScroll1->setEnabled(false);
        Text1->setEnabled(false);
    }
}

void OptionsDialog::Text1_Change()
{
    // The scroll bar refuses what it cannot take: text without a number, or a
    // level outside 125..255 (also while 200 is typed as 2, 20, 200).
    const int level = iniInt16(Text1->text());
    if (level >= HScroll1->minimum() && level <= HScroll1->maximum())
        HScroll1->setValue(level);
}

void OptionsDialog::chkOnTop_Click()
{
    const bool on = chkOnTop->isChecked();
    writeOption(opt("OnTop"), flag(on));
    QWidget *main = mainForm();
    if (on) {
        setTopmost(this);
        setTopmost(main);
    } else {
        clearTopmost(this);
        clearTopmost(main);
    }
}

void OptionsDialog::chkRunsCount_Click()
{
    const bool on = chkRunsCount->isChecked();
    writeOption(opt("ShowRun"), flag(on));
    if (QWidget *counter = mainControl(QStringLiteral("Label1")))
        counter->setVisible(on);
}

void OptionsDialog::chkSplash_Click()
{
    writeOption(opt("SplashScreen"), flag(chkSplash->isChecked()));
}

void OptionsDialog::Check1_Click()
{
    const bool hideBanner = Check1->isChecked();
    writeOption(opt("adds"), flag(hideBanner));
    for (const QString &name : {QStringLiteral("Picture1"), QStringLiteral("Picture2")})
        if (QWidget *w = mainControl(name))
            w->setVisible(!hideBanner);
}

void OptionsDialog::Taskkill_c_Click()
{
    writeOption(opt("taskkill"), flag(Taskkill_c->isChecked()));
}

void OptionsDialog::Combo1_Click()
{
    const QString text = Combo1->currentText();
    if (text == kComboRussian)
        writeOption(opt("Lang"), LangRussian);
    else if (text == kComboSlang)
        writeOption(opt("Lang"), LangSlang);
    else
        return;
    ApplyLanguage(this, *m_services.prompter);
}

QWidget *OptionsDialog::mainForm() const
{
    const QString name = QStringLiteral("frmMain");
    // The owner first: with several windows of that name (tests), ours wins.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (w->isWindow() && w->objectName() == name)
            return w;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        if (w->objectName() == name)
            return w;
    return nullptr;
}

QWidget *OptionsDialog::mainControl(const QString &name) const
{
    return qobject_cast<QWidget *>(findNamed(mainForm(), name));
}

}  // namespace qv
