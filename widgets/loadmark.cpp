#include "widgets/loadmark.h"

#include "widgets/palette.h"

#include <QPainter>
#include <QPen>
#include <QPolygon>

LoadMark::LoadMark(QWidget *parent, int side)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(parent->width() - side, 0, side, side);
    hide();
}

void LoadMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The top right half of the square, edged in white to stand out on every port colour.
    const QPolygon corner({QPoint(0, 0), QPoint(width(), 0), QPoint(width(), height())});
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(Palette::AlertRed);
    painter.drawPolygon(corner);
}
