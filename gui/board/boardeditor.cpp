/*
 * Turns mouse and selector events on the board into changes of the routing model. A drag runs
 * through press, enter and drop: press keeps the source frame, enter decides whether the frame
 * under the mouse accepts, and drop moves the port in the model, redraws it and sends the current
 * output port's rules. User edits run inside a history Scope, so that undo can take them back.
 * Renaming opens one line edit over the label or button, and Return writes its text into the
 * model.
 */
#include "gui/board/boardeditor.h"

#include "gui/board/board.h"
#include "gui/board/edithistory.h"
#include "gui/routersession.h"
#include "model/builders.h"
#include "widgets/dragframe.h"
#include "widgets/nowheelcombobox.h"
#include "widgets/portnameedit.h"
#include "widgets/rightclickbutton.h"

#include <QLabel>
#include <QPushButton>

BoardEditor::BoardEditor(Board *board, EditHistory *history, RouterSession *session, QObject *parent)
    : QObject(parent)
    , m_board(board)
    , m_history(history)
    , m_session(session)
{
    auto wire = [this](DragFrame *frame) {
        connect(frame, &DragFrame::signalPressEvent, this, &BoardEditor::press);
        connect(frame, &DragFrame::signalEnterEvent, this, &BoardEditor::enter);
        connect(frame, &DragFrame::signalDropEvent, this, &BoardEditor::drop);
        connect(frame, &DragFrame::signalReleaseEvent, this, &BoardEditor::release);
        connect(frame, &DragFrame::signalInputPortEditName, this, &BoardEditor::editInputName);
    };
    for (int k = 0; k < Kl9::PortCount; ++k) {
        wire(board->channelRow(k).mainSlot);
        wire(board->channelRow(k).reserveSlot);
        wire(board->inputPort(k).panel);
        const Board::OutputPortRow &row = board->outputRow(k);
        connect(row.button, &QPushButton::clicked, this, [this, k] { chooseOutputPort(k); });
        connect(row.button, &RightClickButton::signalPushRightMouse, this, [this, k] { editOutputName(k); });
        connect(row.speed, &QComboBox::currentTextChanged, this, [this, k](const QString &text) { speedChosen(k, text); });
        connect(board->channelRow(k).number, &QPushButton::clicked, this,
                [this, k] { requestView(ViewCode::channel(m_board->currentOutputPort(), k)); });
    }
    connect(board->returnButton(), &QPushButton::clicked, this, &BoardEditor::returnInputPorts);
}

// The pointer goes straight into the live model and depends on the output port chosen at the time
// of the call, so use it at once. A code outside the main set yields the reserve field; callers
// therefore test isSlot first.
uchar *BoardEditor::slotField(uchar code)
{
    ChannelRule &rule = m_board->config().outputs[m_board->currentOutputPort()].rules[Board::numberOf(code)];
    return Board::setOf(code) == Board::MainSet ? &rule.mainInput : &rule.reserveInput;
}

void BoardEditor::sendRules()
{
    m_session->send(buildRulSentence(m_board->config(), m_board->currentOutputPort(), false));
}

void BoardEditor::requestView(ViewCode code)
{
    m_session->send(buildVvwSentence(code.high(), code.low()));
}

// enter and drop are given only the target frame, so the start of the drag has to be kept here.
void BoardEditor::press(DragFrame *frame)
{
    m_dragSource = frame;
}

void BoardEditor::enter(DragFrame *frame)
{
    const uchar target = m_board->frameCode(frame);
    const uchar source = m_board->frameCode(m_dragSource);
    bool accept = source != 0 && target != 0;
    // A label from the panel goes only into a slot; its home takes it back.
    if (accept && Board::setOf(source) == Board::PanelSet && Board::setOf(target) == Board::PanelSet)
        accept = false;
    // A filled slot refuses: labels do not swap. The slot the drag began in refuses as well, since
    // it still holds its port.
    if (accept && Board::isSlot(target) && *slotField(target) != Kl9::NoInput)
        accept = false;
    if (frame)
        frame->setAcceptEnter(accept);
}

// Moves one port: the source field is emptied, the target field filled, the label placed, the
// channels redrawn and the rules sent. The frame is refused up front and accepted only near the
// end, so each early return leaves the drop refused.
void BoardEditor::drop(DragFrame *frame)
{
    if (!frame)
        return;
    frame->setAcceptDrop(false);
    uchar target = m_board->frameCode(frame);
    const uchar source = m_board->frameCode(m_dragSource);
    if (source == 0 || target == 0)
        return;
    // Tested here too, because the move below would overwrite the port that a filled slot holds.
    if (Board::isSlot(target) && *slotField(target) != Kl9::NoInput)
        return;

    // Opened after the tests above. The return below, for a source slot without a port, changes
    // nothing and so leaves no step.
    const EditHistory::Scope edit(m_history, tr("Move Input Port"));
    uchar port;
    if (Board::isSlot(source)) {
        uchar *field = slotField(source);
        port = *field;
        if (!Kl9::isPort(port))
            return;
        *field = Kl9::NoInput;
    } else {
        port = uchar(Board::numberOf(source));
    }

    // On the panel a label can only go home: port 3 dropped on the panel frame of port 5 gets the
    // target PanelSet | 3.
    if (Board::isSlot(target))
        *slotField(target) = port;
    else
        target = uchar(Board::PanelSet | port);
    m_board->placeInputLabel(port, target);

    if (Board::isSlot(source)) {
        // When the move leaves the channel's rule empty, its options go too, within the same step,
        // so that a port dropped there later does not inherit them.
        ChannelRule &left = m_board->config().outputs[m_board->currentOutputPort()].rules[Board::numberOf(source)];
        if (left.isEmpty())
            left.clearOptions();
        m_board->refreshChannel(Board::numberOf(source));
    }
    m_board->refreshChannel(Board::numberOf(target));
    frame->setAcceptDrop(true);
    sendRules();
}

// Asks for the traffic of the port at this frame: for a slot the port it holds, for a panel frame
// the port whose home it is.
void BoardEditor::release(DragFrame *frame)
{
    if (!m_session->isConnected())
        return;
    const uchar code = m_board->frameCode(frame);
    uchar port;
    if (Board::isSlot(code)) {
        port = *slotField(code);
    } else if (Board::setOf(code) == Board::PanelSet) {
        port = uchar(Board::numberOf(code));
        // A port in use shows its traffic from its slot, not from its home.
        for (const ChannelRule &rule : m_board->config().outputs[m_board->currentOutputPort()].rules) {
            if (rule.mainInput == port || rule.reserveInput == port)
                return;
        }
    } else {
        return;
    }
    if (!Kl9::isPort(port))
        return;
    m_board->applyViewStyling(m_board->styledView());
    requestView(ViewCode::inputPort(port));
}

void BoardEditor::chooseOutputPort(int port)
{
    m_board->selectOutputPort(port);
    requestView(ViewCode::outputPort(port));
}

// Clears each channel rule of the current output port; the other output ports keep theirs. The
// rules go out once after the loop, not channel by channel.
void BoardEditor::returnInputPorts()
{
    const EditHistory::Scope edit(m_history, tr("Return Input Ports"));
    for (int c = 0; c < Kl9::ChannelCount; ++c) {
        m_board->config().outputs[m_board->currentOutputPort()].rules[c].clear();
        m_board->refreshChannel(c);
    }
    m_board->placeInputLabels();
    sendRules();
}

// Runs for a user's choice and also when takeSpeed moves the selector; then a Pause is alive and
// the Scope records nothing.
void BoardEditor::speedChosen(int port, const QString &text)
{
    // toUInt gives 0 for text that is no number, an empty entry included, and such text changes
    // nothing.
    const uint speed = text.toUInt();
    if (speed == 0)
        return;
    const EditHistory::Scope edit(m_history, tr("Speed"));
    m_board->config().outputs[port].speed = speed;
    m_board->showSpeedLabel(port);
    m_session->send(buildSpdSentence(uchar(port), speed));
}

void BoardEditor::takeSpeed(int port, uint baud)
{
    // Negative for a speed that is not offered: model, selector and router then keep the old one.
    const int index = Kl9::speedIndex(baud);
    if (index < 0 || !Kl9::isPort(port))
        return;
    const EditHistory::Pause pause(m_history);
    // A real change runs the selector's change handler, as a user's choice would.
    m_board->outputRow(port).speed->setCurrentIndex(index);
    // The change handler does not run when the selector already stands at this speed, so the model
    // is set here as well.
    m_board->config().outputs[port].speed = baud;
    m_board->showSpeedLabel(port);
}

PortNameEdit *BoardEditor::openNameEditor(QWidget *parent, const QRect &geometry, const QString &name)
{
    // One editor at a time; the old one's signals no longer count.
    if (m_nameEditor) {
        m_nameEditor->disconnect(this);
        delete m_nameEditor;
    }
    auto *editor = new PortNameEdit;
    editor->setMaxLength(Kl9::NameLength);
    editor->setParent(parent);
    editor->setGeometry(geometry);
    editor->setText(name);
    editor->show();
    editor->setFocus();
    // Return emits returnPressed before editingFinished, so a rename reads the text while
    // m_nameEditor is still set. Leaving the editor without Return emits only editingFinished,
    // which closes it and drops the text.
    connect(editor, &QLineEdit::editingFinished, this, &BoardEditor::finishNameEdit);
    m_nameEditor = editor;
    return editor;
}

// The label in a frame need not be the frame's own, so the port is found by where its label stands
// now. That makes the editor work in slots as well as on the panel; a frame without a label
// matches no port and opens nothing.
void BoardEditor::editInputName(DragFrame *frame)
{
    const uchar code = m_board->frameCode(frame);
    if (code == 0)
        return;
    for (int k = 0; k < Kl9::PortCount; ++k) {
        if (m_board->inputPlacement(k) != code)
            continue;
        // Input and output renames share this field; the handler connected to returnPressed
        // decides which kind is meant.
        m_editPort = uchar(k);
        PortNameEdit *editor =
            openNameEditor(frame, QRect(QPoint(0, 0), frame->size()), m_board->config().inputs[k].name);
        connect(editor, &QLineEdit::returnPressed, this, &BoardEditor::renameInputPort);
        return;
    }
}

void BoardEditor::editOutputName(int port)
{
    QPushButton *button = m_board->outputRow(port).button;
    m_editPort = uchar(port);
    PortNameEdit *editor =
        openNameEditor(button->parentWidget(), button->geometry(), m_board->config().outputs[port].name);
    QFont font = editor->font();
    font.setPointSize(8);
    editor->setFont(font);
    connect(editor, &QLineEdit::returnPressed, this, &BoardEditor::renameOutputPort);
}

void BoardEditor::renameInputPort()
{
    if (!m_nameEditor || !Kl9::isPort(m_editPort))
        return;
    const EditHistory::Scope edit(m_history, tr("Rename Input Port"));
    m_board->config().inputs[m_editPort].name = sanitizedPortName(m_nameEditor->text());
    // Placing the label again rebuilds its text and its tag's.
    m_board->placeInputLabel(m_editPort, m_board->inputPlacement(m_editPort));
    // Deferred, because this runs inside a signal of the editor itself. finishNameEdit asks for
    // the same deletion again, which does no harm.
    m_nameEditor->deleteLater();
}

void BoardEditor::renameOutputPort()
{
    if (!m_nameEditor || !Kl9::isPort(m_editPort))
        return;
    const EditHistory::Scope edit(m_history, tr("Rename Output Port"));
    m_board->config().outputs[m_editPort].name = sanitizedPortName(m_nameEditor->text());
    m_board->updateOutputPortButtonTexts();
    m_nameEditor->deleteLater();
}

void BoardEditor::finishNameEdit()
{
    // Hiding the editor moves the focus, which finishes the editing once
    // more: that inner call must find the editor already gone.
    PortNameEdit *editor = m_nameEditor;
    if (!editor)
        return;
    m_nameEditor = nullptr;
    editor->hide();
    editor->deleteLater();
}
