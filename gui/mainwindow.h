// The tool's only top-level window: the tool bar row, the routing board and
// the status bar, and the connection workflow that drives the link engine.
#pragma once

#include "model/configreceiver.h"
#include "model/firmwaretransfer.h"
#include "model/inputsurvey.h"
#include "protocol/krsentences.h"
#include "model/routerconfig.h"
#include "model/toolsettings.h"
#include "model/trafficrecorder.h"
#include "model/trafficstats.h"
#include "model/viewcode.h"

#include <QColor>
#include <QElapsedTimer>
#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <array>
#include <optional>

class DragFrame;
class NmeaSerialPort;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QMessageBox;
class QAction;
class QUndoStack;
class QMenu;
class QScreen;
class QDialog;
class BoardEdit;
class QScrollArea;
class FilterDialog;
class WaitSaveDialog;
class RightClickButton;
class NoWheelComboBox;
class PortNameEdit;
class FormStatusBar;
class QProgressDialog;
class EnterPasswordDialog;
class AisTestDialog;
class ServiceDialog;
class StatusArea;
class LoadMark;
class SurveyDialog;
class TrafficStatsDialog;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // scaleFactor <= 0 takes the screen's: logical dots per inch / 96.
    explicit MainWindow(QWidget *parent = nullptr, double scaleFactor = 0);
    ~MainWindow() override;

    double displayScaleFactor() const { return m_scale; }
    bool isConnected() const { return m_connected; }
    uchar viewedCode() const { return m_viewCode.byte(); }
    bool isPlaying() const { return m_playing; }
    // Monitor lines waiting for the next tick.
    int pendingMonitorLines() const { return int(m_pendingLines.size()); }
    NmeaSerialPort *linkEngine() const { return m_link; }
    const RouterConfig &configuration() const { return m_config; }
    uchar currentPort() const { return m_currentOutputPort; }
    // The name of the port chosen in the port list, as PortList names it.
    QString selectedPort() const;
    // Lists the ports anew and chooses name, or the first when it is gone.
    void selectPort(const QString &name);

    // mainwindow_settings.cpp: what the tool keeps between runs
    void applySettings(const ToolSettings &settings);
    ToolSettings settings() const;
    uchar inputPlacement(int port) const { return Kl9::isPort(port) ? m_inputPorts[port].placement : 0; }
    // The window heights with the full monitor and with the collapsed strip.
    int tallPreset() const { return m_tallPresetHeight; }
    int shortPreset() const { return m_shortPresetHeight; }

    // Redraws the board from the model: the selected output port, the input
    // labels, the output port names and the twelve channels.
    void refreshBoard();
    // Marks the port or channel whose traffic is viewed.
    void applyViewStyling(ViewCode code);

    // Command builders over the model; each returns a finished sentence.
    QString buildRulSentence(int port, bool upload) const;
    QString buildFltSentence(int port, uchar first, bool upload) const;
    QString buildHdcSentence(int port, bool upload) const;
    QString buildSpdSentence(uchar port, uint baud) const;
    QString buildFlsSentence(uchar first) const;
    QString buildPnmSentence(bool output, uchar first) const;
    QString buildVvwSentence(uchar high, uchar low) const;

public slots:
    void slotRescanPorts();
    void slotConnectPort();
    void slotProgress(int value);

    void slotErrorOpenPort();
    void slotConnectBusy();
    void slotTimeOutConnectPort();
    void slotConnectEstablish(uchar port);
    void slotKRSendDisconnect();
    void slotKRVersion(uint msb, uint lsb);
    void slotKRMode(QString mode);
    void slotKRErrorsCode(uint kr_error_code, uint kr_error_fault);
    void slotCRSError();
    void slotKRLockStatus(bool locked, uchar code);

    // Monitor and status area
    void slotNMEAReceive(QString str);
    void slotKRPortView(uchar port);
    void slotStringTimer();
    void slotPlayNMEA();
    void slotUsedFlashBank(uint uFlash);
    void slotButSmallStatus();
    void slotButBigStatus();
    void slotButViewSpeed();

    // The monitor's context menu (mainwindow_record.cpp)
    void slotCopyMonitor();
    void slotClearMonitor();
    void slotShowTimestamps(bool on);
    void slotRecordToFile();
    void slotShowStatistics();

    // Configuration download
    void slotKRNewRule(uchar port, int channel, uchar rules, uchar flags);
    void slotKRNewFilterMask(uchar port, int channel, uint filter_mask);
    void slotKRNewHdr(uchar port, int channel, QString hdr);
    void slotKRNewFilterStr(uchar index, QString flt);
    void slotKRNewPortSpeed(uchar port, uint spd);
    void slotKRNewPortName(bool b_type, uchar port, QString port_name);
    void slotKRUpdateKRData();

    void slotPortSpeedChanged(QString str);

    // Routing editor
    void slotPressEvent(DragFrame *dframe);
    void slotEnterEvent(DragFrame *dframe);
    void slotDropEvent(DragFrame *dframe);
    void slotReleaseEvent(DragFrame *dframe);
    void slotInputPortEditName(DragFrame *dframe);
    void slotOutputPortButttonClicked();
    void slotOutputPortButtonRightClicked();
    void slotChannelButtonClicked();
    void slotReturnInputPorts();
    void slotEditPortNameFinish();
    void slotEditPortNameOk();
    void slotEditOutputPortNameOk();

    // Upload and save to the router's memory
    void uploadRules();
    void slotSaveToEeprom();
    void slotKRSaveToEepromOk();
    void slotKRSaveToEepromError();

    // Channel options
    void slotFilterCheckChanged(bool state);
    void slotFilterSetClicked();
    void slotCrsCheckChanged(bool state);
    void slotHdrCheckChanged(bool state);
    void slotHdrSetClicked();
    void slotSmartClicked();
    void slotRequestFilterList(uint mask);

    // Rules file
    void slotSaveToFile();
    void slotLoadFromFile();

    // Service dialog, lock and mode
    void slotServiceClicked();
    void slotRequestStatusErrors(uint port);
    void slotClearStatusErrors();
    void slotSendLockPassword(QString password);
    void slotSendUnlockPassword(QString password);
    void slotSendRemovePassword();
    void slotKRViewPassword();
    void slotSendMode(QString mode);
    void slotLockClicked();

    // Shortcuts and help
    void slotShortcutRescan();
    void slotShortcutConnect();
    void slotShowHelp();

    // Firmware update
    void slotStartFirmwareUpdate();
    void slotFirmwareOk();
    void slotFirmwareFailed(const QString &message);
    void slotCancelFirmwareUpdate();

public:
    // The open service dialog, the running transfer's progress and packet.
    ServiceDialog *serviceDialog() const;
    AisTestDialog *aisTestDialog() const;
    QProgressDialog *firmwareProgressDialog() const;
    int firmwarePacketNumber() const { return m_firmwareTransfer.packetNumber(); }

    // Record to File... with the name chosen; the recording ends with the
    // connection, on stopRecording() or at the first failed write.
    void recordTo(const QString &fileName);
    void stopRecording();
    const TrafficRecorder &trafficRecorder() const { return m_recorder; }
    TrafficStatsDialog *statisticsDialog() const;

    // mainwindow_survey.cpp: the input survey, the output load marks and
    // the sentences the filter dialog offers from the last survey.
    SurveyDialog *surveyDialog() const;
    // Null before the first survey that got through a port.
    const SurveyResult *lastSurveyResult() const { return m_lastSurvey ? &*m_lastSurvey : nullptr; }
public slots:
    void slotSurveyInputs();

private:
    void setUpSurvey();
    void startSurvey(int msPerPort);
    void surveyFinished();
    // At teardown: the survey stops, its window closes, and the user is told.
    void closeSurvey();
    void updateLoadMarks();
    void offerSeenSentences(FilterDialog &dialog, const ChannelRule &rule) const;
    QAction *m_surveyAction = nullptr;
    QPointer<SurveyDialog> m_surveyDlg;
    QPointer<InputSurvey> m_survey;
    std::optional<SurveyResult> m_lastSurvey;
    std::array<LoadMark *, Kl9::PortCount> m_loadMarks{};

private:
    // mainwindow.cpp: the form and its scaling
    void buildToolBar(QWidget *central);
    void buildStatusLabels(QWidget *central);
    void buildStatusBar();
    void scaleToScreen();
    // The tallest window the screen shows whole, below its title bar.
    int heightOnScreen(const QScreen *screen) const;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

    // mainwindow_board.cpp: the routing board
    void buildOutputPorts(QWidget *central);
    void buildChannels(QWidget *central);
    void buildInputPorts(QWidget *central);
    void refreshChannel(int channel);
    void refreshAllChannels();
    void SetSmartButtonColor(uchar channel, bool b_enable);
    void highlightOutputPort(int port, bool on);
    void updateOutputPortButtonTexts();
    void placeInputLabels();
    void placeInputLabel(int port, uchar code);
    QString inputLabelText(int port) const;
    DragFrame *frameOfCode(uchar code) const;

    // mainwindow_editor.cpp: the routing editor
    void connectEditor();
    uchar frameCode(const DragFrame *frame) const;
    uchar *slotField(uchar code);
    void queueRules();
    void queueView(ViewCode code);
    PortNameEdit *openNameEditor(QWidget *parent, const QRect &geometry, const QString &name);

    // mainwindow_options.cpp: filter, CRS, HDR and smart function of a channel
    void connectOptions();
    bool runHeaderDialog(int channel);
    void queueFilterMasks(int port, bool firstHalf, bool secondHalf);

public:
    // mainwindow_rulesfile.cpp: the rules file under a name already chosen
    void saveRulesTo(const QString &fileName);
    void loadRulesFrom(const QString &fileName);

private:
    // A message box in the shared pointer, run modally and deleted; NoButton
    // when a teardown deleted it first.
    int runMessageBox(int icon, const QString &title, const QString &text, int buttons,
                      const QString &informative = QString());

    // mainwindow_undo.cpp: the board's edit history and the rules the
    // router has stored. An EditScope around a user's edit of the board
    // records it as one step when the model changed.
    friend class BoardEdit;
    struct EditScope {
        EditScope(MainWindow *window, const QString &text);
        ~EditScope();
        EditScope(const EditScope &) = delete;
        EditScope &operator=(const EditScope &) = delete;
        MainWindow *window;
        QString text;
        RouterConfig before;
        int generation;
    };
    void setUpEditHistory();
    void recordEdit(const EditScope &edit);
    void replayEdit(const RouterConfig &from, const RouterConfig &to);
    // The speed selectors of the ports whose speed differs in old, set to
    // the model's without a command to the router.
    void showSpeedsChangedFrom(const RouterConfig &old);
    // A new model from the router or a file: earlier steps no longer apply.
    void clearEditHistory();
    // What the router has stored, as far as the tool knows; nothing while
    // not connected.
    void setStoredRules(const std::optional<RouterConfig> &rules);
    bool hasUnstoredChanges() const;
    // A link lost while an upload was on its way, or before the store's
    // answer: the router may run part of those rules until it is
    // disconnected or restarted.
    bool routerMayRunPartialRules() const;
    void offerStoredRulesBack();
    void updateStoredMark();
    // A line for the disconnect question; empty when nothing is unstored.
    QString unstoredChangesText() const;

    // mainwindow_actions.cpp: shortcuts, the board's context menu, help
    void setUpActions();
    // mainwindow_tooltips.cpp
    void setToolTips();
    QString outputPortToolTip(int port) const;
    QMenu *boardMenu();
    static QString helpText();

    // mainwindow_connection.cpp
    void connectPortSignals();
    void resetConnection();
    void closeProgress();
    void endConnection(const QString &reason = QString(), const QString &informative = QString());
    void returnToIdle();
    bool fromCurrentLink() const;
    void showCrsErrors();

    // mainwindow_download.cpp: the rules download, asked again while it
    // comes incomplete; the board as it was when the last attempt fails.
    void startDownload();
    void requestDownload();
    void finishDownload();
    void abandonDownload();

    // mainwindow_service.cpp
    void wireServiceDialog();
    void closeServiceDialog();
    void runAisTest();
    void closeAisTest();
    void sendTextCommand(KR::Sentence sentence, const QString &text);

    // mainwindow_firmware.cpp
    void stopFirmwareUpdate();

    // mainwindow_monitor.cpp
    void connectMonitor();
    void setPlaying(bool on);
    // A line without its line end, or a caption.
    void addMonitorLine(const QString &line);
    void setStatusHeight(int height);
    void showComPortWarning(const QString &text, const QString &informative = QString());

    // mainwindow_record.cpp: copying, recording and counting the traffic
    void setUpMonitorMenu();
    // Every line of the view, shown or not.
    void takeTrafficLine(const QString &line);
    void restartViewStatistics();
    void showRecording();

    double m_scale = 1.0;

    // Tool bar row
    QFrame *m_frame = nullptr;
    QLabel *m_labelComPort = nullptr;
    NoWheelComboBox *m_comboBoxConnectPort = nullptr;
    RightClickButton *m_pushButtonRescanPorts = nullptr;
    RightClickButton *m_pushButtonConnect = nullptr;
    RightClickButton *m_pushButtonSaveEeprom = nullptr;
    RightClickButton *m_pushButtonSaveFile = nullptr;
    RightClickButton *m_pushButtonLoadFile = nullptr;
    RightClickButton *m_pushButtonService = nullptr;

    // Router status labels
    QFrame *m_frameOutputPorts12 = nullptr;
    QLabel *m_label3 = nullptr;
    QLabel *m_labelKr40Status = nullptr;
    QLabel *m_labelKr40Port = nullptr;
    QLabel *m_labelFirmwareVersion = nullptr;
    QLabel *m_labelFirmwareMode = nullptr;
    QLabel *m_labelKr40Errors = nullptr;
    QLabel *m_labelKr40FlashPage = nullptr;

    FormStatusBar *m_statusBarWidget = nullptr;
    StatusArea *m_status = nullptr;

    // The routing board
    struct OutputPortRow {
        QFrame *frame = nullptr;
        RightClickButton *button = nullptr;
        NoWheelComboBox *speed = nullptr;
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
    // Where an input port's label stands for the current output port: its
    // placement code, the set and the channel or port number.
    static constexpr uchar MainSet = 0x10;    // | c: the Main slot of channel c
    static constexpr uchar ReserveSet = 0x20; // | c: the Reserve slot of channel c
    static constexpr uchar PanelSet = 0x30;   // | k: the home of input port k
    static constexpr uchar setOf(uchar code) { return code & 0xF0; }
    static constexpr int numberOf(uchar code) { return code & 0x0F; }
    static constexpr bool isSlot(uchar code) { return setOf(code) == MainSet || setOf(code) == ReserveSet; }
    // The widgets of an input port and its placement code.
    struct InputPortView {
        DragFrame *panel = nullptr;
        QLabel *nameLabel = nullptr;
        QLabel *tagLabel = nullptr;
        QLabel *speedLabel = nullptr;
        uchar placement = 0;
    };
    std::array<OutputPortRow, Kl9::PortCount> m_outputRows;
    std::array<ChannelRow, Kl9::ChannelCount> m_channelRows;
    std::array<InputPortView, Kl9::PortCount> m_inputPorts;
    template<typename W>
    int senderChannel(W *ChannelRow::*control) const;
    QColor m_outputFrameColor;
    QScrollArea *m_scrollAreaOutputPorts = nullptr;
    QScrollArea *m_scrollAreaInputChannels = nullptr;
    QScrollArea *m_scrollAreaInputPorts = nullptr;
    QFrame *m_frameOutputPorts = nullptr;
    QFrame *m_frameInputChannelsTabl = nullptr;
    QFrame *m_inputPortsContainer = nullptr;
    QLabel *m_labelCurChOut = nullptr;
    QPushButton *m_pushButtonReturnInput = nullptr;
    std::array<QRect, 3> m_scrollAreaStartGeometry;
    int m_tallPresetHeight = 0;
    int m_shortPresetHeight = 0;

    // The model
    QString m_baseTitle;
    RouterConfig m_config;
    uchar m_currentOutputPort = 0;
    QByteArray m_firmwareImage;

    // Routing editor state
    DragFrame *m_dragSource = nullptr;
    uchar m_editPortIndex = 0;
    QPointer<PortNameEdit> m_nameEditor;
    QPointer<WaitSaveDialog> m_waitSaveDialog;
    QPointer<FilterDialog> m_filterDialog;

    // Edit history and stored rules
    QUndoStack *m_undoStack = nullptr;
    QAction *m_undoAction = nullptr;
    QAction *m_redoAction = nullptr;
    QAction *m_loadAction = nullptr;
    QAction *m_saveAction = nullptr;
    QAction *m_rescanAction = nullptr;
    QAction *m_connectAction = nullptr;
    QAction *m_helpAction = nullptr;
    QPointer<QMenu> m_contextMenu;
    QPointer<QDialog> m_helpWindow;
    bool m_editsPaused = false;
    int m_editGeneration = 0;
    std::optional<RouterConfig> m_storedRules;
    RouterConfig m_storingRules; // sent with the last store request

    // The rules download
    DownloadTally m_downloadTally;
    RouterConfig m_boardBeforeDownload;
    int m_downloadAttempt = 0; // 0: no download under way
    QTimer m_downloadTimer;    // a download whose end is lost
    QString m_downloadFailure; // told once the disconnect it asked for is out

    // An upload cut off: when its last sentence goes out, and when the
    // router was last heard, on linkClock; the port it happened on, until
    // the next connection to it; whether that connection's rules are
    // unsure, the user having kept them.
    QElapsedTimer m_linkClock;
    qint64 m_uploadOutAtMs = -1;
    qint64 m_routerHeardAtMs = -1;
    QString m_partialRulesPort;
    bool m_rulesUnsure = false;
    bool m_reconnectAfterDisconnect = false;

    // Connection state
    NmeaSerialPort *m_link = nullptr;
    bool m_connected = false;
    QPointer<QProgressDialog> m_connectProgress;
    QPointer<QMessageBox> m_messageBox;
    bool m_versionKnown = false;
    uint m_firmwareMajor = 0;
    uint m_firmwareMinor = 0;
    bool m_modeKnown = false;
    QString m_modeText;
    bool m_routerLocked = false;
    uchar m_lockCode = 0;

    // Service functions: the dialog and its wiring while it is open, the
    // unlock dialog of the lock indicator, the firmware transfer.
    QPointer<ServiceDialog> m_serviceDlg;
    QList<QMetaObject::Connection> m_serviceConnections;
    QPointer<EnterPasswordDialog> m_unlockDialog;
    QPointer<AisTestDialog> m_aisTestDlg;
    QList<QMetaObject::Connection> m_aisConnections;
    FirmwareTransfer m_firmwareTransfer;
    QPointer<QProgressDialog> m_firmwareProgress;
    QList<QMetaObject::Connection> m_firmwareConnections;

    // Monitor state
    ViewCode m_viewCode;
    bool m_playing = true;
    // Made once: every new QIcon leaves pixmaps of its own in the pixmap cache.
    const QIcon m_playIcon{QStringLiteral(":/icons/player_play.png")};
    const QIcon m_pauseIcon{QStringLiteral(":/icons/player_pause.png")};
    const QIcon m_narrowIcon{QStringLiteral(":/icons/arrow_left.png")};
    const QIcon m_widenIcon{QStringLiteral(":/icons/arrow_right.png")};
    QTimer m_monitorTimer;
    struct MonitorLine {
        QString text;
        qint64 receivedMs; // since the epoch
    };
    QList<MonitorLine> m_pendingLines;
    int m_crsErrorCount = 0;
    TrafficRecorder m_recorder;
    TrafficStats m_viewStats;
    QElapsedTimer m_trafficClock; // the statistics' milliseconds
    QPointer<TrafficStatsDialog> m_statsDialog;
    QMenu *m_monitorContextMenu = nullptr;
    QAction *m_timestampsAction = nullptr;
    QAction *m_recordAction = nullptr;
    QTimer m_recordingTimer;

    // Status area sizes: the widget's at start-up and before the last
    // collapse; the widths the speed column widens.
    QSize m_statusStartSize;
    QSize m_statusSizeBeforeSmall;
    int m_heightBeforeSmall = 0; // the window's, 0 when not collapsed
    int m_collapsedHeight = 0;
    bool m_speedView = false;
    int m_windowStartWidth = 0;
    struct StartWidth {
        QWidget *widget;
        int width;
    };
    QList<StartWidth> m_speedViewWidths;
    QLabel *m_labelInputPorts = nullptr;
};
