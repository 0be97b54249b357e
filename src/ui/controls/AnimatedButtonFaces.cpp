#include "AnimatedButtonFaces.h"

#include <QPainter>

#include <algorithm>
#include <array>

namespace qv {
namespace {

struct FaceColours {
    QRgb outline;
    QRgb ring;
    QRgb upperTop;
    QRgb upperBottom;
    QRgb lowerTop;
    QRgb lowerBottom;
};

constexpr FaceColours kNormal{0x8E8F8F, 0xF5F5F5, 0xF0F0F0, 0xEBEBEB, 0xDEDEDE, 0xD7D7D7};
constexpr FaceColours kHover{0x3C7FB1, 0xDAF0FC, 0xDFF2FC, 0xD5EEFC, 0xB7E2F9, 0xA9DCF8};
constexpr FaceColours kPressed{0x214968, 0x2B91C5, 0xC1E3F6, 0xC1E3F6, 0x97D1F0, 0x97D1F0};
constexpr FaceColours kDisabled{0xADB2B5, 0xFFFFFF, 0xF4F4F4, 0xF4F4F4, 0xF4F4F4, 0xF4F4F4};

// The outline of each strip frame; the other colours follow at the same step.
constexpr std::array<QRgb, 5> kMovesOutline{0x8E8F8F, 0x7A8B97, 0x6387A1, 0x4681AD, 0x3C7FB1};
constexpr std::array<QRgb, 5> kDownsOutline{0x214968, 0x275679, 0x2F658E, 0x3978A8, 0x3C7FB1};

constexpr QRgb kFaceCorner = 0xDDD7C5;
constexpr QRgb kStripCorner = 0xFFFFFF;

QRgb mix(QRgb a, QRgb b, double t)
{
    auto channel = [t](int x, int y) { return int(x + (y - x) * t + 0.5); };
    return qRgb(channel(qRed(a), qRed(b)), channel(qGreen(a), qGreen(b)),
                channel(qBlue(a), qBlue(b)));
}

FaceColours mix(const FaceColours &a, const FaceColours &b, double t)
{
    return {mix(a.outline, b.outline, t),   mix(a.ring, b.ring, t),
            mix(a.upperTop, b.upperTop, t), mix(a.upperBottom, b.upperBottom, t),
            mix(a.lowerTop, b.lowerTop, t), mix(a.lowerBottom, b.lowerBottom, t)};
}

// A rounded rectangle: two-pixel chamfered corners, a one-pixel outline, a
// one-pixel inner ring, a lighter upper half over a darker lower half, each
// with its own vertical fade, and a light row just above the bottom outline.
QImage paintFace(const FaceColours &c, QRgb corner)
{
    constexpr int w = kFaceWidth;
    constexpr int h = kFaceHeight;
    constexpr int fillTop = 2;
    constexpr int lowerTop = 10;
    constexpr int fillBottom = h - 3;
    const QRgb bottomRow = mix(c.lowerBottom, 0xFFFFFF, 0.5);

    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int dx = std::min(x, w - 1 - x);
            const int dy = std::min(y, h - 1 - y);
            QRgb px;
            if (dx + dy < 2) {
                px = corner;
            } else {
                const int depth = std::min({dx, dy, dx + dy - 2});
                if (depth == 0)
                    px = c.outline;
                else if (depth == 1)
                    px = y == h - 2 ? bottomRow : c.ring;
                else if (y < lowerTop)
                    px = mix(c.upperTop, c.upperBottom, double(y - fillTop) / (lowerTop - 1 - fillTop));
                else
                    px = mix(c.lowerTop, c.lowerBottom, double(y - lowerTop) / (fillBottom - lowerTop));
            }
            line[x] = 0xFF000000u | px;
        }
    }
    return img;
}

struct FaceBank {
    std::array<QImage, 4> pc;
    std::array<QImage, 5> moves;
    std::array<QImage, 5> downs;

    FaceBank()
    {
        pc[FaceNormal] = paintFace(kNormal, kFaceCorner);
        pc[FacePressed] = paintFace(kPressed, kFaceCorner);
        pc[FaceDisabled] = paintFace(kDisabled, kFaceCorner);
        pc[FaceHover] = paintFace(kHover, kFaceCorner);
        for (int i = 0; i < 5; ++i) {
            FaceColours m = mix(kNormal, kHover, i / 4.0);
            m.outline = kMovesOutline[i];
            moves[i] = paintFace(m, kStripCorner);
            FaceColours d = mix(kPressed, kHover, i / 4.0);
            d.outline = kDownsOutline[i];
            downs[i] = paintFace(d, kStripCorner);
        }
    }
};

}  // namespace

const QImage &buttonFace(ButtonFaceSet set, int index)
{
    static const FaceBank bank;
    static const QImage none;
    switch (set) {
    case ButtonFaceSet::Pc:
        return index >= 0 && index < 4 ? bank.pc[index] : none;
    case ButtonFaceSet::Moves:
        return index >= 0 && index < 5 ? bank.moves[index] : none;
    case ButtonFaceSet::Downs:
        return index >= 0 && index < 5 ? bank.downs[index] : none;
    }
    return none;
}

void drawNineSlice(QImage &surface, const QImage &face)
{
    const int w = surface.width();
    const int h = surface.height();
    if (w <= 0 || h <= 0 || face.isNull())
        return;

    struct Piece {
        QRect dst;
        QRect src;
    };
    // Destination and source rectangles as (left, top, width, height); the
    // order matters only where a tiny surface makes pieces overlap.
    const Piece pieces[] = {
        {{0, 0, 3, 3}, {0, 0, 3, 3}},
        {{w - 3, 0, 3, 3}, {15, 0, 3, 3}},
        {{w - 3, h - 3, 3, 3}, {15, 18, 3, 3}},
        {{0, h - 3, 3, 3}, {0, 18, 3, 3}},
        {{3, 0, w - 6, 3}, {3, 0, 12, 3}},
        {{w - 3, 3, 3, h - 6}, {15, 3, 3, 15}},
        {{0, 3, 3, h - 6}, {0, 3, 3, 15}},
        {{3, h - 3, w - 6, 3}, {3, 18, 12, 3}},
        {{3, 3, w - 6, h - 6}, {3, 3, 12, 15}},
    };

    QPainter p(&surface);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (const Piece &piece : pieces) {
        // A surface narrower or lower than two corners has no room for the
        // stretched pieces; a negative size would mirror them.
        if (piece.dst.width() <= 0 || piece.dst.height() <= 0)
            continue;
        p.drawImage(piece.dst, face, piece.src);
    }
}

}  // namespace qv
