/*
 * Paints the shared artwork pieces onto a caller's QPainter: an egg outline, a decorated egg built
 * on it, soft glows, a starry gradient sky, a rounded plate and outlined text. It also has helpers
 * that create a blank canvas and flatten a finished image to 24-bit. Each painting function wraps
 * its work in save()/restore(), so pens, brushes, clips and hints set inside do not leak out.
 * paintEgg reuses eggPath both to clip its decorations and to stroke the final outline, and calls
 * paintGlow for its halo.
 */
#include "EggArt.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>

namespace art {

QPainterPath eggPath(const QRectF &rect)
{
    // x = cos t * (1 - k sin t) squeezes the upper half; scaled to fit rect.
    constexpr int steps = 180;
    // k sets how much narrower the top is: at the top (t = pi/2) the half-width factor is 1 - k =
    // 0.84, at the bottom 1 + k. The divisor 1 + 0.35k = 1.056 leaves room for the widest point,
    // about 1.012a just below the centre, so a 100-wide rect gets an egg roughly 96 wide.
    constexpr double k = 0.16;
    const double cx = rect.center().x();
    const double cy = rect.center().y();
    const double a = rect.width() / 2.0 / (1.0 + k * 0.35);
    const double b = rect.height() / 2.0;
    QPainterPath path;
    // i runs to steps inclusive, so the last point (t = 2 pi) lands back on the first; y is
    // subtracted because screen y grows downward, putting t = pi/2 at rect.top().
    for (int i = 0; i <= steps; ++i) {
        const double t = 2.0 * M_PI * i / steps;
        const double x = cx + a * std::cos(t) * (1.0 - k * std::sin(t));
        const double y = cy - b * std::sin(t);
        if (i == 0)
            path.moveTo(x, y);
        else
            path.lineTo(x, y);
    }
    path.closeSubpath();
    return path;
}

void paintGlow(QPainter &p, const QPointF &centre, qreal radius, const QColor &colour)
{
    QRadialGradient g(centre, radius);
    QColor inner = colour;
    QColor outer = colour;
    outer.setAlpha(0);
    g.setColorAt(0.0, inner);
    g.setColorAt(1.0, outer);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
    p.restore();
}

void paintEgg(QPainter &p, const QRectF &rect, const EggStyle &style)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (style.glow) {
        QColor halo = style.glowColor;
        // The halo's alpha is forced to 200 whatever glowColor carries. It is painted before the
        // shell so the egg covers its centre, and a radius of 0.62 of the larger side puts the
        // fade outside the egg.
        halo.setAlpha(200);
        paintGlow(p, rect.center(), std::max(rect.width(), rect.height()) * 0.62, halo);
    }
    const QPainterPath egg = eggPath(rect);

    // Shell: lit from the upper left.
    QRadialGradient shell(rect.left() + rect.width() * 0.35, rect.top() + rect.height() * 0.3,
                          rect.height() * 0.85);
    shell.setColorAt(0.0, style.base.lighter(150));
    shell.setColorAt(0.55, style.base);
    shell.setColorAt(1.0, style.base.darker(190));
    p.setPen(Qt::NoPen);
    p.setBrush(shell);
    p.drawPath(egg);

    p.save();
    // IntersectClip keeps any clip the caller already set, such as a broken-shell outline, so
    // bands, dots and gloss stay inside both.
    p.setClipPath(egg, Qt::IntersectClip);
    const double w = rect.width();
    const double h = rect.height();
    // Two zigzag bands.
    for (double frac : {0.36, 0.66}) {
        const double y = rect.top() + h * frac;
        const double amp = h * 0.045;
        const double step = w / 8.0;
        QPainterPath band;
        // Each band starts one step left of the rect and ends one step right, so its ragged ends
        // are cut off by the clip. The upper edge zigzags every half step, and the return path
        // repeats the zigzag 0.06h lower to close a strip; for w = 80, step is 10 and points sit 5
        // apart.
        band.moveTo(rect.left() - step, y - amp);
        int n = 0;
        for (double x = rect.left() - step; x <= rect.right() + step; x += step / 2, ++n)
            band.lineTo(x, y + ((n % 2) ? amp : -amp));
        for (double x = rect.right() + step; x >= rect.left() - step; x -= step / 2, --n)
            band.lineTo(x, y + h * 0.06 + ((n % 2) ? amp : -amp));
        band.closeSubpath();
        QLinearGradient bandFill(rect.topLeft(), rect.bottomRight());
        bandFill.setColorAt(0.0, style.band.lighter(120));
        bandFill.setColorAt(1.0, style.band.darker(130));
        p.setBrush(bandFill);
        p.setPen(QPen(style.band.darker(180), std::max(1.0, w / 60.0)));
        p.drawPath(band);
    }
    // Dots in the middle stripe and a row near the top.
    p.setPen(Qt::NoPen);
    p.setBrush(style.dots);
    // Dot radius has a one-pixel floor, as the pen widths do; for the 60-wide emblem it is 3.3.
    // The five main dots at 0.54h sit between the two bands.
    const double r = std::max(1.0, w * 0.055);
    for (int i = 0; i < 5; ++i) {
        const double x = rect.left() + w * (0.14 + 0.18 * i);
        p.drawEllipse(QPointF(x, rect.top() + h * 0.54), r, r);
    }
    p.setBrush(style.dots.lighter(130));
    for (int i = 0; i < 3; ++i) {
        const double x = rect.left() + w * (0.3 + 0.2 * i);
        p.drawEllipse(QPointF(x, rect.top() + h * 0.2), r * 0.7, r * 0.7);
    }
    p.setBrush(style.dots.darker(120));
    for (int i = 0; i < 4; ++i) {
        const double x = rect.left() + w * (0.2 + 0.2 * i);
        p.drawEllipse(QPointF(x, rect.top() + h * 0.86), r * 0.8, r * 0.8);
    }
    // Gloss.
    QRadialGradient gloss(rect.left() + w * 0.33, rect.top() + h * 0.25, w * 0.3);
    gloss.setColorAt(0.0, QColor(255, 255, 255, 170));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setBrush(gloss);
    p.drawEllipse(QRectF(rect.left() + w * 0.12, rect.top() + h * 0.08, w * 0.4, h * 0.32));
    // Ends the egg clip, so the outline drawn next is stroked in full, with half of its pen
    // outside the shell.
    p.restore();

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(style.base.darker(260), std::max(1.0, w / 50.0)));
    p.drawPath(egg);
    p.restore();
}

void paintSky(QPainter &p, const QRectF &rect, const QColor &top, const QColor &bottom, int stars,
              quint32 seed)
{
    p.save();
    QLinearGradient sky(rect.topLeft(), rect.bottomLeft());
    sky.setColorAt(0.0, top);
    sky.setColorAt(1.0, bottom);
    p.fillRect(rect, sky);
    // A fixed seed replays the same random sequence, so the star field is identical on every run.
    // Shades fall in 150 to 254, blue is raised by up to 30, alpha is 180 to 254 and radii run
    // from 0.4 to under 1.5.
    QRandomGenerator rng(seed);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < stars; ++i) {
        const double x = rect.left() + rng.bounded(rect.width());
        const double y = rect.top() + rng.bounded(rect.height());
        const int shade = 150 + rng.bounded(105);
        const double r = 0.4 + rng.bounded(1.1);
        p.setBrush(QColor(shade, shade, std::min(255, shade + 30), 180 + rng.bounded(75)));
        p.drawEllipse(QPointF(x, y), r, r);
    }
    p.restore();
}

void paintPlate(QPainter &p, const QRectF &rect, qreal radius, const QColor &top,
                const QColor &bottom)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(rect.topLeft(), rect.bottomLeft());
    g.setColorAt(0.0, top);
    g.setColorAt(1.0, bottom);
    p.setBrush(g);
    p.setPen(QPen(top.lighter(160), 1.0));
    p.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.restore();
}

void outlinedText(QPainter &p, const QRectF &rect, int flags, const QString &text,
                  const QColor &fill, const QColor &outline, qreal outlineWidth)
{
    p.save();
    p.setPen(outline);
    const int steps = 8;
    // The outline is eight copies of the text in the outline colour, shifted outlineWidth towards
    // every 45 degrees, with the fill drawn last on top in whatever font the caller set.
    for (int i = 0; i < steps; ++i) {
        const double a = 2.0 * M_PI * i / steps;
        p.drawText(rect.translated(outlineWidth * std::cos(a), outlineWidth * std::sin(a)), flags,
                   text);
    }
    p.setPen(fill);
    p.drawText(rect, flags, text);
    p.restore();
}

QImage canvas(int width, int height, const QColor &fill)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

QImage opaque(const QImage &image, const QColor &background)
{
    // Transparent areas take the background colour before the conversion to 24-bit RGB with no
    // alpha channel.
    QImage out(image.size(), QImage::Format_RGB32);
    out.fill(background);
    QPainter p(&out);
    p.drawImage(0, 0, image);
    p.end();
    return out.convertToFormat(QImage::Format_RGB888);
}

}  // namespace art
