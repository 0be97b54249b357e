#include "ui/records/RecordDialogLook.h"

#include "core/catalogue/Catalogue.h"
#include "core/Services.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace qv {

namespace {

constexpr int PictureSize = 48;

// A speckled pastel egg filling the left part of the picture.
void paintEgg(QPainter &p)
{
    QPainterPath egg;
    const QRectF box(6, 3, 30, 40);
    // Narrower at the top than at the bottom, as an egg is.
    egg.moveTo(box.center().x(), box.top());
    egg.cubicTo(box.right() - 2, box.top(), box.right() + 1, box.bottom() - 14,
                box.right(), box.bottom() - 10);
    egg.cubicTo(box.right(), box.bottom() + 1, box.left(), box.bottom() + 1, box.left(),
                box.bottom() - 10);
    egg.cubicTo(box.left() - 1, box.bottom() - 14, box.left() + 2, box.top(),
                box.center().x(), box.top());

    QRadialGradient shade(QPointF(16, 14), 30);
    shade.setColorAt(0.0, QColor(255, 252, 236));
    shade.setColorAt(0.6, QColor(246, 214, 150));
    shade.setColorAt(1.0, QColor(205, 150, 80));
    p.setPen(QPen(QColor(150, 100, 50), 1.2));
    p.setBrush(shade);
    p.drawPath(egg);

    p.save();
    p.setClipPath(egg);
    p.setPen(QPen(QColor(200, 70, 60, 190), 3));
    p.drawLine(QPointF(4, 24), QPointF(40, 20));
    p.setPen(QPen(QColor(70, 120, 200, 190), 3));
    p.drawLine(QPointF(4, 31), QPointF(40, 27));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 80, 40, 120));
    for (const QPointF &dot : {QPointF(14, 12), QPointF(24, 15), QPointF(18, 37),
                               QPointF(29, 35), QPointF(11, 18)})
        p.drawEllipse(dot, 1.2, 1.2);
    p.restore();
}

QPixmap blankPicture()
{
    QPixmap pixmap(PictureSize, PictureSize);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// The text box below covers the picture's lowest eighth, so the drawing keeps
// to the top 40 pixels.
void fitAboveTextBox(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(PictureSize / 12.0, 0);
    p.scale(5.0 / 6.0, 5.0 / 6.0);
}

}  // namespace

QPixmap addRecordPicture()
{
    QPixmap pixmap = blankPicture();
    QPainter p(&pixmap);
    fitAboveTextBox(p);
    paintEgg(p);
    // A green round badge with a plus.
    QLinearGradient green(QPointF(30, 28), QPointF(30, 46));
    green.setColorAt(0, QColor(120, 210, 110));
    green.setColorAt(1, QColor(40, 140, 40));
    p.setPen(QPen(QColor(30, 100, 30), 1));
    p.setBrush(green);
    p.drawEllipse(QPointF(36, 36), 10, 10);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(36, 31), QPointF(36, 41));
    p.drawLine(QPointF(31, 36), QPointF(41, 36));
    return pixmap;
}

QPixmap editRecordPicture()
{
    QPixmap pixmap = blankPicture();
    QPainter p(&pixmap);
    fitAboveTextBox(p);
    paintEgg(p);
    // A pencil lying across the egg's lower right, tip pointing down-left.
    p.translate(34, 32);
    p.rotate(45);
    p.setPen(QPen(QColor(90, 60, 20), 1));
    p.setBrush(QColor(250, 200, 40));
    p.drawRect(QRectF(-3.5, -14, 7, 20));
    p.setBrush(QColor(230, 120, 140));
    p.drawRect(QRectF(-3.5, -17, 7, 3));
    QPainterPath tip;
    tip.moveTo(-3.5, 6);
    tip.lineTo(3.5, 6);
    tip.lineTo(0, 13);
    tip.closeSubpath();
    p.setBrush(QColor(240, 215, 170));
    p.drawPath(tip);
    p.setBrush(QColor(50, 50, 50));
    p.setPen(Qt::NoPen);
    QPainterPath lead;
    lead.moveTo(-1.3, 10.4);
    lead.lineTo(1.3, 10.4);
    lead.lineTo(0, 13);
    lead.closeSubpath();
    p.drawPath(lead);
    return pixmap;
}

void refuse(Prompter &prompter, QWidget *owner, const QString &text)
{
    prompter.message(owner, text, ErrorTitle, MsgIcon::Warning, MsgButtons::Ok);
}

void refuseLongTitle(Prompter &prompter, QWidget *owner)
{
    refuse(prompter, owner,
           QStringLiteral("Название не может быть длиннее %1 символов!").arg(MaxTitleLength));
}

void reportWriteFailure(Prompter &prompter, QWidget *owner, const DbResult &result)
{
    QString text = QStringLiteral("Не удалось сохранить запись в базе данных!");
    if (!result.error.isEmpty())
        text += QStringLiteral("\n\n") + result.error;
    prompter.message(owner, text, ErrorTitle, MsgIcon::Critical, MsgButtons::Ok);
}

}  // namespace qv
