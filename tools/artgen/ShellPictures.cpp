/*
 * Draws the application icon, the banner and its close mark, and lists them as Pictures together
 * with menu-icon copies of the application icon in several sizes. allPictures joins this group
 * with the splash, about and extra groups. The icon and close mark are returned with transparent
 * corners. The banner is flattened over black, and its link line shows the text from
 * qv::site::projectDomain().
 */
#include "EggArt.h"
#include "Pictures.h"

#include "core/SiteConfig.h"

#include <QFont>
#include <QLinearGradient>

using namespace Qt::StringLiterals;

namespace art {

namespace {

QImage appIcon()
{
    QImage img = canvas(256, 256);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Round night badge behind the egg so the icon reads on light and dark panels.
    QRadialGradient badge(QPointF(128, 118), 128);
    badge.setColorAt(0.0, QColor(0x3A, 0x4F, 0xA8));
    badge.setColorAt(1.0, QColor(0x12, 0x18, 0x3C));
    p.setPen(QPen(QColor(0xF5, 0xD7, 0x6E), 8));
    p.setBrush(badge);
    p.drawEllipse(QRectF(6, 6, 244, 244));
    // The elliptic clip keeps stars inside the badge's ring, and the sky's two fully transparent
    // stops mean only the stars are painted over the badge. Clipping is switched off before the
    // glow.
    p.setClipRegion(QRegion(QRect(10, 10, 236, 236), QRegion::Ellipse));
    paintSky(p, QRectF(10, 10, 236, 236), QColor(0, 0, 0, 0), QColor(0, 0, 0, 0), 40, 7);
    p.setClipping(false);
    paintGlow(p, QPointF(128, 136), 100, QColor(0xFF, 0xF1, 0x9A, 120));
    EggStyle style;
    paintEgg(p, QRectF(70, 38, 116, 168), style);
    return img;
}

QImage banner()
{
    QImage img = canvas(654, 166);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintSky(p, QRectF(0, 0, 654, 166), QColor(0x0B, 0x12, 0x38), QColor(0x3B, 0x1D, 0x5E), 90,
             21);
    // Grass hill with three eggs hidden in it.
    QPainterPath hill;
    hill.moveTo(0, 166);
    hill.lineTo(0, 132);
    hill.cubicTo(120, 112, 230, 150, 330, 138);
    hill.cubicTo(440, 124, 560, 110, 654, 128);
    hill.lineTo(654, 166);
    hill.closeSubpath();
    QLinearGradient grass(0, 110, 0, 166);
    grass.setColorAt(0.0, QColor(0x3E, 0x9B, 0x3A));
    grass.setColorAt(1.0, QColor(0x12, 0x4A, 0x1C));
    p.setPen(Qt::NoPen);
    p.setBrush(grass);
    p.drawPath(hill);

    paintEgg(p, QRectF(22, 22, 84, 118), EggStyle{.glow = true});
    // Brace order fills base, band and dots, and glow keeps its default of false.
    EggStyle blue{QColor(0x2D, 0x7F, 0xE0), QColor(0xFF, 0xFF, 0xFF), QColor(0xFF, 0x5A, 0x8C)};
    paintEgg(p, QRectF(566, 74, 46, 64), blue);
    EggStyle green{QColor(0x5C, 0xC2, 0x3A), QColor(0xFF, 0xD1, 0x3B), QColor(0x8E, 0x2D, 0xD6)};
    paintEgg(p, QRectF(604, 92, 32, 44), green);

    QFont title(u"DejaVu Sans"_s);
    title.setPixelSize(40);
    title.setBold(true);
    p.setFont(title);
    outlinedText(p, QRectF(124, 10, 440, 52), Qt::AlignLeft | Qt::AlignVCenter, u"Quirkvale"_s,
                 QColor(0xFF, 0xE0, 0x4A), QColor(0x40, 0x18, 0x00), 2.0);
    QFont line(u"DejaVu Sans"_s);
    line.setPixelSize(19);
    line.setBold(true);
    p.setFont(line);
    outlinedText(p, QRectF(126, 60, 440, 28), Qt::AlignLeft | Qt::AlignVCenter,
                 u"Все пасхалки в одном каталоге!"_s, Qt::white, QColor(0x10, 0x10, 0x30), 1.5);
    QFont small(u"DejaVu Sans"_s);
    small.setPixelSize(15);
    p.setFont(small);
    outlinedText(p, QRectF(126, 88, 440, 24), Qt::AlignLeft | Qt::AlignVCenter,
                 u"Новые находки, форум и обновления базы — на сайте"_s,
                 QColor(0xD8, 0xE4, 0xFF), QColor(0x10, 0x10, 0x30), 1.2);
    QFont site(u"DejaVu Sans"_s);
    site.setPixelSize(20);
    site.setBold(true);
    site.setUnderline(true);
    p.setFont(site);
    outlinedText(p, QRectF(126, 114, 440, 30), Qt::AlignLeft | Qt::AlignVCenter,
                 qv::site::projectDomain(), QColor(0x8F, 0xF0, 0xFF), QColor(0x05, 0x20, 0x30),
                 1.5);
    // Frame.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xF5, 0xD7, 0x6E), 2));
    // The 2-pixel pen centred on x 1 and y 1 covers the outermost pixel rows and columns of the
    // 654 x 166 image.
    p.drawRect(QRectF(1, 1, 652, 164));
    p.end();
    return opaque(img, Qt::black);
}

QImage closeMark()
{
    QImage img = canvas(31, 32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(QPointF(12, 12), 18);
    g.setColorAt(0.0, QColor(0xFF, 0x8A, 0x7A));
    g.setColorAt(1.0, QColor(0xB0, 0x12, 0x12));
    p.setBrush(g);
    p.setPen(QPen(QColor(0x50, 0x05, 0x05), 1.2));
    // The circle's centre, (15.5, 16), is where both strokes of the cross meet; the gradient
    // centre at (12, 12) puts the highlight up and to the left.
    p.drawEllipse(QRectF(2.5, 3, 26, 26));
    p.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10.5, 11), QPointF(20.5, 21));
    p.drawLine(QPointF(20.5, 11), QPointF(10.5, 21));
    return img;
}

}  // namespace

QList<Picture> shellPictures()
{
    QList<Picture> pictures = {
        {u"icons/app.png"_s, QSize(256, 256), appIcon},
        {u"pictures/banner.png"_s, QSize(654, 166), banner},
        {u"pictures/banner_close.png"_s, QSize(31, 32), closeMark},
    };
    // The desktop's menu icons: the program's icon in the theme's sizes,
    // averaged down from the full drawing so small sizes stay calm.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // %1 appears twice and arg() fills both, giving paths such as hicolor/16x16/apps/. Each
        // lambda redraws the full 256-pixel icon and scales it smoothly, so the 256 entry is the
        // same drawing at full size.
        pictures.append({u"hicolor/%1x%1/apps/quirkvale.png"_s.arg(size), QSize(size, size),
                         [size] {
                             return appIcon().scaled(size, size, Qt::IgnoreAspectRatio,
                                                     Qt::SmoothTransformation);
                         }});
    }
    return pictures;
}

QList<Picture> allPictures()
{
    // Groups are joined in a fixed order (shell, splash, about, extra), so the list order is the
    // same on every call.
    QList<Picture> all = shellPictures();
    all += splashPictures();
    all += aboutPictures();
    all += extraPictures();
    return all;
}

}  // namespace art
