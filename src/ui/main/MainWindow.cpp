// The main window as a frame: load sequence, layouts, always-on-top, banner,
// the search label's hint colour, hidden keys and the end of the program.
#include "ui/main/MainWindow.h"

#include "ui/main/ClickLabel.h"
#include "ui/main/TitleListModel.h"

#include "core/AppState.h"
#include "core/Categories.h"
#include "core/Settings.h"
#include "core/SiteConfig.h"
#include "platform/WindowHelpers.h"
#include "platform/WindowRegistry.h"
#include "ui/controls/AnimatedButton.h"
#include "ui/options/Language.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>

#include <cmath>
#include <limits>
#include <optional>

namespace qv {

namespace {
MainWindow *g_mainWindow = nullptr;

constexpr int ClientHeight = 7860;
// The outer widths of the two layouts less the window's borders (75 twips).
constexpr int FullClientWidth = 12450 - 75;
constexpr int CompactClientWidth = 10905 - 75;

// The run counter as a whole number; nothing when the text is not one.
std::optional<qint64> wholeNumber(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (ok)
        return n;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d) || std::fabs(d) > 9e15)
        return std::nullopt;
    return qint64(std::nearbyint(d));  // halves to even
}
}  // namespace

MainWindow *mainWindow() { return g_mainWindow; }

MainWindow::MainWindow(Services &services, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_services(services), m_titles(new TitleListModel(this))
{
    setObjectName(QStringLiteral("frmMain"));
    setFixedSize(tw(FullClientWidth), tw(ClientHeight));
    setMouseTracking(true);
    createControls();
    createMenu();
    applyColours();
    connectControls();
    // The window sees every key before the control that has the focus; the
    // list's and the search box's mouse and focus events come the same way.
    qApp->installEventFilter(this);
    g_mainWindow = this;
}

MainWindow::~MainWindow()
{
    if (g_mainWindow == this)
        g_mainWindow = nullptr;
}

void MainWindow::connectControls()
{
    auto open = [this](AnimatedButton *b, const QString &name) {
        connect(b, &AnimatedButton::clicked, this, [this, name] { openWindow(name, this); });
    };
    open(addButton, QStringLiteral("frmAddNewField"));
    open(optionsButton, QStringLiteral("frmOptions"));
    open(updateButton, QStringLiteral("frmUpdate"));
    open(aboutButton, QStringLiteral("frmAbout"));
    open(screenshotButton, QStringLiteral("ShowScreenshots"));
    open(printButton, QStringLiteral("PrintRecord"));
    connect(editButton, &AnimatedButton::clicked, this, [this] {
        if (selectedRow() < 0)
            disableRecordButtons();
        else
            editRecord();
    });
    connect(deleteButton, &AnimatedButton::clicked, this, &MainWindow::deleteSelectedOrDisable);
    connect(compactButton, &AnimatedButton::clicked, this, [this] {
        setCompactLayout(true);
        writeOptionOrWarn(QStringLiteral("Compact"), QStringLiteral("1"));
    });
    connect(fullLayoutButton, &AnimatedButton::clicked, this, [this] {
        setCompactLayout(false);
        writeOptionOrWarn(QStringLiteral("Compact"), QStringLiteral("0"));
    });
    connect(onTopCheck, &QCheckBox::clicked, this, &MainWindow::applyOnTop);
    connect(static_cast<ClickLabel *>(bannerPicture), &ClickLabel::clicked, this, &MainWindow::openPartnerSites);
    connect(static_cast<ClickLabel *>(bannerCloseMark), &ClickLabel::clicked, this,
            &MainWindow::hideBanner);
    connect(static_cast<ClickLabel *>(countLabel), &ClickLabel::clicked, this,
            &MainWindow::openCountLabelLink);

    connect(hintDimTimer, &QTimer::timeout, this, [this] {
        QPalette p = searchLabel->palette();
        p.setColor(QPalette::WindowText,
                   QApplication::palette().color(QPalette::Disabled, QPalette::Text));
        searchLabel->setPalette(p);
        hintDimTimer->stop();
    });
    connect(hintShowTimer, &QTimer::timeout, this, [this] {
        QPalette p = searchLabel->palette();
        p.setColor(QPalette::WindowText, QColor(49, 49, 49));
        searchLabel->setPalette(p);
        hintShowTimer->stop();
    });

    connect(categoryBox, &QComboBox::currentIndexChanged, this, &MainWindow::categoryChosen);
    connect(titleListView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_quietSelection)
            recordSelected();
    });
    connect(titleListView, &QListView::doubleClicked, this,
            [this] { openWindow(QStringLiteral("ListDoubleClick"), this); });
    connect(searchEdit, &QLineEdit::textChanged, this, &MainWindow::searchTextChanged);

    connect(screenshotAction, &QAction::triggered, this,
            [this] { openWindow(QStringLiteral("ShowScreenshots"), this); });
    connect(goToSiteAction, &QAction::triggered, this, &MainWindow::goToSite);
    connect(editAction, &QAction::triggered, this, &MainWindow::editRecord);
    connect(deleteAction, &QAction::triggered, this, &MainWindow::deleteSelected);
    connect(printAction, &QAction::triggered, this,
            [this] { openWindow(QStringLiteral("PrintRecord"), this); });
    connect(saveRecordAction, &QAction::triggered, this,
            [this] { openWindow(QStringLiteral("SaveRecord"), this); });
    connect(saveListAction, &QAction::triggered, this,
            [this] { openWindow(QStringLiteral("SaveList"), this); });
    connect(addScreenshotAction, &QAction::triggered, this,
            [this] { openWindow(QStringLiteral("AddScreenshot"), this); });
    connect(findInTextsAction, &QAction::triggered, this,
            [this] { openWindow(QStringLiteral("frmSearch"), this); });
}

void MainWindow::load()
{
    setProgramIcon(this, QStringLiteral("AAA"), true);

    if (iniNumber(readOption(QStringLiteral("OnTop"), QStringLiteral("0"))) == 1) {
        onTopCheck->setChecked(true);
        applyOnTop();  // ticking by code acts as the user's click
    }

    QPalette red = runCountLabel->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    runCountLabel->setPalette(red);

    selectCategory(categoryByTable(firstTable())->display);
    applyMainLook();

    if (readOption(QStringLiteral("adds"), QString()) == QStringLiteral("1")) {
        bannerPicture->hide();
        bannerCloseMark->hide();
    }
    if (readOption(QStringLiteral("Sex"), QString()) == QStringLiteral("mild oven")) {
        m_services.prompter->message(this, QStringLiteral("Привет! Рады снова видеть тебя."),
                                     QStringLiteral("Quirkvale"), MsgIcon::None, MsgButtons::Ok);
    }
    if (readOption(QStringLiteral("Compact"), QString()) == QStringLiteral("1"))
        setCompactLayout(true);

    applyLanguage(this, *m_services.prompter);

    // After the language, so the caption is the same in both.
    QString version = app().versionShort;
    if (version.isEmpty())
        version = QStringLiteral("%1.%2").arg(VersionMajor).arg(VersionMinor);
    setWindowTitle(QStringLiteral("Quirkvale ") + version + QStringLiteral(" alpha"));

    hintDimTimer->setInterval(1000);
    hintDimTimer->start();

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect r = rect();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
}

void MainWindow::applyMainLook()
{
    const QString runCount = readOption(QStringLiteral("RunCount"), QStringLiteral("1"));
    runCountLabel->setText(QStringLiteral("Программа запущена ") + runCount + QStringLiteral("й раз"));
    // A counter that is no number counts as a first run.
    qint64 next = wholeNumber(runCount).value_or(1);
    next = next < std::numeric_limits<qint64>::max() ? next + 1 : next;
    writeOptionOrWarn(QStringLiteral("RunCount"), QString::number(next));

    setWindowAlpha(this, iniInt16(readOption(QStringLiteral("TraspLevel"), QStringLiteral("255"))),
                   m_services.prompter);
    if (!iniTruthOr(readOption(QStringLiteral("ShowRun"), QStringLiteral("True")), true))
        runCountLabel->hide();
    if (iniTruthOr(readOption(QStringLiteral("OnTop"), QStringLiteral("False")), false))
        setTopmost(this);
}

void MainWindow::setCompactLayout(bool compact)
{
    m_compact = compact;
    auto left = [](QWidget *w, int twips) { w->move(tw(twips), w->y()); };
    buttonColumn->setVisible(!compact);
    left(searchEdit, compact ? 120 : 1680);
    left(titleListView, compact ? 120 : 1680);
    left(categoryBox, compact ? 4080 : 5640);
    left(textEdit, compact ? 4080 : 5640);
    fullLayoutButton->setVisible(compact);
    if (compact)
        left(fullLayoutButton, 6840);
    left(runCountLabel, compact ? 8280 : 9840);
    setFixedWidth(tw(compact ? CompactClientWidth : FullClientWidth));
}

void MainWindow::applyOnTop()
{
    if (onTopCheck->isChecked()) {
        writeOptionOrWarn(QStringLiteral("OnTop"), QStringLiteral("1"));
        setTopmost(this);
    } else {
        writeOptionOrWarn(QStringLiteral("OnTop"), QStringLiteral("0"));
        clearTopmost(this);
    }
}

void MainWindow::openPartnerSites()
{
    shellOpen(*m_services.shell, site::partnerSite(), 2, this);
    shellOpen(*m_services.shell, site::secondPartnerSite(), 2, this);
    hideBanner();
}

void MainWindow::hideBanner()
{
    bannerPicture->hide();
    bannerCloseMark->hide();
}

void MainWindow::openCountLabelLink()
{
    if (selectedTitle() == QStringLiteral("Google Earth"))
        shellOpen(*m_services.shell, site::googleEarthPage(), 2, this);
}

void MainWindow::startSearchHint() { hintShowTimer->start(300); }

void MainWindow::hiddenMessage()
{
    m_services.prompter->message(this, QStringLiteral("Это не пасхальное яйцо!!"),
                                 QStringLiteral("Quirkvale"), MsgIcon::Information, MsgButtons::Ok);
    // The program's folder in the file manager, in a normal window.
    shellOpen(*m_services.shell, app().programDir, 1, this);
}

void MainWindow::endProgram()
{
    if (m_services.launcher)
        m_services.launcher->exitNow(0);
    else
        QCoreApplication::exit(0);
}

bool MainWindow::handleWindowKey(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        endProgram();
        return true;
    }
    // Alt pressed while Shift is down can arrive as the Meta key with the
    // Meta modifier (X11 maps Shift+Alt to Meta), so Meta counts as Alt.
    const Qt::KeyboardModifiers held = event->modifiers();
    const bool shiftCtrl = (held & (Qt::ShiftModifier | Qt::ControlModifier)) ==
                           (Qt::ShiftModifier | Qt::ControlModifier);
    const bool alt = held & (Qt::AltModifier | Qt::MetaModifier);
    if (shiftCtrl && alt && !event->isAutoRepeat()) {
        hiddenMessage();
        return true;
    }
    return false;
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // Keys of this window's own controls only, never of its dialogs.
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == this) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (handleWindowKey(key))
                return true;
            if (watched == titleListView && listKeyPress(key))
                return true;
        }
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonPress:
        if (watched == titleListView->viewport()) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // A list of single choice: Ctrl never takes the selection away.
            mouse->setModifiers(mouse->modifiers() & ~Qt::ControlModifier);
            // Nor does a left click below the last entry, as the view would
            // have it on release.
            if (event->type() != QEvent::MouseButtonRelease &&
                mouse->button() == Qt::LeftButton &&
                !titleListView->indexAt(QPoint(1, int(mouse->position().y()))).isValid())
                return true;
            if (event->type() == QEvent::MouseButtonPress)
                return listMousePress(mouse);
        }
        if (watched == searchEdit && event->type() == QEvent::MouseButtonPress)
            startSearchHint();
        break;
    case QEvent::Show:
        // The banner starts hidden and mostly stays so: its pictures are
        // decoded when it first shows, not at every start.
        if (watched == bannerPicture && !m_bannerLoaded) {
            m_bannerLoaded = true;
            loadBannerPictures();
        }
        break;
    case QEvent::FocusIn:
        if (watched == searchEdit) {
            // A click places the cursor after the focus arrives; select after it.
            if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
                QTimer::singleShot(0, searchEdit, &QLineEdit::selectAll);
            else
                searchEdit->selectAll();
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::mouseMoveEvent(QMouseEvent *event)
{
    // Only over the window's own surface, not over a control.
    if (!childAt(event->position().toPoint()) && !hintDimTimer->isActive())
        hintDimTimer->start();
    QWidget::mouseMoveEvent(event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Nothing to save: settings and records are written when they change.
    event->accept();
    endProgram();
}

}  // namespace qv
