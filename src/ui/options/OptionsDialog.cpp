#include "ui/options/OptionsDialog.h"

#include "core/Settings.h"
#include "platform/WindowHelpers.h"
#include "platform/WindowPlacement.h"
#include "ui/controls/AnimatedButton.h"
#include "ui/controls/WindowKeys.h"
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

    buildAlphaControls();

    runCountCheck = checkBox(this, "chkRunsCount", QStringLiteral("Показывать счётчик запусков"));
    place(runCountCheck, 120, 840, 2655, 255);
    splashCheck = checkBox(this, "chkSplash", QStringLiteral("Показывать заставку"));
    place(splashCheck, 120, 1200, 2055, 255);
    hideBannerCheck = checkBox(this, "Check1", QStringLiteral("Убрать рекламу при запуске."));
    place(hideBannerCheck, 2400, 1200, 2775, 255);
    onTopCheck = checkBox(this, "chkOnTop", QStringLiteral("Поверх всех окон"));
    place(onTopCheck, 120, 1560, 2415, 255);
    onTopCheck->setEnabled(topmostAvailable());

    okButton = new AnimatedButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("VistaButton3"));
    okButton->setButtonFont(classicFont());
    place(okButton, 3840, 1800, 1335, 375);
    // Everything is applied as it changes: OK and Escape both just close.
    bindWindowKeys(okButton, ctrlEnter());

    buildHiddenControls();

    // Connected after the design values are in place, so only the load's and
    // the user's changes run the handlers.
    connect(alphaBar, &QScrollBar::valueChanged, this, &OptionsDialog::applyAlphaLevel);
    connect(alphaEdit, &QLineEdit::textChanged, this, &OptionsDialog::takeTypedAlphaLevel);
    connect(onTopCheck, &QCheckBox::toggled, this, &OptionsDialog::applyOnTop);
    connect(runCountCheck, &QCheckBox::toggled, this, &OptionsDialog::applyRunCountShown);
    connect(splashCheck, &QCheckBox::toggled, this, &OptionsDialog::saveSplashChoice);
    connect(hideBannerCheck, &QCheckBox::toggled, this, &OptionsDialog::applyBannerHidden);
    connect(taskkillCheck, &QCheckBox::toggled, this, &OptionsDialog::saveTaskkillChoice);
    connect(languageBox, &QComboBox::currentIndexChanged, this, &OptionsDialog::applyLanguageChoice);
    connect(okButton, &AnimatedButton::clicked, this, &QDialog::accept);

    centreOnScreen(this);
}

// The transparency level: its label, the scroll bar and the number box.
void OptionsDialog::buildAlphaControls()
{
    alphaLabel = new QLabel(QStringLiteral("Уровень прозрачности (125-255):"), this);
    alphaLabel->setObjectName(QStringLiteral("Label1"));
    place(alphaLabel, 120, 240, 3255, 255);

    alphaBar = new QScrollBar(Qt::Horizontal, this);
    alphaBar->setObjectName(QStringLiteral("HScroll1"));
    alphaBar->setRange(125, 255);
    alphaBar->setValue(125);
    alphaBar->setSingleStep(1);
    alphaBar->setPageStep(1);
    place(alphaBar, 120, 480, 4335, 255);

    alphaEdit = new QLineEdit(this);
    alphaEdit->setObjectName(QStringLiteral("Text1"));
    place(alphaEdit, 4560, 480, 615, 285);
    // The label names the scroll bar under it, in either language; the box
    // beside it, where the keyboard sets the level, names itself.
    alphaLabel->setBuddy(alphaBar);
    alphaEdit->setAccessibleName(QStringLiteral("Уровень прозрачности"));
    alphaEdit->setAccessibleDescription(QStringLiteral("Число от 125 до 255"));
}

// Hidden at first: the language choice, shown once the slang language is
// chosen, and the taskkill option, kept for the option's sake.
void OptionsDialog::buildHiddenControls()
{
    languageLabel = new QLabel(QStringLiteral("Язык"), this);
    languageLabel->setObjectName(QStringLiteral("Label2"));
    place(languageLabel, 120, 1920, 615, 255);
    languageLabel->hide();

    languageBox = new QComboBox(this);
    languageBox->setObjectName(QStringLiteral("Combo1"));
    languageBox->addItems({kComboRussian, kComboSlang});
    languageBox->setCurrentIndex(-1);
    place(languageBox, 840, 1860, 2175, 315);
    languageBox->hide();
    languageLabel->setBuddy(languageBox);

    // Kept for the option's sake; the dialog never shows it.
    taskkillCheck = checkBox(this, "Taskkill_c",
                             QStringLiteral("Выход через taskkill (если вылетает ошибка)"));
    place(taskkillCheck, 120, 2400, 3735, 255);
    taskkillCheck->hide();
}

OptionsDialog::~OptionsDialog() = default;

void OptionsDialog::load()
{
    setProgramIcon(this);
    applyOptionsLook();

    const QString lang = readOption(opt("Lang"), QString());
    if (lang.isEmpty() || lang == LangRussian) {
        languageBox->setCurrentIndex(languageBox->findText(kComboRussian));
    } else if (lang == LangSlang) {
        languageBox->setCurrentIndex(languageBox->findText(kComboSlang));
        languageBox->show();
        languageLabel->show();
    }  // anything else stays unselected; applyLanguage repairs it below

    const QString taskkill = readOption(opt("taskkill"), QString());
    if (taskkill == QLatin1String("1"))
        taskkillCheck->setChecked(true);

    if (readOption(opt("adds"), QString()) == QLatin1String("1"))
        hideBannerCheck->setChecked(true);

    applyLanguage(this, *m_services.prompter);
}

void OptionsDialog::applyOptionsLook()
{
    applyLook(this, m_services.prompter);
    splashCheck->setChecked(checkValue(readOption(opt("SplashScreen"), QStringLiteral("1"))));
    runCountCheck->setChecked(checkValue(readOption(opt("ShowRun"), QStringLiteral("1"))));
    onTopCheck->setChecked(checkValue(readOption(opt("OnTop"), QStringLiteral("0"))));
    // Out of range levels show as the nearest level the scroll bar can take.
    alphaBar->setValue(clampAlpha(iniInt16(readOption(opt("TraspLevel"), QStringLiteral("255")))));
    alphaEdit->setText(QString::number(
        clampAlpha(iniInt16(readOption(opt("TraspLevel"), QStringLiteral("255"))))));
}

void OptionsDialog::applyAlphaLevel()
{
    alphaEdit->setText(QString::number(alphaBar->value()));
    writeOptionOrWarn(opt("TraspLevel"), alphaEdit->text());
    const int level = iniInt16(alphaEdit->text());
    setWindowAlpha(this, level, m_services.prompter);
    if (QWidget *main = findMainWindow())
        setWindowAlpha(main, level, m_services.prompter);
    if (!transparencyAvailable()) {
        alphaBar->setEnabled(false);
        alphaEdit->setEnabled(false);
    }
}

void OptionsDialog::takeTypedAlphaLevel()
{
    // The scroll bar refuses what it cannot take: text without a number, or a
    // level outside 125..255 (also while 200 is typed as 2, 20, 200).
    const int level = iniInt16(alphaEdit->text());
    if (level >= alphaBar->minimum() && level <= alphaBar->maximum())
        alphaBar->setValue(level);
}

void OptionsDialog::applyOnTop()
{
    const bool on = onTopCheck->isChecked();
    writeOptionOrWarn(opt("OnTop"), flag(on));
    QWidget *main = findMainWindow();
    if (on) {
        setTopmost(this);
        setTopmost(main);
    } else {
        clearTopmost(this);
        clearTopmost(main);
    }
}

void OptionsDialog::applyRunCountShown()
{
    const bool on = runCountCheck->isChecked();
    writeOptionOrWarn(opt("ShowRun"), flag(on));
    if (QWidget *counter = findMainControl(QStringLiteral("Label1")))
        counter->setVisible(on);
}

void OptionsDialog::saveSplashChoice()
{
    writeOptionOrWarn(opt("SplashScreen"), flag(splashCheck->isChecked()));
}

void OptionsDialog::applyBannerHidden()
{
    const bool hideBanner = hideBannerCheck->isChecked();
    writeOptionOrWarn(opt("adds"), flag(hideBanner));
    for (const QString &name : {QStringLiteral("Picture1"), QStringLiteral("Picture2")})
        if (QWidget *w = findMainControl(name))
            w->setVisible(!hideBanner);
}

void OptionsDialog::saveTaskkillChoice()
{
    writeOptionOrWarn(opt("taskkill"), flag(taskkillCheck->isChecked()));
}

void OptionsDialog::applyLanguageChoice()
{
    const QString text = languageBox->currentText();
    if (text == kComboRussian)
        writeOptionOrWarn(opt("Lang"), LangRussian);
    else if (text == kComboSlang)
        writeOptionOrWarn(opt("Lang"), LangSlang);
    else
        return;
    applyLanguage(this, *m_services.prompter);
}

QWidget *OptionsDialog::findMainWindow() const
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

QWidget *OptionsDialog::findMainControl(const QString &name) const
{
    return qobject_cast<QWidget *>(findNamed(findMainWindow(), name));
}

}  // namespace qv
