/*
 * Draws the splash, the window pictures and the about window's emblem and link icons, and lists
 * each as a Picture holding its output path, pixel size and a callable that draws it. Nothing is
 * painted when the lists are built; an image is produced only when its draw callable runs. Each
 * picture is painted onto a canvas() with the shared egg, sky and glow helpers. The full-window
 * pictures are flattened with opaque(), while the emblem and icons are painted on black and keep
 * their ARGB format. Random stars and fronds use fixed seeds, so the same images come out on every
 * run.
 */
#include "EggArt.h"
#include "Pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QRandomGenerator>

#include <cmath>

using namespace Qt::StringLiterals;

namespace art {

namespace {

// Sizes fonts in pixels, so text fits the fixed pixel layout of each picture.
QFont sans(int pixels, bool bold = false)
{
    QFont f(u"DejaVu Sans"_s);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// SplashWindow: the splash, 400 x 200. The middle of the picture (where the hot
// spot lies) holds the big egg.
QImage splash()
{
    // Layout: a title strip at y 4 to 48, the egg centred at x 200 across 158 to 242, and a
    // caption at 170 to 194. A 2-pixel frame sits over the outer edge.
    QImage img = canvas(400, 200);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    paintSky(p, QRectF(0, 0, 400, 200), QColor(0x07, 0x0B, 0x2A), QColor(0x2A, 0x16, 0x4E), 70,
             400);
    paintEgg(p, QRectF(158, 48, 84, 118), EggStyle{.glow = true});
    p.setFont(sans(34, true));
    outlinedText(p, QRectF(0, 4, 400, 44), Qt::AlignCenter, u"Quirkvale"_s,
                 QColor(0xFF, 0xE0, 0x4A), QColor(0x40, 0x18, 0x00), 2.0);
    p.setFont(sans(13, true));
    outlinedText(p, QRectF(0, 170, 400, 24), Qt::AlignCenter,
                 u"каталог пасхалок  •  версия 6.0"_s, QColor(0xD8, 0xE4, 0xFF),
                 QColor(0x10, 0x10, 0x30), 1.0);
    p.setPen(QPen(QColor(0xF5, 0xD7, 0x6E), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1, 1, 398, 198));
    p.end();
    return opaque(img, Qt::black);
}

// FernGroveWindow: a fern grove at night with a hidden egg under the fronds.
void frond(QPainter &p, QPointF base, double angle, double length, const QColor &colour)
{
    // Works in frond-local coordinates: after translate and rotate, the stem runs from the origin
    // up the negative y axis, tilted by angle degrees.
    p.save();
    p.translate(base);
    p.rotate(angle);
    p.setPen(QPen(colour.darker(140), 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, 0), QPointF(0, -length));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // Leaflet pairs sit at 0.12, 0.19 and so on up to 0.96 of the length, thirteen pairs in all,
    // shrinking linearly towards the tip. For length 100 the first leaflet is about 19 px long and
    // the last under 1 px.
    for (double t = 0.12; t < 0.98; t += 0.07) {
        const double y = -length * t;
        const double leaf = length * 0.22 * (1.0 - t);
        for (int side : {-1, 1}) {
            QPainterPath l;
            l.moveTo(0, y);
            l.quadTo(side * leaf * 0.6, y - leaf * 0.5, side * leaf, y - leaf * 0.2);
            l.quadTo(side * leaf * 0.5, y + leaf * 0.1, 0, y);
            p.drawPath(l);
        }
    }
    p.restore();
}

QImage fernGrove()
{
    QImage img = canvas(475, 257);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    paintSky(p, QRectF(0, 0, 475, 257), QColor(0x04, 0x10, 0x1A), QColor(0x12, 0x3A, 0x2A), 60,
             2);
    paintGlow(p, QPointF(380, 50), 30, QColor(0xF4, 0xF4, 0xD0, 230));  // the moon
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x0A, 0x24, 0x12));
    p.drawRect(QRectF(0, 220, 475, 37));
    paintEgg(p, QRectF(222, 168, 36, 50), EggStyle{.glow = true});
    // All four random values are drawn before the skip test, so skipping a frond does not change
    // the ones after it.
    QRandomGenerator rng(475);
    for (int i = 0; i < 26; ++i) {
        const double x = rng.bounded(475.0);
        const double angle = -40.0 + rng.bounded(80.0);
        const double len = 70 + rng.bounded(110.0);
        const QColor c = QColor::fromHsv(95 + rng.bounded(40), 160 + rng.bounded(80),
                                         90 + rng.bounded(100));
        // Only long fronds near the egg are dropped: x = 250 with length 120 is skipped, while x =
        // 250 with length 75, or x = 280 with any length, is drawn.
        if (std::abs(x - 240) < 30 && len > 80)
            continue;  // keep the egg visible
        frond(p, QPointF(x, 236), angle, len, c);
    }
    p.setFont(sans(15, true));
    outlinedText(p, QRectF(10, 8, 455, 24), Qt::AlignLeft | Qt::AlignVCenter,
                 u"Ты нашёл папоротник. Щёлкни ещё!"_s, QColor(0xC8, 0xFF, 0xB0),
                 QColor(0x00, 0x20, 0x00), 1.2);
    p.end();
    return opaque(img, Qt::black);
}

// HatchedEggWindow: the egg has hatched.
QImage hatched()
{
    QImage img = canvas(474, 317);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 317);
    sky.setColorAt(0.0, QColor(0x7F, 0xC8, 0xFF));
    sky.setColorAt(1.0, QColor(0xFF, 0xF2, 0xC8));
    p.fillRect(QRectF(0, 0, 474, 317), sky);
    paintGlow(p, QPointF(237, 150), 150, QColor(0xFF, 0xFF, 0xE0, 200));
    // Bottom half of the shell with a zigzag edge.
    const QRectF eggRect(167, 90, 140, 196);
    const QPainterPath egg = eggPath(eggRect);
    // The cut region is everything below a zigzag from x 167 to 307, alternating between y 206 and
    // 186 every 14 px. It is widened to x 150 and 330 to cover the whole shell width, so only the
    // egg's lower part shows.
    QPainterPath cut;
    cut.moveTo(150, 330);
    cut.lineTo(150, 200);
    for (int i = 0; i <= 10; ++i)
        cut.lineTo(167 + i * 14, (i % 2) ? 186 : 206);
    cut.lineTo(330, 200);
    cut.lineTo(330, 330);
    cut.closeSubpath();
    p.save();
    p.setClipPath(cut);
    // paintEgg intersects its own clip with this one, so its bands and dots stay inside the broken
    // shell.
    paintEgg(p, eggRect);
    p.restore();
    // A chick peeping out.
    p.setPen(QPen(QColor(0xB0, 0x80, 0x00), 2));
    p.setBrush(QColor(0xFF, 0xD8, 0x30));
    p.drawEllipse(QRectF(197, 120, 80, 76));
    p.setBrush(Qt::black);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(218, 146, 9, 10));
    p.drawEllipse(QRectF(247, 146, 9, 10));
    p.setBrush(QColor(0xFF, 0x80, 0x10));
    QPolygonF beak;
    beak << QPointF(229, 164) << QPointF(245, 164) << QPointF(237, 176);
    p.drawPolygon(beak);
    // The top of the shell flying off.
    p.save();
    // Moves and tilts the origin so the cap can be drawn in local coordinates. The clip keeps only
    // the part of a 100 x 140 egg above its zigzag, and restore() drops both the transform and the
    // clip.
    p.translate(385, 95);
    p.rotate(35);
    QPainterPath cap;
    cap.moveTo(-50, -20);
    for (int i = 0; i <= 10; ++i)
        cap.lineTo(-50 + i * 10, (i % 2) ? -12 : -26);
    cap.lineTo(50, -70);
    cap.lineTo(-50, -70);
    cap.closeSubpath();
    p.setClipPath(cap);
    paintEgg(p, QRectF(-50, -70, 100, 140));
    p.restore();
    p.setFont(sans(18, true));
    outlinedText(p, QRectF(0, 286, 474, 28), Qt::AlignCenter, u"Пасхалка вылупилась!"_s,
                 Qt::white, QColor(0x60, 0x30, 0x00), 1.5);
    p.end();
    return opaque(img, Qt::white);
}

// The about window's emblem, 116 x 116; the highlighted one glows.
QImage emblem(bool highlighted)
{
    // Returned without opaque(), so the image keeps its alpha channel, though the black fill
    // leaves it opaque.
    QImage img = canvas(116, 116, Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    EggStyle style;
    style.glow = highlighted;
    if (highlighted) {
        style.base = QColor(0xFF, 0x8C, 0x2E);
        style.dots = QColor(0x5C, 0xC8, 0xFF);
    }
    paintEgg(p, QRectF(28, 12, 60, 88), style);
    return img;
}

// Link icons on the black about window; highlighted ones are brighter and
// sit on a soft glow.
QImage linkIcon(QSize size, bool highlighted, const std::function<void(QPainter &, QRectF)> &draw)
{
    QImage img = canvas(size.width(), size.height(), Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, size.width(), size.height());
    // Highlighted icons get a glow behind the drawing. Plain ones are multiplied by grey 0xB0
    // afterwards, which scales every channel to about 69 percent, so 255 becomes 176 while the
    // black background stays black.
    if (highlighted)
        paintGlow(p, r.center(), std::max(r.width(), r.height()) * 0.6,
                  QColor(0x80, 0xC8, 0xFF, 150));
    draw(p, r);
    if (!highlighted) {
        p.setCompositionMode(QPainter::CompositionMode_Multiply);
        p.fillRect(r, QColor(0xB0, 0xB0, 0xB0));
    }
    return img;
}

void drawGlobe(QPainter &p, QRectF r)
{
    // The globe is a square of side r.height() - 4, centred horizontally with its top at y = 2.
    // For the 47 x 35 icon it spans x 8 to 39 and y 2 to 33.
    const QRectF g = QRectF(0, 0, r.height() - 4, r.height() - 4).translated(
        r.center().x() - (r.height() - 4) / 2, 2);
    QRadialGradient fill(g.center() - QPointF(5, 5), g.width() * 0.7);
    fill.setColorAt(0.0, QColor(0x9A, 0xDC, 0xFF));
    fill.setColorAt(1.0, QColor(0x10, 0x5C, 0xB8));
    p.setBrush(fill);
    p.setPen(QPen(QColor(0xE0, 0xF4, 0xFF), 1.4));
    p.drawEllipse(g);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(g.adjusted(g.width() * 0.3, 0, -g.width() * 0.3, 0));
    p.drawLine(QPointF(g.left(), g.center().y()), QPointF(g.right(), g.center().y()));
    p.drawLine(QPointF(g.center().x(), g.top()), QPointF(g.center().x(), g.bottom()));
    // Orbit with a small egg on it.
    p.setPen(QPen(QColor(0xFF, 0xD0, 0x40), 1.6));
    p.drawEllipse(QRectF(r.left() + 2, r.center().y() - 6, r.width() - 4, 12));
    // At this 9 x 12 size, paintEgg's one-pixel minimums decide its pen and dot sizes.
    paintEgg(p, QRectF(r.right() - 12, r.center().y() - 2, 9, 12));
}

void drawMail(QPainter &p, QRectF r)
{
    // Insets of 4 and 10 turn the 50 x 50 icon into a 42 x 30 envelope. The flap lines meet 3 px
    // below its centre, under the seal drawn next.
    const QRectF env = r.adjusted(4, 10, -4, -10);
    p.setPen(QPen(QColor(0x60, 0x50, 0x30), 1.4));
    p.setBrush(QColor(0xFF, 0xF4, 0xD8));
    p.drawRect(env);
    p.drawLine(env.topLeft(), env.center() + QPointF(0, 3));
    p.drawLine(env.topRight(), env.center() + QPointF(0, 3));
    p.setBrush(QColor(0xD8, 0x30, 0x30));
    p.setPen(Qt::NoPen);
    p.drawEllipse(env.center() + QPointF(0, 4), 4, 4);
}

void drawMessenger(QPainter &p, QRectF r)
{
    // A flower of five petals, the classic look of a chat contact icon.
    const QPointF c = r.center();
    const double rad = r.height() * 0.3;
    for (int i = 0; i < 5; ++i) {
        // Petals are 72 degrees apart, starting at -90 degrees, which on screen is straight up, so
        // the red petal (i == 0) sits on top. For the 43-high icon, rad is 12.9 and each petal has
        // a radius of about 8.
        const double a = 2.0 * M_PI * i / 5 - M_PI / 2;
        const QPointF petal = c + QPointF(std::cos(a) * rad, std::sin(a) * rad);
        p.setPen(QPen(QColor(0x10, 0x50, 0x10), 1));
        p.setBrush(i == 0 ? QColor(0xE8, 0x30, 0x30) : QColor(0x50, 0xD0, 0x40));
        p.drawEllipse(petal, rad * 0.62, rad * 0.62);
    }
    p.setBrush(QColor(0xFF, 0xE0, 0x40));
    p.drawEllipse(c, rad * 0.5, rad * 0.5);
}

void drawForum(QPainter &p, QRectF r)
{
    // Two speech bubbles.
    p.setPen(QPen(QColor(0x20, 0x20, 0x50), 1.2));
    p.setBrush(QColor(0xFF, 0xC8, 0x50));
    p.drawRoundedRect(QRectF(r.left() + 3, r.top() + 4, r.width() * 0.6, r.height() * 0.5), 6, 6);
    QPolygonF tail1;
    tail1 << QPointF(r.left() + 10, r.top() + 4 + r.height() * 0.5 - 1)
          << QPointF(r.left() + 8, r.top() + r.height() * 0.72)
          << QPointF(r.left() + 18, r.top() + 4 + r.height() * 0.5 - 1);
    p.drawPolygon(tail1);
    p.setBrush(QColor(0x70, 0xC0, 0xFF));
    const QRectF b2(r.right() - r.width() * 0.62, r.top() + r.height() * 0.4, r.width() * 0.58,
                    r.height() * 0.45);
    p.drawRoundedRect(b2, 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x20, 0x50));
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(b2.left() + b2.width() * (0.3 + 0.2 * i), b2.center().y()), 2, 2);
}

// HiddenPictureWindow: a tall, quiet picture of a lamp in the dark with one egg.
QImage hiddenPicture()
{
    QImage img = canvas(319, 479);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    paintSky(p, QRectF(0, 0, 319, 479), QColor(0x02, 0x02, 0x10), QColor(0x18, 0x10, 0x2A), 50,
             319);
    // Lamp post.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0x30, 0x38));
    p.drawRect(QRectF(152, 120, 14, 300));
    p.drawRect(QRectF(130, 410, 58, 14));
    paintGlow(p, QPointF(159, 110), 130, QColor(0xFF, 0xE8, 0x90, 150));
    p.setBrush(QColor(0xFF, 0xF0, 0xB0));
    p.drawEllipse(QRectF(140, 88, 38, 42));
    p.setBrush(QColor(0x30, 0x30, 0x38));
    p.drawRect(QRectF(136, 80, 46, 10));
    // The light pool with the egg in it.
    paintGlow(p, QPointF(159, 430), 110, QColor(0xFF, 0xE8, 0x90, 110));
    paintEgg(p, QRectF(204, 380, 34, 48));
    p.setFont(sans(16, true));
    outlinedText(p, QRectF(0, 20, 319, 30), Qt::AlignCenter, u"Тихий фонарь"_s,
                 QColor(0xFF, 0xF0, 0xB0), QColor(0x20, 0x10, 0x00), 1.2);
    p.end();
    return opaque(img, Qt::black);
}

}  // namespace

QList<Picture> splashPictures()
{
    // Each listed size equals the canvas size its drawing function creates.
    return {
        {u"pictures/splash.png"_s, QSize(400, 200), splash},
        {u"pictures/logo2.png"_s, QSize(475, 257), fernGrove},
        {u"pictures/logo3.png"_s, QSize(474, 317), hatched},
    };
}

QList<Picture> aboutPictures()
{
    QList<Picture> list;
    list.append({u"pictures/about/logo.png"_s, QSize(116, 116), [] { return emblem(false); }});
    list.append({u"pictures/about/logo_hot.png"_s, QSize(116, 116), [] { return emblem(true); }});
    struct Icon {
        const char16_t *name;
        QSize size;
        void (*draw)(QPainter &, QRectF);
    };
    const Icon icons[] = {
        {u"web", QSize(47, 35), drawGlobe},
        {u"mail", QSize(50, 50), drawMail},
        {u"icq", QSize(51, 43), drawMessenger},
        {u"forum", QSize(52, 43), drawForum},
    };
    for (const Icon &icon : icons) {
        // Each icon yields a plain and a _hot picture with the same size and drawing function.
        // size and draw are copied into locals and captured by value, so the stored callables
        // never refer to the icons array, which ends with this function.
        const QString base = u"pictures/about/"_s + QString::fromUtf16(icon.name);
        const QSize size = icon.size;
        auto draw = icon.draw;
        list.append({base + u".png"_s, size, [=] { return linkIcon(size, false, draw); }});
        list.append({base + u"_hot.png"_s, size, [=] { return linkIcon(size, true, draw); }});
    }
    return list;
}

QList<Picture> extraPictures()
{
    return {{u"pictures/hidden.png"_s, QSize(319, 479), hiddenPicture}};
}

}  // namespace art
