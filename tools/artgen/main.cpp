// Draws every picture of the program into a resources folder:
//   qv_artgen <resources dir>
// The PNGs it writes are committed; the build only compiles them in.

#include "EggArt.h"
#include "Pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    // Fonts need a GUI application; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: qv_artgen <resources dir>\n");
        return 2;
    }
    const QDir root(args.at(1));
    int failures = 0;
    for (const art::Picture &picture : art::allPictures()) {
        const QString path = root.filePath(picture.path);
        QDir().mkpath(QFileInfo(path).path());
        const QImage image = picture.draw();
        if (image.size() != picture.size || !image.save(path, "PNG")) {
            std::fprintf(stderr, "failed: %s\n", qPrintable(picture.path));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
