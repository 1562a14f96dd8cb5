// The live traffic of the viewed port or channel, batched five times a
// second into the status area's list, with its caption, pause, quick filter
// and the count of lines with a wrong checksum. A line whose checksum is
// wrong is marked, with the checksum it should carry in its tool tip. While
// paused, the newest lines wait for the list and "Paused" over it counts them.
#pragma once

#include "model/linefilter.h"
#include "model/viewcode.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

class RouterSession;
class StatusArea;

class MonitorPanel : public QObject
{
    Q_OBJECT

public:
    MonitorPanel(RouterSession *session, StatusArea *status, QObject *parent = nullptr);

    ViewCode viewCode() const { return m_viewCode; }
    bool isPlaying() const { return m_playing; }
    // Lines waiting for the next tick, or for play.
    int pendingLines() const { return int(m_pending.size()); }
    void clear();
    // What the next tick would show, now.
    void showPending();
    // The lines shown from now on, and those in the list, pass the filter;
    // the view's captions always do.
    void setFilterText(const QString &text);
    void setBadChecksumsOnly(bool on);
    const LineFilter &filter() const { return m_filter; }

signals:
    // The router serves another view: the board shows it, the counts start over.
    void viewChanged(ViewCode code);
    // The connection ended: nothing is viewed.
    void viewCleared();
    // Every line of the view, shown or not, without its line end.
    void lineReceived(const QString &line);
    // Five times a second while connected, after the lines.
    void ticked();

private:
    void receive(const QString &text);
    void viewServed(uchar code);
    void togglePlaying();
    void setPlaying(bool on);
    void showPaused();
    // A line without its line end, or a caption.
    void add(const QString &line);
    void refilter();
    void countChecksumError();
    void showChecksumErrors();
    void ending();

    RouterSession *m_session;
    StatusArea *m_status;
    ViewCode m_viewCode;
    bool m_playing = true;
    // Made once: every new QIcon leaves pixmaps of its own in the pixmap cache.
    const QIcon m_playIcon{QStringLiteral(":/icons/player_play.png")};
    const QIcon m_pauseIcon{QStringLiteral(":/icons/player_pause.png")};
    QTimer m_timer;
    struct Line {
        QString text;
        qint64 receivedMs; // since the epoch
    };
    QList<Line> m_pending;
    int m_arrived = 0; // since the list last took lines; only the newest wait in m_pending
    int m_checksumErrors = 0;
    LineFilter m_filter;
};
