// The monitor's context menu and keys: copying the shown lines with or
// without their times, timestamps, the lines' filter, the Decoded view,
// recording every line of the view to log files (its dialog: the file, the
// lines' form, a new file every hour or at a size) and counting it by talker
// and sentence, and sharing them with other programs over TCP and UDP (its
// dialog: where). Recording, counting and sharing take every received line
// of the view, also while the monitor is paused and beyond the lines it shows.
#pragma once

#include "model/trafficrecorder.h"
#include "model/trafficserver.h"
#include "model/trafficstats.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class DecodedView;
class MonitorPanel;
class QAction;
class QMenu;
class QWidget;
class RecordDialog;
class RouterSession;
class ShareDialog;
class StatusArea;
class TrafficStatsDialog;

class MonitorTools : public QObject
{
    Q_OBJECT

public:
    // The keys act on window; dialogs are scaled by scale.
    MonitorTools(MonitorPanel *monitor, RouterSession *session, StatusArea *status, QWidget *window, double scale);

    // Record to File... with the name and options chosen; the recording
    // ends with the connection, on stopRecording(), at the first failed
    // write or once its file is gone, with a message for a failure.
    void recordTo(const QString &fileName, const RecordingOptions &options = {});
    void stopRecording();
    // The Record to File dialog while it is open.
    RecordDialog *recordDialog() const;
    const TrafficRecorder &recorder() const { return m_recorder; }
    // Share Traffic... with the target chosen, until the connection ends or
    // stopSharing(); a bind that fails is told in a message.
    void shareTo(const ShareTarget &target);
    void stopSharing();
    // The Share Traffic dialog while it is open.
    ShareDialog *shareDialog() const;
    const TrafficServer &server() const { return m_server; }
    // The dialog's last choices, kept in the settings.
    ShareTarget shareTarget() const { return m_shareTarget; }
    void setShareTarget(const ShareTarget &target) { m_shareTarget = target; }
    TrafficStatsDialog *statisticsDialog() const;
    void showStatistics();
    void copy();
    DecodedView *decodedView() const { return m_decoded; }

private:
    void chooseRecording();
    void take(const QString &line);
    void failRecording();
    void showRecording();
    void restartStatistics();
    void chooseSharing();
    void showSharing();

    MonitorPanel *m_monitor;
    RouterSession *m_session;
    StatusArea *m_status;
    QWidget *m_window;
    double m_scale;
    QMenu *m_menu;
    QAction *m_recordAction = nullptr;
    QAction *m_copyTimesAction = nullptr;
    QAction *m_shareAction = nullptr;
    DecodedView *m_decoded;
    TrafficRecorder m_recorder;
    RecordingOptions m_recordingOptions; // the dialog's last choices
    QPointer<RecordDialog> m_recordDialog;
    TrafficStats m_stats;
    QElapsedTimer m_clock; // the statistics' milliseconds
    QPointer<TrafficStatsDialog> m_statsDialog;
    QTimer m_recordingTimer;
    TrafficServer m_server;
    ShareTarget m_shareTarget = ShareTarget::firstChoice();
    QPointer<ShareDialog> m_shareDialog;
};
