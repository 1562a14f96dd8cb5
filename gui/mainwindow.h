// The tool's only top-level window: the shell that builds the form, owns the
// parts and wires them. The tool bar row stays on top, the board below it at
// its design size (one scroll area, used only when the screen is lower than
// the board), and the monitor takes the rest of the height: it gives up
// lines first, down to four, and takes every line a taller window has room
// for.
#pragma once

#include <QIcon>
#include <QMainWindow>
#include <QPointer>

class Board;
class BoardEditor;
class ChannelOptions;
class ConnectionBar;
class EditHistory;
class FormStatusBar;
class MonitorPanel;
class MonitorTools;
class QFrame;
class QMenu;
class QScrollArea;
class RouterSession;
class RulesTransfer;
class ServiceController;
class StatusArea;
class SurveyController;
struct ToolSettings;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // scaleFactor <= 0 takes the screen's: logical dots per inch / 96.
    explicit MainWindow(QWidget *parent = nullptr, double scaleFactor = 0);
    ~MainWindow() override;

    double displayScaleFactor() const { return m_scale; }
    // What the tool keeps between runs.
    void applySettings(const ToolSettings &settings);
    ToolSettings settings() const;
    // The window heights with the monitor at its design size and with the
    // collapsed strip.
    int tallPreset() const { return m_tallPreset; }
    int shortPreset() const { return m_shortPreset; }

    // The parts.
    RouterSession *session() const { return m_session; }
    Board *board() const { return m_board; }
    EditHistory *history() const { return m_history; }
    ConnectionBar *connectionBar() const { return m_connectionBar; }
    RulesTransfer *rulesTransfer() const { return m_rulesTransfer; }
    MonitorPanel *monitor() const { return m_monitor; }
    MonitorTools *monitorTools() const { return m_monitorTools; }
    SurveyController *survey() const { return m_survey; }
    ServiceController *service() const { return m_service; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    void buildParts();
    void wireParts();
    void scaleToScreen();
    // The tallest window the screen shows whole: what its frame leaves of
    // the available height.
    int heightOnScreen() const;
    void fitToScreen();
    void fitMonitor();
    void setStatusHeight(int height);
    void collapseMonitor();
    void expandMonitor();
    void toggleSpeedColumn();
    void showHelp();

    double m_scale;
    QString m_baseTitle;
    RouterSession *m_session = nullptr;

    // The form
    QWidget *m_toolBarRow = nullptr;
    QFrame *m_toolBar = nullptr;
    QScrollArea *m_boardArea = nullptr;
    QWidget *m_boardWidget = nullptr;
    FormStatusBar *m_statusBar = nullptr;
    StatusArea *m_status = nullptr;

    // The parts
    Board *m_board = nullptr;
    EditHistory *m_history = nullptr;
    BoardEditor *m_editor = nullptr;
    ChannelOptions *m_options = nullptr;
    ConnectionBar *m_connectionBar = nullptr;
    RulesTransfer *m_rulesTransfer = nullptr;
    MonitorPanel *m_monitor = nullptr;
    MonitorTools *m_monitorTools = nullptr;
    SurveyController *m_survey = nullptr;
    ServiceController *m_service = nullptr;
    QPointer<QMenu> m_boardMenu;
    QPointer<QWidget> m_helpWindow;

    // Sizes: the presets; the monitor's least and most; the status area's
    // at start-up and before the last collapse; the window's height to
    // keep, before the last collapse and after it.
    int m_tallPreset = 0;
    int m_shortPreset = 0;
    int m_fewestLinesHeight = 0;
    int m_mostLinesHeight = 0;
    QSize m_statusStartSize;
    QSize m_statusSizeBeforeSmall;
    int m_wantedHeight = 0;
    int m_placedHeight = 0; // as placed before it was shown
    int m_heightBeforeSmall = 0; // 0 when not collapsed
    int m_collapsedHeight = 0;
    bool m_fitted = false;
    bool m_speedColumn = false;
    int m_startWidth = 0;
    const QIcon m_narrowIcon{QStringLiteral(":/icons/arrow_left.png")};
    const QIcon m_widenIcon{QStringLiteral(":/icons/arrow_right.png")};
};
