#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>

namespace art {

// One picture of the program: where it goes under resources/, its exact size
// and how it is drawn.
struct Picture {
    QString path;
    QSize size;
    std::function<QImage()> draw;
};

QList<Picture> allPictures();

// Groups, one file each.
QList<Picture> shellPictures();   // icon and its menu sizes, banner, close mark
QList<Picture> splashPictures();  // splash and the two hidden splash pictures
QList<Picture> aboutPictures();   // emblem and link icons with highlights
QList<Picture> extraPictures();   // the small tool's hidden picture

}  // namespace art
