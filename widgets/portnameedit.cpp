/*
 * Edits a line while grabbing the mouse, and reports Escape or a press outside its rectangle as
 * editingFinished. The validator limits the characters, and the key handler drops four more.
 */
#include "widgets/portnameedit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

PortNameEdit::PortNameEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // a-z and blank..Z: what the router stores in a port name.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[a-z -Z]*")), this));
    setDragEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    // QWidget's destructor lets go of the grab.
    grabMouse();
}

void PortNameEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        emit editingFinished();
        return;
    // These four lie between blank and Z, so the validator alone would let them through.
    case Qt::Key_Exclam:
    case Qt::Key_Dollar:
    case Qt::Key_Comma:
    case Qt::Key_Asterisk:
        event->ignore();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void PortNameEdit::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->pos();
    // Grabbed presses arrive in this widget's coordinates, so one elsewhere is negative or beyond
    // the size.
    if (p.x() < 0 || p.y() < 0 || p.x() > width() || p.y() > height()) {
        event->ignore();
        emit editingFinished();
        return;
    }
    QLineEdit::mousePressEvent(event);
}
