// A minimal Qt window of the given size, shown and painted once: the floor of
// the main window's start-up (see FirstPaint.h for what it reports).
#include "FirstPaint.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    const QStringList args = QCoreApplication::arguments();
    window.resize(args.value(1).toInt(), args.value(2).toInt());
    qv::bench::FirstPaintReport report([&window] { return &window; });
    window.show();
    return application.exec();
}
