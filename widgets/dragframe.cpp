#include "widgets/dragframe.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

DragFrame::DragFrame(QWidget *parent)
    : QFrame(parent)
{
    resize(95, 31);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Raised);
    setMidLineWidth(1);
    setAcceptDrops(true);
}

void DragFrame::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->pos();
    QWidget *child = childAt(pos);
    const bool left = event->buttons() & Qt::LeftButton;
    const bool right = event->buttons() & Qt::RightButton;

    if (left && child && child->isEnabled()) {
        setFrameShadow(QFrame::Sunken);
        emit signalPressEvent(this);
        m_pressPos = pos;
        m_childPos = child->pos();
        m_dragPixmap = child->grab();
        m_armed = true;
        if (right)
            emit signalInputPortEditName(this);
        QFrame::mousePressEvent(event);
        return;
    }
    m_armed = false;
    if (left)
        return;
    if (right && child)
        emit signalInputPortEditName(this);
    QFrame::mousePressEvent(event);
}

void DragFrame::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_armed)
        return;
    if ((event->buttons() & Qt::LeftButton)
        && (event->pos() - m_pressPos).manhattanLength() > QApplication::startDragDistance()) {
        setFrameShadow(QFrame::Raised);
        auto *mime = new QMimeData;
        mime->setData(QLatin1String(MimeType), QByteArray());
        auto *drag = new QDrag(this);
        drag->setMimeData(mime);
        drag->setPixmap(m_dragPixmap);
        drag->setHotSpot(m_pressPos - m_childPos);
        drag->exec(Qt::MoveAction, Qt::MoveAction);
    }
    QFrame::mouseMoveEvent(event);
}

void DragFrame::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        setFrameShadow(QFrame::Raised);
        emit signalReleaseEvent(this);
    }
    QFrame::mouseReleaseEvent(event);
}

void DragFrame::dragEnterEvent(QDragEnterEvent *event)
{
    // Only labels dragged inside this program count.
    if (!event->mimeData()->hasFormat(QLatin1String(MimeType)) || !event->source())
        return;
    emit signalEnterEvent(this);
    if (m_acceptEnter)
        event->acceptProposedAction();
}

void DragFrame::dragMoveEvent(QDragMoveEvent *)
{
}

void DragFrame::dropEvent(QDropEvent *event)
{
    emit signalDropEvent(this);
    if (m_acceptDrop)
        event->acceptProposedAction();
}
