// One connection to the router for the window: the link engine, whether the
// handshake is done, what the router told about itself, the rules download,
// and the end of it all. Every part of the window closes what belongs to a
// connection when it ends, through ending(), so none can be forgotten:
//
//   open(port)   -> opened(link) ... connected(routerPort) -> the download:
//                   "$KRRLD" ... "$KRWBL" -> downloaded(rules), asked again
//                   while it comes incomplete; then "$KRSER", the chip
//                   identity, where the firmware tells it
//   close()      -> "$KRDCN" -> ending(reason) -> ended(reason, informative)
//
// The link's own endings (open error, busy, time-out, the device gone) end
// it with a reason.
#pragma once

#include "model/configreceiver.h"
#include "model/routerconfig.h"
#include "model/routeridentity.h"
#include "protocol/nmeaserialport.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>


class RouterSession : public QObject
{
    Q_OBJECT

public:
    explicit RouterSession(QObject *parent = nullptr);
    ~RouterSession() override;

    // Opens portName (a name of the port list) and starts the handshake;
    // nothing while a link is open.
    void open(const QString &portName);
    // Asks the router to end the connection; ended() follows once "$KRDCN"
    // is out.
    void close();
    // The router reboots: the connection ends without a disconnect nobody
    // would hear.
    void release() { end(QString()); }
    // close(), then open() on the same port once the disconnect is out: the
    // router goes back to its stored rules in between.
    void reopen();

    // A link is open, from open() to the end.
    bool isOpen() const { return m_link != nullptr; }
    // The handshake is done and the connection not yet ended.
    bool isConnected() const { return m_connected; }
    // Null while no link is open.
    NmeaSerialPort *link() const { return m_link; }
    QString portName() const { return m_portName; }
    const RouterIdentity &identity() const { return m_identity; }
    // The last end came from a port whose device is gone (missing at the
    // open, or gone while open): the port list is out of date.
    bool portGone() const { return m_portGone; }

    // Queues sentence while connected; nothing otherwise.
    void send(const QString &sentence);
    // A word for the user with the reason of the end under way (from a
    // handler of ending()).
    void noteOnEnd(const QString &text) { m_endNotes << text; }

signals:
    // The engine exists and the port is opening: connect to its signals here.
    void opened(NmeaSerialPort *link);
    void connectionProgress(int percent);
    void connected(uchar routerPort);
    void identityChanged();
    // A complete rules download; the rules the router runs and has stored.
    void downloaded(const RouterConfig &rules);
    // Still incomplete after the last attempt: the disconnect is on its way.
    void downloadFailed(const QString &text);
    // Every part closes what belongs to the connection; reason is empty for
    // a disconnect.
    void ending(const QString &reason);
    // The connection is gone; informative holds the details and the notes.
    void ended(const QString &reason, const QString &informative);

private:
    void end(const QString &reason, const QString &informative = QString());
    void openFailed();
    void timedOut();
    void startDownload();
    void requestDownload();
    void finishDownload();
    void askChipIdentity();

    NmeaSerialPort *m_link = nullptr;
    // Queued signals of an engine already torn down carry an older number.
    int m_generation = 0;
    QString m_portName;
    bool m_connected = false;
    bool m_reopen = false;
    bool m_portGone = false;
    RouterIdentity m_identity;
    bool m_chipAsked = false;
    QStringList m_endNotes;

    RouterConfig m_download;
    DownloadTally m_tally;
    int m_downloadAttempt = 0; // 0: no download under way
    QTimer m_downloadTimer;    // a download whose end is lost
};
