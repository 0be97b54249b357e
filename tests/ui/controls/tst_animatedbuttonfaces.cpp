#include "ui/controls/AnimatedButtonFaces.h"

#include <QtTest>

#include <algorithm>
#include <cstdlib>

using qv::ButtonFaceSet;

namespace {

// A bitmap whose every pixel tells where it came from.
QImage tracerFace()
{
    QImage face(18, 21, QImage::Format_RGB32);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 18; ++x)
            face.setPixel(x, y, qRgb(x * 14, y * 12, 77));
    return face;
}

}  // namespace

class tst_AnimatedButtonFaces final : public QObject {
    Q_OBJECT

private slots:
    void staticFaces_data();
    void staticFaces();
    void strips_data();
    void strips();
    void nineSlice_data();
    void nineSlice();
    void tinySurfaceKeepsCorners();
};

void tst_AnimatedButtonFaces::staticFaces_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QRgb>("outline");
    QTest::addColumn<QRgb>("ring");
    QTest::addColumn<bool>("glossy");  // upper half lighter than lower
    QTest::newRow("normal") << 0 << QRgb(0x8E8F8F) << QRgb(0xF5F5F5) << true;
    QTest::newRow("pressed") << 1 << QRgb(0x214968) << QRgb(0x2B91C5) << true;
    QTest::newRow("disabled") << 2 << QRgb(0xADB2B5) << QRgb(0xFFFFFF) << false;
    QTest::newRow("hover") << 3 << QRgb(0x3C7FB1) << QRgb(0xDAF0FC) << true;
}

void tst_AnimatedButtonFaces::staticFaces()
{
    QFETCH(int, index);
    QFETCH(QRgb, outline);
    QFETCH(QRgb, ring);
    QFETCH(bool, glossy);
    const QImage &f = qv::buttonFace(ButtonFaceSet::Pc, index);
    QCOMPARE(f.size(), QSize(18, 21));
    for (QPoint c : {QPoint(0, 0), QPoint(17, 0), QPoint(0, 20), QPoint(17, 20)})
        QCOMPARE(f.pixel(c) & 0xFFFFFF, QRgb(0xDDD7C5));
    for (QPoint o : {QPoint(9, 0), QPoint(0, 10), QPoint(17, 10), QPoint(9, 20), QPoint(1, 1)})
        QCOMPARE(f.pixel(o) & 0xFFFFFF, outline);
    for (QPoint r : {QPoint(9, 1), QPoint(1, 10), QPoint(16, 10)})
        QCOMPARE(f.pixel(r) & 0xFFFFFF, ring);
    const int upper = qGray(f.pixel(9, 5));
    const int lower = qGray(f.pixel(9, 14));
    QCOMPARE(upper > lower, glossy);
    // The light row above the bottom outline stands out from the lower half.
    QVERIFY(qGray(f.pixel(9, 19)) >= lower);
}

void tst_AnimatedButtonFaces::strips_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<QList<QRgb>>("outlines");
    QTest::addColumn<int>("first");  // pc face equal to frame 0
    QTest::addColumn<int>("last");   // pc face equal to frame 4
    QTest::newRow("moves") << int(ButtonFaceSet::Moves)
                           << QList<QRgb>{0x8E8F8F, 0x7A8B97, 0x6387A1, 0x4681AD, 0x3C7FB1} << 0
                           << 3;
    QTest::newRow("downs") << int(ButtonFaceSet::Downs)
                           << QList<QRgb>{0x214968, 0x275679, 0x2F658E, 0x3978A8, 0x3C7FB1} << 1
                           << 3;
}

void tst_AnimatedButtonFaces::strips()
{
    QFETCH(int, set);
    QFETCH(QList<QRgb>, outlines);
    QFETCH(int, first);
    QFETCH(int, last);
    auto frame = [set](int i) { return qv::buttonFace(ButtonFaceSet(set), i); };
    // Apart from the white corners, the ends are the static faces.
    auto sameBody = [](const QImage &a, const QImage &b) {
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 18; ++x) {
                const bool corner = std::min(x, 17 - x) + std::min(y, 20 - y) < 2;
                if (!corner && a.pixel(x, y) != b.pixel(x, y))
                    return false;
            }
        return true;
    };
    QVERIFY(sameBody(frame(0), qv::buttonFace(ButtonFaceSet::Pc, first)));
    QVERIFY(sameBody(frame(4), qv::buttonFace(ButtonFaceSet::Pc, last)));
    for (int i = 0; i < 5; ++i) {
        const QImage f = frame(i);
        QCOMPARE(f.size(), QSize(18, 21));
        QCOMPARE(f.pixel(0, 0) & 0xFFFFFF, QRgb(0xFFFFFF));
        QCOMPARE(f.pixel(17, 20) & 0xFFFFFF, QRgb(0xFFFFFF));
        QCOMPARE(f.pixel(9, 0) & 0xFFFFFF, outlines[i]);
        if (i > 0) {
            // The body moves steadily from one end face towards the other.
            const QRgb from = frame(0).pixel(9, 14), to = frame(4).pixel(9, 14);
            const QRgb prev = frame(i - 1).pixel(9, 14), cur = f.pixel(9, 14);
            QVERIFY(std::abs(qBlue(cur) - qBlue(to)) <= std::abs(qBlue(prev) - qBlue(to)));
            QVERIFY(qBlue(from) == qBlue(to) || cur != prev);
        }
    }
    QVERIFY(frame(5).isNull());
    QVERIFY(frame(-1).isNull());
}

void tst_AnimatedButtonFaces::nineSlice_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("wider and taller") << QSize(40, 30);
    QTest::newRow("long and low") << QSize(120, 23);
    QTest::newRow("face size") << QSize(18, 21);
}

void tst_AnimatedButtonFaces::nineSlice()
{
    QFETCH(QSize, size);
    const QImage face = tracerFace();
    QImage surface(size, QImage::Format_RGB32);
    surface.fill(Qt::black);
    qv::drawNineSlice(surface, face);

    const int w = size.width(), h = size.height();
    const struct {
        QRect dst, src;
    } pieces[] = {
        {{0, 0, 3, 3}, {0, 0, 3, 3}},           {{w - 3, 0, 3, 3}, {15, 0, 3, 3}},
        {{w - 3, h - 3, 3, 3}, {15, 18, 3, 3}}, {{0, h - 3, 3, 3}, {0, 18, 3, 3}},
        {{3, 0, w - 6, 3}, {3, 0, 12, 3}},      {{w - 3, 3, 3, h - 6}, {15, 3, 3, 15}},
        {{0, 3, 3, h - 6}, {0, 3, 3, 15}},      {{3, h - 3, w - 6, 3}, {3, 18, 12, 3}},
        {{3, 3, w - 6, h - 6}, {3, 3, 12, 15}},
    };
    for (const auto &p : pieces) {
        QCOMPARE(surface.pixel(p.dst.topLeft()), face.pixel(p.src.topLeft()));
        QCOMPARE(surface.pixel(p.dst.bottomRight()), face.pixel(p.src.bottomRight()));
        QCOMPARE(surface.pixel(p.dst.topRight()), face.pixel(p.src.topRight()));
        QCOMPARE(surface.pixel(p.dst.bottomLeft()), face.pixel(p.src.bottomLeft()));
    }
    // Corners are copied pixel for pixel, never stretched.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            QCOMPARE(surface.pixel(w - 3 + x, h - 3 + y), face.pixel(15 + x, 18 + y));
            QCOMPARE(surface.pixel(x, h - 3 + y), face.pixel(x, 18 + y));
        }
    // The whole surface is covered.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            QVERIFY(qBlue(surface.pixel(x, y)) == 77);
}

void tst_AnimatedButtonFaces::tinySurfaceKeepsCorners()
{
    const QImage face = tracerFace();
    QImage surface(4, 4, QImage::Format_RGB32);
    surface.fill(Qt::black);
    qv::drawNineSlice(surface, face);
    QCOMPARE(surface.pixel(0, 0), face.pixel(0, 0));
    QCOMPARE(surface.pixel(3, 3), face.pixel(17, 20));
}

QTEST_GUILESS_MAIN(tst_AnimatedButtonFaces)
#include "tst_animatedbuttonfaces.moc"
