/*
 * Builds the routing board's widgets at fixed design positions and keeps them in step with a
 * RouterConfig that the board holds itself. The constructor lays out the output port rows, the
 * channel table and the input port panels, and later calls only change what those widgets show.
 * Changing the model repaints nothing: whoever edits it through config() then asks for the
 * matching redraw, from a single channel up to refresh(). The channel table shows one output port
 * at a time, so m_currentOutputPort decides which rules the channel rows and the input labels are
 * drawn from. An input port has one movable label, and its placement code ties that label to a
 * slot or to its home panel.
 */
#include "gui/board/board.h"

#include "widgets/dragframe.h"
#include "widgets/form.h"
#include "widgets/formcheckbox.h"
#include "widgets/loadmark.h"
#include "widgets/nowheelcombobox.h"
#include "widgets/palette.h"
#include "widgets/rightclickbutton.h"
#include "widgets/scaling.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

using Form::place;
using Form::pointFont;

namespace {

const QString blue = Palette::css(Palette::Rs422Blue);
const QString green = Palette::css(Palette::Rs232Green);
const QString orange = Palette::css(Palette::ViewOrange);

QString textColour(const QString &colour)
{
    return QStringLiteral("QLabel { color : %1; }").arg(colour);
}

// The background stands twice in the sheet, for the normal and the pressed state. One arg() call
// fills both, because it replaces every occurrence of the lowest numbered marker.
QString buttonStyle(const QString &background)
{
    return QStringLiteral("QPushButton{background-color: %1; color: white; font-size: 8pt; border-style: inset;  "
                          "border-width: 1px;}QPushButton:pressed{background-color: %1; color: white; font-size: "
                          "8pt; border-style: outset; border-width: 1px;}")
        .arg(background);
}

const QString channelButtonStyle = QStringLiteral(
    "QPushButton{background-color: white; border-style: inset; font-size: 8pt; border-width: 1px;}"
    "QPushButton:pressed{background-color: white; border-style: outset; font-size: 8pt; border-width: 1px;}");

// Both values go in with one two-argument arg() call, so neither is searched for markers of the
// other. Without whiteText the second marker becomes empty and the text keeps its default colour,
// as on the orange label of a viewed input port.
QString labelStyle(const QString &background, bool whiteText)
{
    const QString color = whiteText ? QStringLiteral(" color: white;") : QString();
    return QStringLiteral("QLabel{background-color: %1;%2 font-size: 8pt; border-style: inset;  border-width: 1px;}"
                          "QLabel:pressed{background-color: %1;%2 font-size: 8pt; border-style: outset; "
                          "border-width: 1px;}")
        .arg(background, color);
}

const QString smartOnStyle = QStringLiteral("QPushButton{background-color: %1; }QPushButton:pressed{background-color: %1; }")
                                 .arg(Palette::css(Palette::SmartAmber));
// The empty rules replace smartOnStyle entirely, which gives the button its ordinary look back.
const QString smartOffStyle = QStringLiteral("QPushButton{}QPushButton:pressed{}");

// The colour changes at a different port number on each side: outputs 0 to 7 are blue and from 8
// up green, while inputs 0 to 9 are blue and from 10 up green. Port 8 is therefore green on the
// left of the board and blue on the right.
QString outputButtonStyle(int port) { return buttonStyle(port < 8 ? blue : green); }
QString inputLabelStyle(int port) { return labelStyle(port < 10 ? blue : green, true); }

QFrame *line(QWidget *parent, QFrame::Shape shape, int x, int y, int w, int h)
{
    auto *frame = place<QFrame>(parent, QString(), x, y, w, h);
    frame->setFrameShape(shape);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

// The palette colour alone would not show on a plain child widget, which by default leaves its
// background to its parent. Filling has to be switched on as well.
void setBackground(QWidget *w, const QColor &color)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, color);
    w->setPalette(palette);
    w->setAutoFillBackground(true);
}

// Design rows below the tool bar row: the board's y is the form's less this.
constexpr int top = 47;

// The corner flag's side, in design units.
constexpr int loadMarkSide = 11;

} // namespace
// The order of the steps matters. highlightOutputPort needs the colour saved by buildOutputPorts
// and the caption label made by buildChannels, and placeInputLabels needs the panels of both the
// channels and the inputs. The channel rows are not filled from the model here: they keep the
// disabled state buildChannels gives them until a refresh or a port selection. As a child of area,
// the board is deleted with it.
Board::Board(QWidget *area)
    : QObject(area)
    , m_area(area)
{
    buildOutputPorts();
    buildChannels();
    buildInputPorts();
    m_statusFrame = place<QFrame>(m_area, QStringLiteral("frame_output_ports_12"), 4, 541 - top, 232, 55);
    placeInputLabels();
    highlightOutputPort(m_currentOutputPort, true);
    // Comes after placeInputLabels because the name labels it colours are created there. A default
    // ViewCode is passed as the starting view.
    applyViewStyling(ViewCode());
    updateOutputPortButtonTexts();
    setToolTips();
}

void Board::buildOutputPorts()
{
    auto *heading = place<QFrame>(m_area, QStringLiteral("frame_label_output_ports"), 4, 49 - top, 232, 26);
    auto *title = place<QLabel>(heading, QStringLiteral("label_output_ports"), 0, 0, 232, 26);
    title->setText(tr("OUTPUT PORTS"));
    title->setFont(pointFont(m_area->font(), 11));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(textColour(blue));

    // Where the port rows' scroll area had its contents.
    QFrame *rows = place<QFrame>(m_area, QStringLiteral("frame_output_ports"), 5, 79 - top, 233, 459);
    // The texts keep the order of Kl9::PortSpeeds, since showSpeedsChangedFrom selects an entry by
    // the index Kl9::speedIndex gives. Sorting or filtering this list would make the selectors
    // show wrong speeds.
    const QStringList speeds = [] {
        QStringList texts;
        for (quint32 speed : Kl9::PortSpeeds)
            texts << QString::number(speed);
        return texts;
    }();
    for (int k = 0; k < Kl9::PortCount; ++k) {
        OutputPortRow &row = m_outputRows[k];
        // Rows are 33 high at a pitch of 38, which leaves 5 units between them: row 3 starts at 4
        // + 38 * 3 = 118.
        row.frame = place<QFrame>(rows, QStringLiteral("frame_output_ports_%1").arg(k), 0, 4 + 38 * k, 231, 33);
        // Lets highlightOutputPort colour the row by changing nothing but its palette.
        row.frame->setAutoFillBackground(true);
        row.button = place<RightClickButton>(row.frame, QStringLiteral("pushButton_output_port_%1").arg(k), 7, 4, 93, 25);
        row.button->setFont(pointFont(m_area->font(), 8));
        row.button->setFocusPolicy(Qt::NoFocus);
        row.button->setStyleSheet(outputButtonStyle(k));
        row.speed = place<NoWheelComboBox>(row.frame, QStringLiteral("comboBox_output_port_%1").arg(k), 125, 4, 87, 25);
        row.speed->setFocusPolicy(Qt::NoFocus);
        row.speed->addItems(speeds);
        // The start entry is fixed and not read from m_config. showSpeedsChangedFrom moves only
        // the selectors whose speed differs between two models, so this entry has to agree with
        // the speed of the default model.
        row.speed->setCurrentIndex(1);
    }
    // Taken before any row is highlighted. Read later, row 0 could already be violet, and that
    // would then be restored as the normal colour.
    m_outputFrameColor = m_outputRows[0].frame->palette().color(QPalette::Window);
}

void Board::buildChannels()
{
    auto *heading = place<QFrame>(m_area, QStringLiteral("frame_input_channels_all"), 252, 58 - top, 453, 43);
    m_returnButton = place<QPushButton>(heading, QStringLiteral("pushButton_return_input"), 8, 10, 27, 27);
    m_returnButton->setText(QStringLiteral(">>"));
    m_returnButton->setFont(pointFont(m_area->font(), 6));
    m_returnButton->setFocusPolicy(Qt::NoFocus);

    // The captions are plain data, so their texts are marked with QT_TR_NOOP for the translation
    // tools and translated by tr() in the loop below. The empty one is filled by
    // highlightOutputPort.
    struct Caption {
        const char *name;
        const char *text;
        int x, y, w, h, points;
        bool bold;
    };
    const Caption captions[] = {
        {"label_input_channels", QT_TR_NOOP("INPUT CHANNELS"), 62, 0, 179, 22, 11, true},
        {"label_cur_ch_out", "", 244, 2, 185, 19, 11, true},
        {"label_channel_main", QT_TR_NOOP("Main"), 52, 21, 91, 20, 12, true},
        {"label_channel_reserve", QT_TR_NOOP("Reserve"), 152, 21, 96, 20, 12, true},
        {"label_rules", QT_TR_NOOP("Rules"), 309, 21, 99, 20, 12, true},
    };
    for (const Caption &c : captions) {
        auto *label = place<QLabel>(heading, QLatin1String(c.name), c.x, c.y, c.w, c.h);
        label->setText(tr(c.text));
        label->setFont(pointFont(m_area->font(), c.points, c.bold));
    }
    // The lookups go by object name and their results are used unchecked, so a name changed in the
    // table above must be changed here too.
    heading->findChild<QLabel *>(QStringLiteral("label_input_channels"))->setStyleSheet(textColour(orange));
    m_currentOutputLabel = heading->findChild<QLabel *>(QStringLiteral("label_cur_ch_out"));
    m_currentOutputLabel->setStyleSheet(textColour(blue));

    // Four strips that frame the channel table. They have the same violet as the highlighted
    // output port row, which ties the table to the port it belongs to.
    const struct {
        const char *name;
        int x, y, w, h;
    } borders[] = {
        {"frame_color_left", 238, 49, 12, 547},
        {"frame_color_up", 250, 49, 479, 9},
        {"frame_color_down", 238, 587, 494, 10},
        {"frame_color_right", 720, 49, 12, 547},
    };
    for (const auto &b : borders)
        setBackground(place<QFrame>(m_area, QLatin1String(b.name), b.x, b.y - top, b.w, b.h), Palette::EditViolet);

    // Where the channel rows' scroll area had its contents, as wide as it.
    QWidget *table = place<QFrame>(m_area, QStringLiteral("frame_input_channels_tabl"), 253, 103 - top, 463, 481);
    for (int k = 0; k < Kl9::ChannelCount; ++k) {
        ChannelRow &row = m_channelRows[k];
        // Channel rows repeat every 40 units. For channel 11 this is 440, so its separator at 38 +
        // 440 = 478, 3 units high, ends exactly at the table's height of 481.
        const int y = 40 * k;
        const QString n = QString::number(k);
        row.number = place<QPushButton>(table, QStringLiteral("pushButton_channel_%1").arg(k), 8, 8 + y, 27, 27);
        row.number->setText(n);
        row.mainSlot = place<DragFrame>(table, QStringLiteral("frame_channel_%1_main").arg(k), 45, 5 + y, 95, 31);
        row.reserveSlot = place<DragFrame>(table, QStringLiteral("frame_channel_%1_reserve").arg(k), 151, 5 + y, 95, 31);
        if (k == 0) {
            row.filter = place<FormCheckBox>(table, QStringLiteral("checkBox_channel_0_filter"), 254, y, 53, 20);
            row.crs = place<FormCheckBox>(table, QStringLiteral("checkBox_channel_0_crs"), 312, y, 49, 20);
            row.hdr = place<FormCheckBox>(table, QStringLiteral("checkBox_channel_0_hdr"), 372, y, 53, 20);
        } else {
            row.filter = place<QCheckBox>(table, QStringLiteral("checkBox_channel_%1_filter").arg(k), 254, y, 53, 20);
            row.crs = place<QCheckBox>(table, QStringLiteral("checkBox_channel_%1_crs").arg(k), 312, y, 49, 20);
            row.hdr = place<QCheckBox>(table, QStringLiteral("checkBox_channel_%1_hdr").arg(k), 372, y, 53, 20);
        }
        row.filter->setText(tr("Filter"));
        row.crs->setText(tr("CRS"));
        row.hdr->setText(tr("HDR"));
        row.filterSet = place<QPushButton>(table, QStringLiteral("pushButton_channel_%1_filter_set").arg(k), 256,
                                           20 + y, 49, 17);
        row.filterSet->setText(tr("Set"));
        row.smart = place<QPushButton>(table, QStringLiteral("pushButton_channel_%1_smart").arg(k), 313, 20 + y, 49, 17);
        row.smart->setText(tr("Smart"));
        row.smart->setFont(pointFont(m_area->font(), 8));
        row.header = place<QLineEdit>(table, QStringLiteral("lineEdit_channel_%1_hdr").arg(k), 374, 20 + y, 29, 17);
        // The field only displays the header. Two characters is the length of a talker, and a
        // longer text set from the model would be cut to that.
        row.header->setReadOnly(true);
        row.header->setMaxLength(2);
        row.hdrSet = place<QPushButton>(table, QStringLiteral("pushButton_channel_%1_hdr_set").arg(k), 404, 20 + y,
                                        43, 17);
        row.hdrSet->setText(tr("Set"));

        row.number->setStyleSheet(channelButtonStyle);
        // Everything but the channel number starts disabled, which is how refreshChannel leaves a
        // channel with an empty rule. Without focus, a click on these controls does not take the
        // keyboard away from another widget.
        for (QWidget *w : std::initializer_list<QWidget *>{row.number, row.filter, row.filterSet, row.crs, row.smart,
                                                           row.hdr, row.header, row.hdrSet}) {
            w->setFocusPolicy(Qt::NoFocus);
            w->setEnabled(w == row.number);
        }
        row.smart->setStyleSheet(smartOffStyle);
        line(table, QFrame::HLine, 0, 38 + y, 463, 3);
    }
    for (int x : {39, 248, 308, 367})
        line(table, QFrame::VLine, x, 0, 3, 481);
}

void Board::buildInputPorts()
{
    m_inputPortsCaption = place<QLabel>(m_area, QStringLiteral("label_input_ports"), 735, 51 - top, 115, 35);
    m_inputPortsCaption->setText(tr("   INPUT\n   PORTS"));
    m_inputPortsCaption->setFont(pointFont(m_area->font(), 9, true));
    m_inputPortsCaption->setFrameShape(QFrame::Panel);
    m_inputPortsCaption->setFrameShadow(QFrame::Raised);
    m_inputPortsCaption->setStyleSheet(textColour(orange));

    // Where the input ports' scroll area had its contents.
    m_inputPortsFrame = place<QFrame>(m_area, QStringLiteral("frame_input_ports"), 736, 91 - top, 113, 475);

    auto *hint = place<QLabel>(m_area, QStringLiteral("label_4"), 735, 567 - top, 99, 31);
    hint->setText(tr("   drag & drop\n   INPUT PORTS"));
    hint->setFont(pointFont(m_area->font(), 8, true));

    for (int k = 0; k < Kl9::PortCount; ++k) {
        InputPortView &view = m_inputPorts[k];
        const int y = 5 + 40 * k;
        // The panel has the size of a channel slot, 95 by 31, so a name label fits in either at
        // the same offset.
        view.panel = place<DragFrame>(m_inputPortsFrame, QStringLiteral("frame_input_port_%1").arg(k), 2, y - 3, 95, 31);
        // The greyed tag lies where the name label stands when it is at home. It comes into view
        // when the label is moved to a slot, and shows whose place this is.
        view.tagLabel = place<QLabel>(view.panel, QStringLiteral("label_input_port_tag_%1").arg(k), 4, 4, 88, 24);
        view.tagLabel->setText(QStringLiteral(" PORT %1").arg(k));
        view.tagLabel->setFont(pointFont(m_area->font(), 8));
        view.tagLabel->setEnabled(false);
        // 51 wide: "115200" at 8 points beside the frame and the indent a
        // framed label keeps; the speed view leaves room to its right.
        view.speedLabel = place<QLabel>(m_inputPortsFrame, QStringLiteral("label_input_port_speed_%1").arg(k), 98,
                                        y - 3, 51, 31);
        view.speedLabel->setFrameShape(QFrame::Box);
        view.speedLabel->setFrameShadow(QFrame::Raised);
        view.speedLabel->setMidLineWidth(1);
        view.speedLabel->setFont(pointFont(m_area->font(), 8));
        view.speedLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // An input port has no speed of its own here: the number comes from the output port with
        // the same index.
        view.speedLabel->setText(QString::number(m_config.outputs[k].speed));
        view.speedLabel->setEnabled(false);
        view.speedLabel->hide();
    }
}

// The reverse of frameCode: 0x23 gives the Reserve slot of channel 3. Null comes back for a code
// of no known set, such as 0, and for a number out of range, since the low four bits can hold up
// to 15. The one isPort check also guards the channel rows, so it relies on there being no fewer
// channels than ports.
DragFrame *Board::frameOfCode(uchar code) const
{
    const int k = numberOf(code);
    if (!Kl9::isPort(k))
        return nullptr;
    switch (setOf(code)) {
    case MainSet:
        return m_channelRows[k].mainSlot;
    case ReserveSet:
        return m_channelRows[k].reserveSlot;
    case PanelSet:
        return m_inputPorts[k].panel;
    default:
        return nullptr;
    }
}

// Finds a frame by comparing pointers. The result 0 means that the frame is no slot or panel of
// the board; it cannot be mistaken for a place, as the set bits of a real code are not zero.
uchar Board::frameCode(const DragFrame *frame) const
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

QString Board::inputLabelText(int port) const
{
    // The name is inserted last, so a percent sign typed in a name is not taken for a marker. Port
    // 3 reads "PORT 3" without a name and "3. GPS" with the name GPS.
    const QString &name = m_config.inputs[port].name;
    return name.isEmpty() ? QStringLiteral("PORT %1").arg(port) : QStringLiteral("%1. %2").arg(port).arg(name);
}

// Moves the one label of an input port to the place that code names and records it. An invalid
// port or a code without a frame changes nothing, so the label and its placement still agree. The
// model is not touched: a caller that moves a label for an edit has to change the rule itself.
void Board::placeInputLabel(int port, uchar code)
{
    if (!Kl9::isPort(port))
        return;
    InputPortView &view = m_inputPorts[port];
    // A port's home is its own panel frame, whatever number the code holds.
    DragFrame *frame = setOf(code) == PanelSet ? view.panel : frameOfCode(code);
    if (!frame)
        return;
    // The label is made at the first placing and reused from then on. Its style is set here only,
    // so moving it later keeps the colour applyViewStyling gave it.
    if (!view.nameLabel) {
        view.nameLabel = place<QLabel>(frame, QStringLiteral("label_input_port_%1").arg(port), 4, 4, 88, 24);
        view.nameLabel->setFrameShape(QFrame::WinPanel);
        view.nameLabel->setFrameShadow(QFrame::Raised);
        view.nameLabel->setLineWidth(1);
        view.nameLabel->setMidLineWidth(1);
        view.nameLabel->setStyleSheet(inputLabelStyle(port));
    }
    if (view.nameLabel->isVisible())
        view.nameLabel->hide();
    // Changing the parent hides a widget in Qt, which is why show() has to follow below even for a
    // label that was visible before.
    view.nameLabel->setParent(frame);
    view.nameLabel->setText(inputLabelText(port));
    // The tag at home takes the same text, so a renamed port also shows its new name there while
    // its label stands in a slot.
    view.tagLabel->setText(QLatin1Char(' ') + view.nameLabel->text());
    view.nameLabel->setFont(pointFont(m_area->font(), 8));
    view.nameLabel->setEnabled(true);
    view.nameLabel->show();
    // A home code is stored with the port's own number: placing port 5 with 0x32 records 0x35.
    // Thus inputPlacement does not report another port's panel.
    view.placement = setOf(code) == PanelSet ? uchar(PanelSet | port) : code;
}

void Board::placeInputLabels()
{
    const OutputPort &output = m_config.outputs[m_currentOutputPort];
    for (int k = 0; k < Kl9::PortCount; ++k) {
        // Home is the answer unless a rule of the current output port uses the input. The search
        // does not stop at a match, so the last channel wins, and within one channel Main goes
        // before Reserve. An input that is Reserve of channel 1 and Main of channel 4 ends with
        // 0x14.
        uchar code = uchar(PanelSet | k);
        for (int c = 0; c < Kl9::ChannelCount; ++c) {
            if (output.rules[c].mainInput == k)
                code = uchar(MainSet | c);
            else if (output.rules[c].reserveInput == k)
                code = uchar(ReserveSet | c);
        }
        placeInputLabel(k, code);
    }
}

// Draws one channel row from the rule of the current output port. setChecked emits toggled when
// the state changes but not clicked, so a handler tied to toggled would also run on a redraw.
void Board::refreshChannel(int channel)
{
    if (!Kl9::isChannel(channel) || !Kl9::isPort(m_currentOutputPort))
        return;
    const ChannelRule &rule = m_config.outputs[m_currentOutputPort].rules[channel];
    ChannelRow &row = m_channelRows[channel];
    // An empty rule has nothing to set up, so the row is cleared as well as disabled. Otherwise
    // the ticks and the header of the output port shown before would remain.
    if (rule.isEmpty()) {
        for (QWidget *w : std::initializer_list<QWidget *>{row.filter, row.filterSet, row.crs, row.hdr, row.header,
                                                           row.hdrSet, row.smart})
            w->setEnabled(false);
        row.filter->setChecked(false);
        row.crs->setChecked(false);
        row.hdr->setChecked(false);
        row.header->clear();
        row.smart->setStyleSheet(smartOffStyle);
        return;
    }
    row.filter->setEnabled(true);
    row.filter->setChecked(rule.filterEnabled);
    // The Set buttons follow their check boxes: a filter or header that is off cannot be changed
    // from this row until it is switched on.
    row.filterSet->setEnabled(rule.filterEnabled);
    row.crs->setEnabled(true);
    row.crs->setChecked(rule.checksumCheck);
    row.hdr->setEnabled(true);
    row.hdr->setChecked(rule.headerEnabled);
    row.hdrSet->setEnabled(rule.headerEnabled);
    row.header->setEnabled(rule.headerEnabled);
    // A header the rule still holds while its option is off is not shown, so the field displays
    // only a header in effect.
    if (rule.headerEnabled)
        row.header->setText(rule.header);
    else
        row.header->clear();
    row.smart->setEnabled(true);
    setSmartButtonColor(channel, true);
}

void Board::refreshAllChannels()
{
    for (int c = 0; c < Kl9::ChannelCount; ++c)
        refreshChannel(c);
}

// Leaves out the speed selectors and speed labels: after a change of the whole model,
// showSpeedsChangedFrom must be called too, with the model as it was. The signal goes out last, so
// its receivers find the board already redrawn.
void Board::refresh()
{
    highlightOutputPort(m_currentOutputPort, true);
    placeInputLabels();
    updateOutputPortButtonTexts();
    refreshAllChannels();
    emit refreshed();
}

void Board::selectOutputPort(int port)
{
    if (!Kl9::isPort(port))
        return;
    // The old row is switched off before the new one is switched on, so selecting the port already
    // shown leaves it highlighted.
    highlightOutputPort(m_currentOutputPort, false);
    highlightOutputPort(port, true);
    // Must be set before the two calls below, which read the rules of m_currentOutputPort. The
    // refreshed signal is not sent for a mere change of port.
    m_currentOutputPort = uchar(port);
    placeInputLabels();
    refreshAllChannels();
}

void Board::setSmartButtonColor(int channel, bool enable)
{
    if (!Kl9::isChannel(channel) || !Kl9::isPort(m_currentOutputPort))
        return;
    // A smartFunction of 0 means that none is chosen. With enable false the button gets its plain
    // look whatever the rule holds.
    const bool on = enable && m_config.outputs[m_currentOutputPort].rules[channel].smartFunction != 0;
    m_channelRows[channel].smart->setStyleSheet(on ? smartOnStyle : smartOffStyle);
}

// Colours one row and does not clear the others, so the caller has to switch off the row it
// leaves. The caption above the channels changes only when a row is switched on.
void Board::highlightOutputPort(int port, bool on)
{
    if (!Kl9::isPort(port))
        return;
    QFrame *frame = m_outputRows[port].frame;
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, on ? Palette::EditViolet : m_outputFrameColor);
    frame->setPalette(palette);
    if (on)
        m_currentOutputLabel->setText(tr("< OUTPUT PORT %1 >").arg(port));
}

void Board::applyViewStyling(ViewCode code)
{
    // Kept so that styledView() can tell which view the colours stand for. All buttons and labels
    // are styled anew below, which removes the previous mark without having to look up where it
    // was.
    m_styledView = code;
    const QString viewed = buttonStyle(orange);
    for (int p = 0; p < Kl9::PortCount; ++p)
        m_outputRows[p].button->setStyleSheet(code == ViewCode::outputPort(p) ? viewed : outputButtonStyle(p));
    // A channel's button, whichever output port is shown.
    for (int c = 0; c < Kl9::ChannelCount; ++c)
        m_channelRows[c].number->setStyleSheet(code.channelNumber() == c ? viewed : channelButtonStyle);
    for (int k = 0; k < Kl9::PortCount; ++k) {
        // The label does not exist before the first placeInputLabel for this port.
        if (m_inputPorts[k].nameLabel) {
            m_inputPorts[k].nameLabel->setStyleSheet(code == ViewCode::inputPort(k) ? labelStyle(orange, false)
                                                                                    : inputLabelStyle(k));
        }
    }
}

void Board::updateOutputPortButtonTexts()
{
    for (int p = 0; p < Kl9::PortCount; ++p) {
        const QString &name = m_config.outputs[p].name;
        QString text;
        if (!name.isEmpty())
            text = QStringLiteral("%1. %2").arg(p).arg(name);
        else
            text = (p < 10 ? QStringLiteral("PORT   %1") : QStringLiteral("PORT  %1")).arg(p);
        m_outputRows[p].button->setText(text);
    }
}

// Compares the model with its earlier state and touches only the ports that differ, so m_config
// must already hold the new speeds when this is called.
void Board::showSpeedsChangedFrom(const RouterConfig &old)
{
    for (int p = 0; p < Kl9::PortCount; ++p) {
        const quint32 speed = m_config.outputs[p].speed;
        if (speed == old.outputs[p].speed)
            continue;
        // setCurrentIndex emits currentIndexChanged, which listeners could not tell from a choice
        // by the user. The blocker lasts for one pass of the loop, so the selector signals again
        // afterwards.
        const QSignalBlocker blocker(m_outputRows[p].speed);
        m_outputRows[p].speed->setCurrentIndex(Kl9::speedIndex(speed));
        showSpeedLabel(p);
    }
}

void Board::showSpeedLabel(int port)
{
    if (Kl9::isPort(port))
        m_inputPorts[port].speedLabel->setText(QString::number(m_config.outputs[port].speed));
}

// The change is relative to the present width, so calls must alternate between showing and hiding
// with the same delta. With a delta of 50 a frame 113 wide grows to 163 and comes back to 113;
// showing twice in a row would add the 50 twice.
void Board::showSpeedColumn(bool shown, int delta)
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_inputPortsFrame, m_inputPortsCaption}) {
        const int width = w->width() + (shown ? delta : -delta);
        // Set before the resize because a widget cannot be made narrower than its minimum: when
        // the column is hidden, the old minimum would hold the frame at its wide size.
        w->setMinimumWidth(width);
        w->resize(width, w->height());
    }
    for (InputPortView &view : m_inputPorts) {
        view.speedLabel->setEnabled(shown);
        view.speedLabel->setVisible(shown);
    }
}

// Separate from the constructor because the marks are made at their final size and need the scale
// for it. To be called once, since each call creates a new set of marks on the buttons. Until then
// showLoad does nothing.
void Board::addLoadMarks(double scale)
{
    for (int p = 0; p < Kl9::PortCount; ++p) {
        m_outputRows[p].loadMark = new LoadMark(m_outputRows[p].button, Scaling::scaled(loadMarkSide, scale));
        m_outputRows[p].loadMark->setObjectName(QStringLiteral("loadMark_output_port_%1").arg(p));
    }
}

void Board::showLoad(int port, bool overloaded, const QString &extraTip)
{
    if (!Kl9::isPort(port) || !m_outputRows[port].loadMark)
        return;
    m_outputRows[port].loadMark->setVisible(overloaded);
    // The tip is built afresh from the port's own text each time, so the extra lines of repeated
    // calls do not pile up, and an empty extraTip brings the plain tip back.
    const QString tip = outputPortToolTip(port);
    m_outputRows[port].button->setToolTip(extraTip.isEmpty() ? tip : tip + QLatin1Char('\n') + extraTip);
}

QString Board::renameHint()
{
    return tr("Right-click to rename.");
}

// The text ends with a space because the rename hint is joined straight to it; the tips of the
// input port panels are put together in the same way.
QString Board::outputPortToolTip(int port) const
{
    return tr("Output port %1: click to show and edit its channels. ").arg(port) + renameHint();
}

void Board::setToolTips()
{
    m_returnButton->setToolTip(tr("Take every input off the shown output port"));
    const QString rename = renameHint();
    for (int k = 0; k < Kl9::PortCount; ++k) {
        m_outputRows[k].button->setToolTip(outputPortToolTip(k));
        m_outputRows[k].speed->setToolTip(tr("The line speed of output port %1").arg(k));
        m_inputPorts[k].panel->setToolTip(tr("Input port %1: drag its label onto a channel's Main or Reserve slot; "
                                             "click it to watch its traffic. ")
                                              .arg(k)
                                          + rename);
        m_inputPorts[k].speedLabel->setToolTip(tr("The line speed of port %1, as set on output port %1").arg(k));

        // One loop serves ports and channels, so it relies on Kl9::PortCount and Kl9::ChannelCount
        // being equal.
        const ChannelRow &row = m_channelRows[k];
        row.number->setToolTip(tr("Channel %1: click to watch what it passes to the output port").arg(k));
        row.mainSlot->setToolTip(tr("Main: the input port whose sentences this channel passes to the output port. "
                                    "Drop an input port's label here."));
        row.reserveSlot->setToolTip(tr("Reserve: the input port the channel takes instead when the main input "
                                       "falls silent. Drop an input port's label here."));
        row.filter->setToolTip(tr("Filter: pass only the chosen sentences (white list), or all but them (black "
                                  "list)"));
        row.filterSet->setToolTip(tr("Choose the filter's sentences and its kind"));
        row.crs->setToolTip(tr("CRS: drop the sentences whose checksum is wrong"));
        row.smart->setToolTip(tr("Smart function: the kind of instrument on the channel's inputs (GPS, HEADING, "
                                 "DEPTH, ARPA or AIS), which the router handles as such. Amber while one is on."));
        row.hdr->setToolTip(tr("HDR: replace the talker of every sentence (the two letters after $ or !) with "
                               "the header given"));
        row.header->setToolTip(tr("The talker header the sentences get"));
        row.hdrSet->setToolTip(tr("Change the talker header"));
        // A right press on a port renames it; no menu may open over its editor.
        for (QWidget *w : std::initializer_list<QWidget *>{m_outputRows[k].button, row.mainSlot, row.reserveSlot,
                                                           m_inputPorts[k].panel})
            w->setContextMenuPolicy(Qt::PreventContextMenu);
    }
}
