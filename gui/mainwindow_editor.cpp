// The routing editor: input-port labels dragged between the panel and the
// Main and Reserve slots, output port choice, traffic view requests, in-place
// renaming and the ">>" return. The model changes first; while connected,
// routing edits go to the router at once as single edits.
#include "gui/mainwindow.h"

#include "model/builders.h"
#include "widgets/dragframe.h"
#include "protocol/nmeaserialport.h"
#include "widgets/portnameedit.h"
#include "widgets/rightclickbutton.h"

#include <QLabel>
#include <QPushButton>

// Turns mouse actions on the board into changes of m_config and into sentences for the router.
// Slots and panel frames share the same handlers, and frameCode tells them which frame is meant.
// In a drag, the press stores m_dragSource, which the enter and drop handlers then read. Routing
// edits work on m_currentOutputPort, renames on m_editPortIndex, which is set just before the name
// editor opens. The wiring needs the frames and buttons to exist and should run once, as a second
// run would make each handler fire twice.
void MainWindow::connectEditor()
{
    auto wire = [this](DragFrame *frame) {
        connect(frame, &DragFrame::signalPressEvent, this, &MainWindow::slotPressEvent);
        connect(frame, &DragFrame::signalEnterEvent, this, &MainWindow::slotEnterEvent);
        connect(frame, &DragFrame::signalDropEvent, this, &MainWindow::slotDropEvent);
        connect(frame, &DragFrame::signalReleaseEvent, this, &MainWindow::slotReleaseEvent);
        connect(frame, &DragFrame::signalInputPortEditName, this, &MainWindow::slotInputPortEditName);
    };
    for (int k = 0; k < Kl9::PortCount; ++k) {
        wire(m_channelRows[k].mainSlot);
        wire(m_channelRows[k].reserveSlot);
        wire(m_inputPorts[k].panel);
        connect(m_outputRows[k].button, &QPushButton::clicked, this, &MainWindow::slotOutputPortButttonClicked);
        connect(m_outputRows[k].button, &RightClickButton::signalPushRightMouse, this,
                &MainWindow::slotOutputPortButtonRightClicked);
        connect(m_channelRows[k].number, &QPushButton::clicked, this, &MainWindow::slotChannelButtonClicked);
    }
    connect(m_pushButtonReturnInput, &QPushButton::clicked, this, &MainWindow::slotReturnInputPorts);
}

// Combines the set a frame belongs to with its index, so the main slot of the third channel gives
// MainSet | 2. Callers read 0 as no frame, or one that is not on the board, so the set values must
// be nonzero for index 0 to stay distinct.
uchar MainWindow::frameCode(const DragFrame *frame) const
{
    if (!frame)
        return 0;
    for (int k = 0; k < Kl9::PortCount; ++k) {
        if (frame == m_channelRows[k].mainSlot)
            return uchar(MainSet | k);
        if (frame == m_channelRows[k].reserveSlot)
            return uchar(ReserveSet | k);
        if (frame == m_inputPorts[k].panel)
            return uchar(PanelSet | k);
    }
    return 0;
}

// The model field a slot code stands for on the current output port.
uchar *MainWindow::slotField(uchar code)
{
    ChannelRule &rule = m_config.outputs[m_currentOutputPort].rules[numberOf(code)];
    // Any set other than MainSet ends up at the reserve input, so callers test isSlot first. The
    // pointer leads into m_config itself, and writing through it changes the rule.
    return setOf(code) == MainSet ? &rule.mainInput : &rule.reserveInput;
}

// The sentence is built from m_config at the moment of the call, so callers finish their model
// changes first. Without a connection the edit stays in the model only.
void MainWindow::queueRules()
{
    if (m_connected && m_link)
        m_link->sendCommand(buildRulSentence(m_currentOutputPort, false));
}

void MainWindow::queueView(ViewCode code)
{
    if (m_connected && m_link)
        m_link->sendCommand(buildVvwSentence(code.high(), code.low()));
}

void MainWindow::slotPressEvent(DragFrame *dframe)
{
    m_dragSource = dframe;
}

void MainWindow::slotEnterEvent(DragFrame *dframe)
{
    const uchar target = frameCode(dframe);
    const uchar source = frameCode(m_dragSource);
    bool accept = source != 0 && target != 0;
    // A label from the panel goes only into a slot; its home takes it back.
    if (accept && setOf(source) == PanelSet && setOf(target) == PanelSet)
        accept = false;
    // Only an empty slot takes a label. This also refuses the slot the drag began in, whose field
    // still holds the port until the drop.
    if (accept && isSlot(target) && *slotField(target) != Kl9::NoInput)
        accept = false;
    if (dframe)
        dframe->setAcceptEnter(accept);
}

void MainWindow::slotDropEvent(DragFrame *dframe)
{
    if (!dframe)
        return;
    // Refused at first and accepted only at the very end, so every early return below leaves the
    // drop refused.
    dframe->setAcceptDrop(false);
    uchar target = frameCode(dframe);
    const uchar source = frameCode(m_dragSource);
    if (source == 0 || target == 0)
        return;
    // Tested again at the drop, because the write below would otherwise replace the port already
    // in the slot.
    if (isSlot(target) && *slotField(target) != Kl9::NoInput)
        return;

    const EditScope edit(this, tr("Move Input Port"));
    uchar port;
    // From a slot the port is read out of the field, which is then emptied; a slot without a valid
    // port ends the move. From the panel the frame's own number is the port.
    if (isSlot(source)) {
        uchar *field = slotField(source);
        port = *field;
        if (!Kl9::isPort(port))
            return;
        *field = Kl9::NoInput;
    } else {
        port = uchar(numberOf(source));
    }

    // A label dropped on the panel goes to its own home, whichever panel frame it was dropped on:
    // port 2 released over frame 5 gets PanelSet | 2.
    if (isSlot(target))
        *slotField(target) = port;
    else
        target = uchar(PanelSet | port);
    placeInputLabel(port, target);

    if (isSlot(source)) {
        ChannelRule &left = m_config.outputs[m_currentOutputPort].rules[numberOf(source)];
        // Checked after the target has been written, so a move from Main to Reserve within one
        // channel finds the port already in its new field and the rule not empty. A rule that did
        // end up empty gives up its options.
        if (left.isEmpty())
            left.clearOptions();
        refreshChannel(numberOf(source));
    }
    refreshChannel(numberOf(target));
    dframe->setAcceptDrop(true);
    // Sent once, with the old and the new place of the label both settled in the model.
    queueRules();
}

// Letting go of a frame asks the router for the traffic of the input port it stands for. An empty
// slot has no valid port and asks for nothing.
void MainWindow::slotReleaseEvent(DragFrame *dframe)
{
    if (!m_connected)
        return;
    const uchar code = frameCode(dframe);
    uchar port;
    if (isSlot(code)) {
        port = *slotField(code);
    } else if (setOf(code) == PanelSet) {
        port = uchar(numberOf(code));
        // A port in use shows its traffic from its slot, not from its home.
        for (const ChannelRule &rule : m_config.outputs[m_currentOutputPort].rules) {
            if (rule.mainInput == port || rule.reserveInput == port)
                return;
        }
    } else {
        return;
    }
    if (!Kl9::isPort(port))
        return;
    // m_viewCode still names the old view here; slotKRPortView changes it when the router reports
    // the new one.
    applyViewStyling(m_viewCode);
    queueView(ViewCode::inputPort(port));
}

void MainWindow::slotOutputPortButttonClicked()
{
    int port = -1;
    for (int k = 0; k < Kl9::PortCount; ++k) {
        if (sender() == m_outputRows[k].button)
            port = k;
    }
    if (port < 0)
        return;
    // The old port loses its highlight while m_currentOutputPort still names it. Choosing the same
    // port again switches it off and on, so it ends highlighted.
    highlightOutputPort(m_currentOutputPort, false);
    highlightOutputPort(port, true);
    m_currentOutputPort = uchar(port);
    placeInputLabels();
    refreshAllChannels();
    queueView(ViewCode::outputPort(port));
}

void MainWindow::slotChannelButtonClicked()
{
    for (int c = 0; c < Kl9::ChannelCount; ++c) {
        if (sender() == m_channelRows[c].number)
            queueView(ViewCode::channel(m_currentOutputPort, c));
    }
}

void MainWindow::slotReturnInputPorts()
{
    const EditScope edit(this, tr("Return Input Ports"));
    for (int c = 0; c < Kl9::ChannelCount; ++c) {
        // Only the rules of the current output port are cleared; other outputs may go on using the
        // same inputs. The router gets one sentence after the loop, not one per channel.
        m_config.outputs[m_currentOutputPort].rules[c].clear();
        refreshChannel(c);
    }
    placeInputLabels();
    queueRules();
}

// Puts a name field over the given area and returns it, so that the caller can connect
// returnPressed to the slot for its kind of port.
PortNameEdit *MainWindow::openNameEditor(QWidget *parent, const QRect &geometry, const QString &name)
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
    // Return emits returnPressed before editingFinished, so the renaming slot still finds
    // m_nameEditor set. Losing the focus emits editingFinished alone, and the typed name is
    // dropped.
    connect(editor, &QLineEdit::editingFinished, this, &MainWindow::slotEditPortNameFinish);
    m_nameEditor = editor;
    return editor;
}

void MainWindow::slotInputPortEditName(DragFrame *dframe)
{
    const uchar code = frameCode(dframe);
    if (code == 0)
        return;
    for (int k = 0; k < Kl9::PortCount; ++k) {
        // The label may lie in a slot away from home, so the port is found by where its label is
        // placed, not by the frame's number. With port 4 in the main slot of channel 1, the code
        // MainSet | 1 leads to port 4.
        if (m_inputPorts[k].placement != code)
            continue;
        m_editPortIndex = uchar(k);
        PortNameEdit *editor = openNameEditor(dframe, QRect(QPoint(0, 0), dframe->size()), m_config.inputs[k].name);
        connect(editor, &QLineEdit::returnPressed, this, &MainWindow::slotEditPortNameOk);
        return;
    }
}

void MainWindow::slotOutputPortButtonRightClicked()
{
    for (int p = 0; p < Kl9::PortCount; ++p) {
        QPushButton *button = m_outputRows[p].button;
        if (sender() != button)
            continue;
        m_editPortIndex = uchar(p);
        // The editor becomes a sibling of the button, because geometry() is given in the parent's
        // coordinates. The input editor is a child of its frame instead and starts at 0, 0.
        PortNameEdit *editor = openNameEditor(button->parentWidget(), button->geometry(), m_config.outputs[p].name);
        QFont font = editor->font();
        font.setPointSize(8);
        editor->setFont(font);
        connect(editor, &QLineEdit::returnPressed, this, &MainWindow::slotEditOutputPortNameOk);
        return;
    }
}

void MainWindow::slotEditPortNameOk()
{
    if (!m_nameEditor || !Kl9::isPort(m_editPortIndex))
        return;
    const EditScope edit(this, tr("Rename Input Port"));
    InputPortView &view = m_inputPorts[m_editPortIndex];
    m_config.inputs[m_editPortIndex].name = sanitizedPortName(m_nameEditor->text());
    // Placing the label again rebuilds its text and its tag's.
    placeInputLabel(m_editPortIndex, view.placement);
    // slotEditPortNameFinish asks for the deletion as well; Qt still deletes the object only once.
    m_nameEditor->deleteLater();
}

void MainWindow::slotEditOutputPortNameOk()
{
    if (!m_nameEditor || !Kl9::isPort(m_editPortIndex))
        return;
    const EditScope edit(this, tr("Rename Output Port"));
    // The name goes into the model first, and the button texts are updated after it.
    m_config.outputs[m_editPortIndex].name = sanitizedPortName(m_nameEditor->text());
    updateOutputPortButtonTexts();
    m_nameEditor->deleteLater();
}

void MainWindow::slotEditPortNameFinish()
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
