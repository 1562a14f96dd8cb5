// A slot of the routing board that holds at most one input-port label and
// takes part in dragging labels between the input-ports panel and the Main
// and Reserve slots. The frame only reports; the main window decides whether
// a drag may enter and what a drop does, through setAcceptEnter/-Drop.
#pragma once

#include <QFrame>
#include <QPixmap>
#include <QPoint>

class DragFrame : public QFrame
{
    Q_OBJECT

public:
    static constexpr const char *MimeType = "application/label";

    explicit DragFrame(QWidget *parent = nullptr);

    void setAcceptEnter(bool accept) { m_acceptEnter = accept; }
    void setAcceptDrop(bool accept) { m_acceptDrop = accept; }
    bool acceptsEnter() const { return m_acceptEnter; }
    bool acceptsDrop() const { return m_acceptDrop; }

signals:
    void signalReleaseEvent(DragFrame *dframe);
    void signalPressEvent(DragFrame *dframe);
    void signalEnterEvent(DragFrame *rec_frame);
    void signalDropEvent(DragFrame *rec_frame);
    void signalInputPortEditName(DragFrame *dframe);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QPoint m_pressPos;
    QPoint m_childPos;
    QPixmap m_dragPixmap;
    bool m_armed = false;
    bool m_acceptEnter = false;
    bool m_acceptDrop = false;
};
