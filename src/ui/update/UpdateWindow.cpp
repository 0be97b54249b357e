#include "ui/update/UpdateWindow.h"

#include "core/AppState.h"
#include "core/Categories.h"
#include "platform/WindowHelpers.h"
#include "ui/controls/AnimatedButton.h"
#include "ui/main/MainWindow.h"
#include "ui/options/Language.h"
#include "update/UpdateFiles.h"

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
    if (MainWindow *main = mainWindow(); main && main->categoryBox)
        return main->categoryBox->currentText();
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

    setProgramIcon(this);
    GetSettingUpdate();
    setWindowTitle(QStringLiteral("Обновление базы - ") + categoryCaption());
    if (m_services.prompter)
        ApplyLanguage(this, *m_services.prompter);
    m_idleCaption = cmdUpdBase->caption();
}

UpdateWindow::~UpdateWindow() = default;

void UpdateWindow::buildControls()
{
    setFixedSize(tw(4920), tw(1920));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(240, 238, 224));
    setPalette(pal);
    setAutoFillBackground(true);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }

    stat = new QLabel(QStringLiteral("Вас приветстует менеджер обновлений Quirkvale!"), this);
    stat->setObjectName(QStringLiteral("stat"));
    stat->setAlignment(Qt::AlignCenter);
    stat->setFrameStyle(QFrame::Box | QFrame::Plain);
    stat->setLineWidth(1);
    stat->setGeometry(tw(120), tw(120), tw(4695), tw(255));

    Label1 = new QLabel(QStringLiteral("Сервер:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(tw(120), tw(480), tw(735), tw(255));

    cmbServer = new QComboBox(this);
    cmbServer->setObjectName(QStringLiteral("cmbServer"));
    cmbServer->setEditable(false);
    cmbServer->setGeometry(tw(120), tw(720), tw(3615), tw(315));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(tw(3960), tw(720), tw(720), tw(720));
    Image1->setPixmap(updatePicture());

    chkUpdAll = new QCheckBox(QStringLiteral("Обновить все категории"), this);
    chkUpdAll->setObjectName(QStringLiteral("chkUpdAll"));
    chkUpdAll->setToolTip(
        QStringLiteral("Иначе будет обновлена только активная в данный момент категория"));
    chkUpdAll->setChecked(true);
    chkUpdAll->setGeometry(tw(120), tw(1080), tw(3495), tw(255));

    cmdUpdBase = new AnimatedButton(QStringLiteral("Обновить базу"), this);
    cmdUpdBase->setObjectName(QStringLiteral("cmdUpdBase"));
    cmdUpdBase->setGeometry(tw(120), tw(1440), tw(1695), tw(375));

    cmdUpdProgram = new AnimatedButton(QStringLiteral("Обновить программу"), this);
    cmdUpdProgram->setObjectName(QStringLiteral("cmdUpdProgram"));
    cmdUpdProgram->setGeometry(tw(1920), tw(1440), tw(1815), tw(375));

    connect(cmdUpdBase, &AnimatedButton::Click, this, &UpdateWindow::onUpdBaseClick);
    connect(cmdUpdProgram, &AnimatedButton::Click, this, &UpdateWindow::checkProgramVersion);
}

void UpdateWindow::GetSettingUpdate()
{
    applyLook(this, m_services.prompter);
    const QStringList servers = update::serverList();
    cmbServer->addItems(servers);
    cmbServer->setCurrentIndex(update::DefaultServerIndex);
}

void UpdateWindow::LockControls(bool lockOthers, bool lockUpdate)
{
    cmdUpdProgram->setEnabled(!lockOthers);
    cmbServer->setEnabled(!lockOthers);
    chkUpdAll->setEnabled(!lockOthers);
    cmdUpdBase->setEnabled(!lockUpdate);
}

void UpdateWindow::setStatus(const QString &text)
{
    endProgressStatus();
    stat->setText(text);
}

void UpdateWindow::setProgressStatus(const QString &text)
{
    // Painting the line took longer than fetching a small record, and a title
    // shown for less than a frame is read by nobody. A skipped text is
    // painted with the next one let through, or by endProgressStatus.
    const bool paint = !m_statusPainted.isValid() || m_statusPainted.elapsed() >= ProgressPaintMs;
    if (paint)
        m_statusPainted.start();
    stat->setUpdatesEnabled(paint);
    stat->setText(text);
}

void UpdateWindow::endProgressStatus()
{
    m_statusPainted.invalidate();
    if (!stat->updatesEnabled())
        stat->setUpdatesEnabled(true);  // repaints the latest text
}

void UpdateWindow::yieldToEvents() { QCoreApplication::processEvents(); }

MsgResult UpdateWindow::say(const QString &text, MsgIcon icon, MsgButtons buttons)
{
    if (!m_services.prompter)
        return buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::No;
    return m_services.prompter->message(this, text, QStringLiteral("Quirkvale"), icon, buttons);
}

void UpdateWindow::onUpdBaseClick()
{
    if (cmdUpdBase->caption() == stopCaption()) {
        requestStop();
        return;
    }
    // After a stop the button is usable again while the run still winds down.
    if (isRunning())
        return;
    runUpdate();
}

int UpdateWindow::RemoveTEMP(const QString &folder)
{
    const QString remembered = stat->text();
    setStatus(QStringLiteral("Удаляю временные папки"));
    yieldToEvents();
    const int result = update::removeFolderTree(folder);
    if (result == 0) {
        setStatus(remembered);
        yieldToEvents();
    }
    return result;
}

bool UpdateWindow::mayClose() const
{
    return !isRunning() && cmdUpdBase->caption() != stopCaption() && cmdUpdProgram->isEnabled();
}

void UpdateWindow::reject()
{
    // Every close (close box, Escape, the end of a run) passes this test.
    if (m_closing || !mayClose())
        return;
    m_closing = true;
    if (update::pathExists(update::tmpDir()))
        RemoveTEMP();
    m_closing = false;
    QDialog::reject();
}

}  // namespace qv
