// The routing editor: input-port labels dragged between the panel and the
// Main and Reserve slots, output port choice, traffic view requests, in-place
// renaming, the ">>" return and the port speeds. The model changes first;
// while connected, routing edits go to the router at once as single edits.
#pragma once

#include "model/viewcode.h"

#include <QObject>
#include <QPointer>

class Board;
class DragFrame;
class EditHistory;
class PortNameEdit;
class QRect;
class QWidget;
class RouterSession;

class BoardEditor : public QObject
{
    Q_OBJECT

public:
    BoardEditor(Board *board, EditHistory *history, RouterSession *session, QObject *parent = nullptr);

    // The port's speed as the router or a file gives it: ignored unless one
    // of the seven; the selector moves as for a user's choice, which sends a
    // connected router the speed, but makes no step of the history.
    void takeSpeed(int port, uint baud);
    // Asks the router for the traffic of code.
    void requestView(ViewCode code);

private:
    void press(DragFrame *frame);
    void enter(DragFrame *frame);
    void drop(DragFrame *frame);
    void release(DragFrame *frame);
    void editInputName(DragFrame *frame);
    void editOutputName(int port);
    void chooseOutputPort(int port);
    void returnInputPorts();
    void speedChosen(int port, const QString &text);
    void finishNameEdit();
    void renameInputPort();
    void renameOutputPort();
    // The model field a slot code stands for on the current output port.
    uchar *slotField(uchar code);
    void sendRules();
    PortNameEdit *openNameEditor(QWidget *parent, const QRect &geometry, const QString &name);

    Board *m_board;
    EditHistory *m_history;
    RouterSession *m_session;
    DragFrame *m_dragSource = nullptr;
    uchar m_editPort = 0;
    QPointer<PortNameEdit> m_nameEditor;
};
