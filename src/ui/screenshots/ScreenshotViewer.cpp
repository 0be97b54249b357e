#include "ui/screenshots/ScreenshotViewer.h"

#include "core/AppState.h"
#include "core/Settings.h"
#include "platform/WindowHelpers.h"
#include "platform/WindowPlacement.h"
#include "ui/screenshots/ScreenshotFiles.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

namespace qv {

ScreenshotViewer::ScreenshotViewer(Services &services, QWidget *owner, QStringList pickerFiles, int pickerIndex)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      m_services(services),
      m_files(std::move(pickerFiles))
{
    setObjectName(QStringLiteral("frmScreen"));
    screenshotLabel = new QLabel(this);
    screenshotLabel->setObjectName(QStringLiteral("Image1"));
    screenshotLabel->setAlignment(Qt::AlignCenter);
    screenshotLabel->installEventFilter(this);
    if (app().openedFromPicker) {
        pageIndex = qint16(qMax(0, pickerIndex));
        lastIndex = qint16(m_files.size() - 1);
    }
}

bool ScreenshotViewer::load()
{
    setProgramIcon(this);
    if (!fileExists(app().screenshotPath))
        return false;
    const bool slang = readOption(QStringLiteral("Lang"), QString()) == QStringLiteral("тюлькин");
    setWindowTitle((slang ? QStringLiteral("Малюног к ") : QStringLiteral("Скриншот к ")) +
                   app().selectedTitle);
    showFile(app().screenshotPath);
    // The look comes last, once the window knows it will be shown.
    applyLook(this, m_services.prompter);
    centreOnScreen(this);
    return true;
}

void ScreenshotViewer::showFile(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(false);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        // Other files may begin with a title too: say so rather than show nothing.
        screenshotLabel->setPixmap(QPixmap());
        screenshotLabel->setText(QStringLiteral("Не удалось показать скриншот\n") +
                                 QFileInfo(path).fileName() + QStringLiteral("\n(") + reader.errorString() +
                                 QStringLiteral(")"));
        screenshotLabel->setMargin(tw(240));
    } else {
        screenshotLabel->setText(QString());
        screenshotLabel->setMargin(0);
        screenshotLabel->setPixmap(QPixmap::fromImage(picture));
    }
    // A screen reader says which picture is shown, paging or not.
    screenshotLabel->setAccessibleName(QFileInfo(path).fileName());
    screenshotLabel->resize(screenshotLabel->sizeHint());
    screenshotLabel->move(0, 0);
    // The client area takes the picture's size; the frame comes on top.
    setFixedSize(screenshotLabel->size());
}

bool ScreenshotViewer::showsPicture() const { return !screenshotLabel->pixmap().isNull(); }

void ScreenshotViewer::measureAllowance()
{
    frameAllowanceWidth = frameGeometry().width() - width();
    frameAllowanceHeight = frameGeometry().height() - height();
}

QPoint ScreenshotViewer::pagingPosition(const QRect &screen, const QSize &outer, const QSize &allowance)
{
    int left = screen.width() / 2 - (outer.width() + allowance.width()) / 2;
    int top = screen.height() / 2 - (outer.height() + allowance.height()) / 2;
    if (outer.width() <= screen.width())
        left = qBound(0, left, screen.width() - outer.width());
    if (outer.height() <= screen.height())
        top = qBound(0, top, screen.height() - outer.height());
    return screen.topLeft() + QPoint(left, top);
}

void ScreenshotViewer::page(int step)
{
    if (!app().openedFromPicker || m_files.isEmpty())
        return;
    if (step > 0) {
        pageIndex = qint16(pageIndex + 1);
        if (pageIndex > lastIndex)
            pageIndex = 0;
    } else {
        if (pageIndex == 0)
            pageIndex = lastIndex;
        else
            pageIndex = qint16(pageIndex - 1);
        if (pageIndex < 0)
            pageIndex = 0;
    }
    measureAllowance();
    showFile(screenshotFolder() + m_files.value(pageIndex));
    const QSize outer(width() + frameAllowanceWidth, height() + frameAllowanceHeight);
    if (const QScreen *s = screen()) {
        const QPoint paged =
            pagingPosition(s->geometry(), outer, QSize(frameAllowanceWidth, frameAllowanceHeight));
        move(keptOnArea(QRect(paged, outer), s->availableGeometry()));
    }
}

void ScreenshotViewer::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_Down:
    case Qt::Key_Right:
        page(+1);
        return;
    case Qt::Key_Left:
    case Qt::Key_Up:
        page(-1);
        return;
    default:
        event->ignore();
    }
}

bool ScreenshotViewer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == screenshotLabel && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        reject();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void showScreenshotViewer(Services &services, QWidget *owner, const QStringList &pickerFiles,
                          int pickerIndex)
{
    ScreenshotViewer viewer(services, owner, pickerFiles, pickerIndex);
    if (viewer.load())
        viewer.exec();
}

}  // namespace qv
