#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

// Drawing bits shared by the program's pictures: the painted egg that is the
// program's emblem, starry night skies and soft glows. Everything is drawn
// from scratch with QPainter, so every pixel of the artwork is our own.
namespace art {

// An egg outline inside rect: narrower at the top, like a real egg.
QPainterPath eggPath(const QRectF &rect);

struct EggStyle {
    QColor base = QColor(0xF2, 0x6B, 0x1D);     // shell colour
    QColor band = QColor(0xFF, 0xE0, 0x4A);     // painted bands
    QColor dots = QColor(0x2E, 0x9C, 0xE6);     // dots between the bands
    bool glow = false;                          // a halo around the egg
    QColor glowColor = QColor(0xFF, 0xF5, 0xA0);
};

// A painted Easter egg with zigzag bands, dots and a glossy highlight.
void paintEgg(QPainter &p, const QRectF &rect, const EggStyle &style = {});

// Night sky: a vertical gradient with seeded stars.
void paintSky(QPainter &p, const QRectF &rect, const QColor &top, const QColor &bottom,
              int stars, quint32 seed);

// A soft round glow, strongest at the centre.
void paintGlow(QPainter &p, const QPointF &centre, qreal radius, const QColor &colour);

// A rounded plate with a vertical gradient and a thin light rim.
void paintPlate(QPainter &p, const QRectF &rect, qreal radius, const QColor &top,
                const QColor &bottom);

// Text with a dark outline so that it reads on any background.
void outlinedText(QPainter &p, const QRectF &rect, int flags, const QString &text,
                  const QColor &fill, const QColor &outline, qreal outlineWidth);

// An image of the size, transparent or filled.
QImage canvas(int width, int height, const QColor &fill = Qt::transparent);
// Drops the alpha channel (the old pictures were plain 24-bit bitmaps).
QImage opaque(const QImage &image, const QColor &background);

}  // namespace art
