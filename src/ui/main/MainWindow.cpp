// The main window as a frame: load sequence, layouts, always-on-top, banner,
// the search label's hint colour, hidden keys and the end of the program.
#include "ui/main/MainWindow.h"

#include "ui/main/ClickLabel.h"
#include "ui/main/TitleListModel.h"
#include "ui/main/WindowOpeners.h"

#include "core/AppState.h"
#include "core/Categories.h"
#include "core/Settings.h"
#include "core/SiteConfig.h"
#include "platform/WindowHelpers.h"
#include "platform/WindowPlacement.h"
#include "ui/controls/AnimatedButton.h"
#include "ui/options/Language.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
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

MainWindow::MainWindow(Services &services, WindowOpeners &windows, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_services(services), m_windows(windows), m_titles(new TitleListModel(this))
{
    setObjectName(QStringLiteral("frmMain"));
    setFixedSize(tw(FullClientWidth), tw(ClientHeight));
    setMouseTracking(true);
    createControls();
    createMenu();
    nameControls();
    applyColours();
    connectControls();
    createKeys();
    // The window sees every key before the control that has the focus; the
    // list's and the search box's mouse and focus events come the same way.
    qApp->installEventFilter(this);
    g_mainWindow = this;
}

MainWindow::~MainWindow()
{
    finishOptionWrites();  // the run counter this window began to write
    if (g_mainWindow == this)
        g_mainWindow = nullptr;
}

void MainWindow::connectControls()
{
    connect(m_addButton, &AnimatedButton::clicked, this, &MainWindow::addRecord);
    connect(m_optionsButton, &AnimatedButton::clicked, this, &MainWindow::openOptions);
    connect(m_updateButton, &AnimatedButton::clicked, this, &MainWindow::openUpdate);
    connect(m_aboutButton, &AnimatedButton::clicked, this, &MainWindow::openAbout);
    connect(m_screenshotButton, &AnimatedButton::clicked, this, &MainWindow::showScreenshots);
    connect(m_printButton, &AnimatedButton::clicked, this, &MainWindow::printRecord);
    connect(m_editButton, &AnimatedButton::clicked, this, &MainWindow::editSelectedOrDisable);
    connect(m_deleteButton, &AnimatedButton::clicked, this, &MainWindow::deleteSelectedOrDisable);
    connect(m_compactButton, &AnimatedButton::clicked, this, [this] { chooseCompactLayout(true); });
    connect(m_fullLayoutButton, &AnimatedButton::clicked, this,
            [this] { chooseCompactLayout(false); });
    connect(m_onTopCheck, &QCheckBox::clicked, this, &MainWindow::applyOnTop);
    connect(static_cast<ClickLabel *>(m_bannerPicture), &ClickLabel::clicked, this,
            &MainWindow::openPartnerSites);
    connect(static_cast<ClickLabel *>(m_bannerCloseMark), &ClickLabel::clicked, this,
            &MainWindow::hideBanner);
    connect(static_cast<ClickLabel *>(m_countLabel), &ClickLabel::clicked, this,
            &MainWindow::openCountLabelLink);

    connect(m_hintDimTimer, &QTimer::timeout, this, [this] {
        QPalette p = m_searchLabel->palette();
        p.setColor(QPalette::WindowText,
                   QApplication::palette().color(QPalette::Disabled, QPalette::Text));
        m_searchLabel->setPalette(p);
        m_hintDimTimer->stop();
    });
    connect(m_hintShowTimer, &QTimer::timeout, this, [this] {
        QPalette p = m_searchLabel->palette();
        p.setColor(QPalette::WindowText, QColor(49, 49, 49));
        m_searchLabel->setPalette(p);
        m_hintShowTimer->stop();
    });

    connect(m_categoryBox, &QComboBox::currentIndexChanged, this, &MainWindow::categoryChosen);
    connect(m_titleListView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_quietSelection)
            recordSelected();
    });
    connect(m_titleListView, &QListView::doubleClicked, this,
            [this] { m_windows.openTitleScreenshots(*this); });
    connect(m_searchEdit, &QLineEdit::textChanged, this, &MainWindow::searchTextChanged);
    connectMenu();
}

void MainWindow::connectMenu()
{
    connect(m_screenshotAction, &QAction::triggered, this, &MainWindow::showScreenshots);
    connect(m_goToSiteAction, &QAction::triggered, this, &MainWindow::goToSite);
    connect(m_editAction, &QAction::triggered, this, &MainWindow::editRecord);
    connect(m_deleteAction, &QAction::triggered, this, &MainWindow::deleteSelected);
    connect(m_printAction, &QAction::triggered, this, &MainWindow::printRecord);
    connect(m_saveRecordAction, &QAction::triggered, this, &MainWindow::saveRecord);
    connect(m_saveListAction, &QAction::triggered, this, &MainWindow::saveTitleList);
    connect(m_addScreenshotAction, &QAction::triggered, this, &MainWindow::addScreenshot);
    connect(m_findInTextsAction, &QAction::triggered, this, &MainWindow::findInTexts);
}

void MainWindow::load()
{
    setProgramIcon(this, QStringLiteral("AAA"), true);

    // Where no window can keep itself on top, the box offers nothing.
    m_onTopCheck->setEnabled(topmostAvailable());
    if (iniNumber(readOption(QStringLiteral("OnTop"), QStringLiteral("0"))) == 1) {
        m_onTopCheck->setChecked(true);
        applyOnTop();  // ticking by code acts as the user's click
    }

    QPalette red = m_runCountLabel->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    m_runCountLabel->setPalette(red);

    selectCategory(categoryByTable(firstTable())->display);
    applyMainLook();

    if (readOption(QStringLiteral("adds"), QString()) == QStringLiteral("1")) {
        m_bannerPicture->hide();
        m_bannerCloseMark->hide();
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

    m_hintDimTimer->setInterval(1000);
    m_hintDimTimer->start();

    centreOnScreen(this);
}

void MainWindow::applyMainLook()
{
    const QString runCount = readOption(QStringLiteral("RunCount"), QStringLiteral("1"));
    m_runCountLabel->setText(QStringLiteral("Программа запущена ") + runCount + QStringLiteral("й раз"));
    // A counter that is no number counts as a first run.
    qint64 next = wholeNumber(runCount).value_or(1);
    next = next < std::numeric_limits<qint64>::max() ? next + 1 : next;
    // Not waited for: the window paints while the file goes to disk.
    writeOptionBehind(QStringLiteral("RunCount"), QString::number(next));

    setWindowAlpha(this, iniInt16(readOption(QStringLiteral("TraspLevel"), QStringLiteral("255"))),
                   m_services.prompter);
    if (!iniTruthOr(readOption(QStringLiteral("ShowRun"), QStringLiteral("True")), true))
        m_runCountLabel->hide();
    if (iniTruthOr(readOption(QStringLiteral("OnTop"), QStringLiteral("False")), false))
        setTopmost(this);
}

void MainWindow::setCompactLayout(bool compact)
{
    m_compact = compact;
    auto left = [](QWidget *w, int twips) { w->move(tw(twips), w->y()); };
    m_buttonColumn->setVisible(!compact);
    left(m_searchEdit, compact ? 120 : 1680);
    left(m_titleListView, compact ? 120 : 1680);
    left(m_categoryBox, compact ? 4080 : 5640);
    left(m_textEdit, compact ? 4080 : 5640);
    m_fullLayoutButton->setVisible(compact);
    if (compact)
        left(m_fullLayoutButton, 6840);
    left(m_runCountLabel, compact ? 8280 : 9840);
    setFixedWidth(tw(compact ? CompactClientWidth : FullClientWidth));
}

void MainWindow::applyOnTop()
{
    if (m_onTopCheck->isChecked()) {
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
    m_bannerPicture->hide();
    m_bannerCloseMark->hide();
}

void MainWindow::openCountLabelLink()
{
    if (selectedTitle() == QStringLiteral("Google Earth"))
        shellOpen(*m_services.shell, site::googleEarthPage(), 2, this);
}

void MainWindow::startSearchHint() { m_hintShowTimer->start(300); }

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
            if (watched == m_titleListView && listKeyPress(key))
                return true;
        }
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonPress:
        if (watched == m_titleListView->viewport()) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // A list of single choice: Ctrl never takes the selection away.
            mouse->setModifiers(mouse->modifiers() & ~Qt::ControlModifier);
            // Nor does a left click below the last entry, as the view would
            // have it on release.
            if (event->type() != QEvent::MouseButtonRelease &&
                mouse->button() == Qt::LeftButton &&
                !m_titleListView->indexAt(QPoint(1, int(mouse->position().y()))).isValid())
                return true;
            if (event->type() == QEvent::MouseButtonPress)
                return listMousePress(mouse);
        }
        if (watched == m_searchEdit && event->type() == QEvent::MouseButtonPress)
            startSearchHint();
        break;
    case QEvent::ContextMenu:
        // Where the platform turns the menu key into a menu request.
        if ((watched == m_titleListView || watched == m_titleListView->viewport()) &&
            static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard) {
            openListMenuAtSelection();
            return true;
        }
        break;
    case QEvent::Show:
        // The banner starts hidden and mostly stays so: its pictures are
        // decoded when it first shows, not at every start.
        if (watched == m_bannerPicture && !m_bannerLoaded) {
            m_bannerLoaded = true;
            loadBannerPictures();
        }
        break;
    case QEvent::FocusIn:
        if (watched == m_searchEdit) {
            // A click places the cursor after the focus arrives; select after it.
            if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
                QTimer::singleShot(0, m_searchEdit, &QLineEdit::selectAll);
            else
                m_searchEdit->selectAll();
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
    if (!childAt(event->position().toPoint()) && !m_hintDimTimer->isActive())
        m_hintDimTimer->start();
    QWidget::mouseMoveEvent(event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Nothing to save: settings and records are written when they change.
    event->accept();
    endProgram();
}

}  // namespace qv
