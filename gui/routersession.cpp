#include "gui/routersession.h"

#include "protocol/krsentences.h"
#include "protocol/nmeaserialport.h"
#include "protocol/portlist.h"

RouterSession::RouterSession(QObject *parent)
    : QObject(parent)
{
    m_downloadTimer.setSingleShot(true);
    connect(&m_downloadTimer, &QTimer::timeout, this, &RouterSession::finishDownload);
}

RouterSession::~RouterSession()
{
    // Closing the window ends the program in any state; nothing more is sent.
    if (m_link) {
        m_link->disconnect(this);
        delete m_link;
    }
}

void RouterSession::open(const QString &portName)
{
    if (m_link)
        return;
    m_portName = portName;
    m_portGone = false;
    m_identity = RouterIdentity();
    m_endNotes.clear();
    m_link = new NmeaSerialPort;
    const int generation = ++m_generation;
    // Queued: each of these ends or starts what the link's own handler is
    // still inside of.
    const auto current = [this, generation] { return m_link && generation == m_generation; };
    connect(m_link, &NmeaSerialPort::signalErrorOpenPort, this, [this, current] {
        if (current())
            openFailed();
    }, Qt::QueuedConnection);
    connect(m_link, &NmeaSerialPort::signalKRTimeOutConnect, this, [this, current] {
        if (current())
            timedOut();
    }, Qt::QueuedConnection);
    connect(m_link, &NmeaSerialPort::signalKRBusy, this, [this, current] {
        if (current())
            end(tr("The KL-9 router is busy: another program is connected to it."),
                tr("End the other program's connection, then connect again."));
    }, Qt::QueuedConnection);
    connect(m_link, &NmeaSerialPort::signalKRConnect, this, [this, current](uchar port) {
        if (!current())
            return;
        m_connected = true;
        emit connected(port);
        startDownload();
    }, Qt::QueuedConnection);
    connect(m_link, &NmeaSerialPort::signalKRUpdateKRData, this, [this, current] {
        if (current())
            finishDownload();
    }, Qt::QueuedConnection);
    connect(m_link, &NmeaSerialPort::signalKRSendDisconnect, this, [this] { end(QString()); });
    connect(m_link, &NmeaSerialPort::signalKRConnectionProgress, this, &RouterSession::connectionProgress);
    m_chipAsked = false;
    followIdentity(*m_link, m_identity, *m_link, [this] {
        askChipIdentity();
        emit identityChanged();
    });
    receiveDownload(*m_link, m_download, m_tally, *m_link);

    emit opened(m_link);
    m_link->openPort(portName);
}

void RouterSession::close()
{
    if (m_link)
        m_link->sendCommand(KR::line(KR::Sentence::Disconnect));
}

void RouterSession::reopen()
{
    if (!m_link)
        return;
    m_reopen = true;
    close();
}

void RouterSession::send(const QString &sentence)
{
    if (m_connected && m_link)
        m_link->sendCommand(sentence);
}

void RouterSession::openFailed()
{
    QString reason = m_link->openErrorString();
    if (m_link->openErrorIsPermission())
        reason += QLatin1Char('\n') + PortList::permissionHint(m_portName);
    m_portGone = m_link->openErrorIsMissing();
    if (m_portGone)
        reason += QLatin1Char('\n') + tr("The port is no longer there (a device unplugged, or a simulator "
                                         "ended?). Rescan the ports, then choose the router's port.");
    end(tr("Could not open the port %1").arg(m_portName), reason);
}

void RouterSession::timedOut()
{
    const NmeaSerialPort::TimeoutReason why = m_link->timeoutReason();
    const QString reason = NmeaSerialPort::timeoutReasonText(why);
    if (why != NmeaSerialPort::TimeoutReason::DeviceGone) {
        end(tr("Connection timeout"), reason);
        return;
    }
    m_portGone = true;
    end(tr("The device on %1 went away (unplugged?)").arg(m_portName),
        reason + QLatin1Char('\n') + tr("Plug it in again, rescan the ports and connect."));
}

void RouterSession::end(const QString &reason, const QString &informative)
{
    if (!m_link)
        return;
    m_downloadTimer.stop();
    m_downloadAttempt = 0;
    emit ending(reason);
    NmeaSerialPort *gone = m_link;
    gone->disconnect(this);
    gone->closePort();
    m_link = nullptr;
    m_connected = false;
    // Deleted later: its own handler may be what ended the connection.
    gone->deleteLater();
    QStringList told{informative};
    told += m_endNotes;
    m_endNotes.clear();
    emit ended(reason, told.join(QStringLiteral("\n\n")).trimmed());
    if (m_reopen) {
        m_reopen = false;
        // A send tick on: a port opened again at once sets the scan's first
        // speed under the disconnect, which may still be on its way.
        QTimer::singleShot(NmeaSerialPort::SendPeriodMs, this, [this] { open(m_portName); });
    }
}

void RouterSession::startDownload()
{
    m_downloadAttempt = 1;
    requestDownload();
}

void RouterSession::requestDownload()
{
    m_tally = DownloadTally();
    m_link->sendCommand(KR::line(KR::Sentence::RulesDownload));
    // The router sends it all in well under a second; without its end, it
    // is over once the link would give up on any answer.
    m_downloadTimer.start(2 * NmeaSerialPort::ConfirmPeriodMs);
}

void RouterSession::finishDownload()
{
    m_downloadTimer.stop();
    if (!m_link)
        return;
    // A download the router sends unasked while connected counts only whole.
    if (m_downloadAttempt == 0 && (!m_connected || !m_tally.isComplete()))
        return;
    if (m_downloadAttempt > 0 && !m_tally.isComplete()) {
        if (m_downloadAttempt < DownloadAttempts) {
            ++m_downloadAttempt;
            requestDownload();
            return;
        }
        m_downloadAttempt = 0;
        emit downloadFailed(tr("After %1 downloads the router's rules still miss %2. The board shows what it "
                               "showed before, and the router goes back to its stored rules at the disconnect. "
                               "Check the cable and connect again.")
                                .arg(DownloadAttempts)
                                .arg(m_tally.missing()));
        close();
        return;
    }
    m_downloadAttempt = 0;
    // The next download starts its count afresh.
    m_tally = DownloadTally();
    if (!m_identity.versionKnown)
        m_link->sendCommand(KR::line(KR::Sentence::Version));
    askChipIdentity();
    emit downloaded(m_download);
}

void RouterSession::askChipIdentity()
{
    // Once the download is in, which it would only hold up; the survey
    // knows its router again by it.
    if (!m_connected || m_downloadAttempt != 0 || m_chipAsked || !m_identity.tellsChipId())
        return;
    m_chipAsked = true;
    m_link->sendCommand(KR::line(KR::Sentence::ChipIdentity));
}
