// The routing board: output ports on the left, the twelve channels of the
// selected output port in the middle, input ports on the right, and the
// router's status labels below the output ports. It holds the rules the tool
// shows, edits, sends and saves, and shows them: each control as the model
// has it, the colours of the viewed traffic, the load marks of a survey.
// Editing is BoardEditor's and ChannelOptions' part.
#pragma once

#include "model/routerconfig.h"
#include "model/viewcode.h"

#include <QColor>
#include <QObject>

#include <array>

class DragFrame;
class LoadMark;
class NoWheelComboBox;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class RightClickButton;

class Board : public QObject
{
    Q_OBJECT

public:
    // The board's design size at 96 dots per inch, below the tool bar row.
    static constexpr int DesignWidth = 853;
    static constexpr int DesignHeight = 558;

    // Where an input port's label stands for the current output port: its
    // placement code, the set and the channel or port number.
    static constexpr uchar MainSet = 0x10;    // | c: the Main slot of channel c
    static constexpr uchar ReserveSet = 0x20; // | c: the Reserve slot of channel c
    static constexpr uchar PanelSet = 0x30;   // | k: the home of input port k
    static constexpr uchar setOf(uchar code) { return code & 0xF0; }
    static constexpr int numberOf(uchar code) { return code & 0x0F; }
    static constexpr bool isSlot(uchar code) { return setOf(code) == MainSet || setOf(code) == ReserveSet; }

    struct OutputPortRow {
        QFrame *frame = nullptr;
        RightClickButton *button = nullptr;
        NoWheelComboBox *speed = nullptr;
        LoadMark *loadMark = nullptr;
    };
    struct ChannelRow {
        QPushButton *number = nullptr;
        DragFrame *mainSlot = nullptr;
        DragFrame *reserveSlot = nullptr;
        QCheckBox *filter = nullptr;
        QPushButton *filterSet = nullptr;
        QCheckBox *crs = nullptr;
        QPushButton *smart = nullptr;
        QCheckBox *hdr = nullptr;
        QLineEdit *header = nullptr;
        QPushButton *hdrSet = nullptr;
    };
    // The widgets of an input port and its placement code.
    struct InputPortView {
        DragFrame *panel = nullptr;
        QLabel *nameLabel = nullptr;
        QLabel *tagLabel = nullptr;
        QLabel *speedLabel = nullptr;
        uchar placement = 0;
    };

    // Builds the board into area, at its design geometry; the window scales
    // it with the rest of the form.
    explicit Board(QWidget *area);
    // The corner flags of the load marks, on the buttons as scaled.
    void addLoadMarks(double scale);

    RouterConfig &config() { return m_config; }
    const RouterConfig &config() const { return m_config; }
    uchar currentOutputPort() const { return m_currentOutputPort; }
    // Shows port's channels.
    void selectOutputPort(int port);

    // Redraws the board from the model: the selected output port, the input
    // labels, the output port names and the twelve channels.
    void refresh();
    void refreshChannel(int channel);
    void refreshAllChannels();
    void placeInputLabels();
    void placeInputLabel(int port, uchar code);
    void updateOutputPortButtonTexts();
    // Marks the port or channel whose traffic is viewed.
    void applyViewStyling(ViewCode code);
    ViewCode styledView() const { return m_styledView; }
    // The speed selectors and labels of the ports whose speed differs in
    // old, set to the model's without a command to the router.
    void showSpeedsChangedFrom(const RouterConfig &old);
    void showSpeedLabel(int port);
    // The line speeds beside the input ports, delta units wider.
    void showSpeedColumn(bool shown, int delta);
    // The corner flag and the tool tip of an output port; extraTip follows
    // the port's own.
    void showLoad(int port, bool overloaded, const QString &extraTip);

    uchar inputPlacement(int port) const { return Kl9::isPort(port) ? m_inputPorts[port].placement : 0; }
    uchar frameCode(const DragFrame *frame) const;
    const OutputPortRow &outputRow(int port) const { return m_outputRows[port]; }
    const ChannelRow &channelRow(int channel) const { return m_channelRows[channel]; }
    const InputPortView &inputPort(int port) const { return m_inputPorts[port]; }
    QPushButton *returnButton() const { return m_returnButton; }
    // Where the router's status labels go.
    QFrame *statusFrame() const { return m_statusFrame; }

signals:
    // After refresh(): what depends on the whole board follows.
    void refreshed();

private:
    void buildOutputPorts();
    void buildChannels();
    void buildInputPorts();
    void setToolTips();
    void setSmartButtonColor(int channel, bool enable);
    void highlightOutputPort(int port, bool on);
    QString inputLabelText(int port) const;
    static QString renameHint();
    QString outputPortToolTip(int port) const;
    DragFrame *frameOfCode(uchar code) const;

    QWidget *m_area;
    RouterConfig m_config;
    uchar m_currentOutputPort = 0;
    ViewCode m_styledView;
    std::array<OutputPortRow, Kl9::PortCount> m_outputRows;
    std::array<ChannelRow, Kl9::ChannelCount> m_channelRows;
    std::array<InputPortView, Kl9::PortCount> m_inputPorts;
    QColor m_outputFrameColor;
    QLabel *m_currentOutputLabel = nullptr;
    QPushButton *m_returnButton = nullptr;
    QFrame *m_statusFrame = nullptr;
    QFrame *m_inputPortsFrame = nullptr;
    QLabel *m_inputPortsCaption = nullptr;
};
