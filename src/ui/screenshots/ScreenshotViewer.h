#pragma once

#include "core/Services.h"

#include <QDialog>
#include <QStringList>

class QLabel;

namespace qv {

// The viewer: one screenshot at its natural size. Opened over the picker it
// pages through the picker's list with the arrow keys.
class ScreenshotViewer final : public QDialog {
    Q_OBJECT

public:
    // pickerFiles and pickerIndex: the picker's list and its selected row, used
    // only when openedFromPicker is set.
    ScreenshotViewer(Services &services, QWidget *owner, QStringList pickerFiles = {},
                     int pickerIndex = -1);

    QLabel *screenshotLabel = nullptr;

    qint16 pageIndex = 0;
    qint16 lastIndex = 0;
    int frameAllowanceWidth = 0;  // pixels the window frame adds to the picture
    int frameAllowanceHeight = 0;

    // The load steps; false when screenshotPath names no file, and the viewer
    // is not to be shown.
    bool load();
    // Next (+1) or previous (-1) picture of the picker's list, wrapping round.
    void page(int step);
    // Whether screenshotLabel holds a picture (false: it tells why it cannot).
    bool showsPicture() const;

    // Where paging puts a window of outer size on screen: centred with the
    // frame allowance counted once more, but moved back onto the screen when
    // the window fits it and would otherwise stick out.
    static QPoint pagingPosition(const QRect &screen, const QSize &outer, const QSize &allowance);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showFile(const QString &path);
    void measureAllowance();

    Services &m_services;
    QStringList m_files;
};

// Opens the viewer modally over owner for screenshotPath; nothing when the
// file is gone.
void showScreenshotViewer(Services &services, QWidget *owner, const QStringList &pickerFiles = {},
                          int pickerIndex = -1);

}  // namespace qv
