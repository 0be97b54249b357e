#include "ui/update/UpdateWindow.h"

#include "core/AppState.h"
#include "core/Categories.h"
#include "platform/WindowHelpers.h"
#include "platform/WindowPlacement.h"
#include "ui/controls/AnimatedButton.h"
#include "ui/controls/WindowKeys.h"
#include "ui/main/MainWindow.h"
#include "ui/options/Language.h"
#include "update/UpdateFiles.h"
#include "update/UpdateRun.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace qv {

namespace {

// The decorative picture beside the server box: a globe with a green arrow.
QPixmap updatePicture()
{
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient globe(QPointF(18, 16), 26);
    globe.setColorAt(0, QColor(190, 225, 255));
    globe.setColorAt(1, QColor(40, 100, 180));
    p.setPen(QPen(QColor(30, 70, 130), 1.5));
    p.setBrush(globe);
    p.drawEllipse(QRectF(4, 4, 36, 36));
    p.setPen(QPen(QColor(255, 255, 255, 150), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(14, 4, 16, 36));
    p.drawLine(QPointF(4, 22), QPointF(40, 22));
    QPainterPath arrow;
    arrow.moveTo(30, 26);
    arrow.lineTo(46, 26);
    arrow.lineTo(46, 36);
    arrow.lineTo(38, 46);
    arrow.lineTo(30, 36);
    arrow.closeSubpath();
    p.setPen(QPen(QColor(20, 90, 20), 1.2));
    p.setBrush(QColor(70, 180, 60));
    p.drawPath(arrow.translated(0, -2));
    return pixmap;
}

QString categoryCaption()
{
    if (const MainWindow *main = mainWindow())
        return main->shownCategoryName();
    const Category *category = categoryByTable(app().currentTable);
    return category ? category->display : QString();
}

}  // namespace

UpdateWindow::UpdateWindow(Services &services, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_services(services)
{
    setObjectName(QStringLiteral("frmUpdate"));
    setModal(true);
    buildControls();
    m_statusTimer = new QTimer(this);
    m_statusTimer->setSingleShot(true);
    connect(m_statusTimer, &QTimer::timeout, this, &UpdateWindow::showWaitingStatus);

    setProgramIcon(this);
    applyUpdateLook();
    setWindowTitle(QStringLiteral("Обновление базы - ") + categoryCaption());
    if (m_services.prompter)
        applyLanguage(this, *m_services.prompter);
    m_idleCaption = updateButton->caption();
}

UpdateWindow::~UpdateWindow() = default;

void UpdateWindow::buildControls()
{
    setFixedSize(tw(4920), tw(1920));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(240, 238, 224));
    setPalette(pal);
    setAutoFillBackground(true);
    centreOnScreen(this);

    statusLabel = new QLabel(QStringLiteral("Вас приветстует менеджер обновлений Quirkvale!"), this);
    statusLabel->setObjectName(QStringLiteral("stat"));
    statusLabel->setAlignment(Qt::AlignCenter);
    statusLabel->setFrameStyle(QFrame::Box | QFrame::Plain);
    statusLabel->setLineWidth(1);
    statusLabel->setGeometry(tw(120), tw(120), tw(4695), tw(255));

    serverLabel = new QLabel(QStringLiteral("Сервер:"), this);
    serverLabel->setObjectName(QStringLiteral("Label1"));
    serverLabel->setGeometry(tw(120), tw(480), tw(735), tw(255));

    serverBox = new QComboBox(this);
    serverBox->setObjectName(QStringLiteral("cmbServer"));
    serverBox->setEditable(false);
    serverBox->setGeometry(tw(120), tw(720), tw(3615), tw(315));
    serverLabel->setBuddy(serverBox);

    picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setGeometry(tw(3960), tw(720), tw(720), tw(720));
    picture->setPixmap(updatePicture());

    allCategoriesCheck = new QCheckBox(QStringLiteral("Обновить все категории"), this);
    allCategoriesCheck->setObjectName(QStringLiteral("chkUpdAll"));
    allCategoriesCheck->setToolTip(
        QStringLiteral("Иначе будет обновлена только активная в данный момент категория"));
    allCategoriesCheck->setChecked(true);
    allCategoriesCheck->setGeometry(tw(120), tw(1080), tw(3495), tw(255));

    updateButton = new AnimatedButton(QStringLiteral("Обновить базу"), this);
    updateButton->setObjectName(QStringLiteral("cmdUpdBase"));
    updateButton->setGeometry(tw(120), tw(1440), tw(1695), tw(375));

    versionCheckButton = new AnimatedButton(QStringLiteral("Обновить программу"), this);
    versionCheckButton->setObjectName(QStringLiteral("cmdUpdProgram"));
    versionCheckButton->setGeometry(tw(1920), tw(1440), tw(1815), tw(375));

    connect(updateButton, &AnimatedButton::clicked, this, &UpdateWindow::startOrStopUpdate);
    connect(versionCheckButton, &AnimatedButton::clicked, this, &UpdateWindow::checkProgramVersion);
    // The keys press the buttons only while they can be pressed, so a run
    // is stopped by its key as by its button; Escape closes as the close box.
    bindWindowKeys(updateButton, ctrlEnter());
    bindWindowKeys(versionCheckButton, ctrlShiftEnter());
}

void UpdateWindow::applyUpdateLook()
{
    applyLook(this, m_services.prompter);
    fillServerBox();
}

void UpdateWindow::lockControls(bool lockOthers, bool lockUpdate)
{
    versionCheckButton->setEnabled(!lockOthers);
    serverBox->setEnabled(!lockOthers);
    allCategoriesCheck->setEnabled(!lockOthers);
    updateButton->setEnabled(!lockUpdate);
}

void UpdateWindow::setStatus(const QString &text)
{
    m_statusTimer->stop();
    m_statusWaiting = false;
    m_statusShown.invalidate();
    statusLabel->setText(text);
}

void UpdateWindow::setProgressStatus(const QString &text)
{
    // Setting the line's text took longer than fetching a small record, and a
    // title shown for less than a frame is read by nobody. The text waits,
    // not the painting: the line is always drawn, with the latest text let
    // through.
    m_waitingStatus = text;
    m_statusWaiting = true;
    if (m_statusShown.isValid() && m_statusShown.elapsed() < ProgressTextMs) {
        if (!m_statusTimer->isActive())
            m_statusTimer->start(int(ProgressTextMs - m_statusShown.elapsed()));
        return;
    }
    showWaitingStatus();
}

void UpdateWindow::showWaitingStatus()
{
    m_statusTimer->stop();
    if (!m_statusWaiting)
        return;
    m_statusWaiting = false;
    m_statusShown.start();
    statusLabel->setText(m_waitingStatus);
}

void UpdateWindow::endProgressStatus()
{
    showWaitingStatus();
    m_statusShown.invalidate();
}

void UpdateWindow::yieldToEvents() { QCoreApplication::processEvents(); }

MsgResult UpdateWindow::say(const QString &text, MsgIcon icon, MsgButtons buttons)
{
    if (!m_services.prompter)
        return buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::No;
    return m_services.prompter->message(this, text, QStringLiteral("Quirkvale"), icon, buttons);
}

void UpdateWindow::startOrStopUpdate()
{
    if (updateButton->caption() == stopCaption()) {
        requestStop();
        return;
    }
    // After a stop the button is usable again while the run still winds down;
    // runUpdate refuses then.
    runUpdate();
}

bool UpdateWindow::mayClose() const
{
    return !isRunning() && updateButton->caption() != stopCaption() && versionCheckButton->isEnabled();
}

void UpdateWindow::reject()
{
    // A close while the version file comes ends the wait; the check then
    // says nothing and closes the window.
    if (m_phase == Phase::CheckingVersion) {
        m_closeAfterCheck = true;
        return;
    }
    // Every other close (close box, Escape, the end of a run) passes this test.
    if (m_closing || !mayClose())
        return;
    m_closing = true;
    if (update::pathExists(update::tmpDir()))
        update::removeTemporaryFolder(*this);
    m_closing = false;
    QDialog::reject();
}

}  // namespace qv
