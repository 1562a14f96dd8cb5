#include "ser2netrig.h"

#include <QFile>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>

namespace {

quint16 freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

// Whether the kernel lists a socket listening on port of the loopback.
bool listening(quint16 port)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    const QByteArray wanted = QByteArray("0100007F:") + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 3 && fields[1] == wanted && fields[3] == "0A")
            return true;
    }
    return false;
}

} // namespace

Ser2NetRig::~Ser2NetRig()
{
    stop();
}

bool Ser2NetRig::start(const QString &device, qint32 rawBaud)
{
    m_comPort = freePort();
    m_raw = freePort();
    const QString path = m_dir.filePath(QStringLiteral("ser2net.yaml"));
    const QByteArray config = QStringLiteral("%YAML 1.1\n---\n"
                                             "connection: &comport\n"
                                             "    accepter: telnet(rfc2217),tcp,127.0.0.1,%1\n"
                                             "    connector: serialdev,%3,4800n81,local\n"
                                             "    options:\n"
                                             "        mdns: false\n"
                                             "connection: &raw\n"
                                             "    accepter: tcp,127.0.0.1,%2\n"
                                             "    connector: serialdev,%3,%4n81,local\n"
                                             "    options:\n"
                                             "        mdns: false\n")
                                  .arg(m_comPort)
                                  .arg(m_raw)
                                  .arg(device)
                                  .arg(rawBaud)
                                  .toUtf8();
    QFile file(path);
    if (!m_dir.isValid() || !m_comPort || !m_raw || !file.open(QIODevice::WriteOnly)
        || file.write(config) != config.size() || !file.flush()) {
        qWarning("ser2net: cannot write its configuration %s", qPrintable(path));
        return false;
    }
    file.close();
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Debian puts it in /usr/sbin, which an ordinary user's PATH leaves out.
    QString program = QStandardPaths::findExecutable(QStringLiteral("ser2net"));
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(QStringLiteral("ser2net"),
                                                 {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
    m_process.start(program.isEmpty() ? QStringLiteral("ser2net") : program,
                    {QStringLiteral("-n"), QStringLiteral("-c"), path});
    if (!m_process.waitForStarted(5000)) {
        qWarning("ser2net: %s (scripts/install-deps.sh installs it)", qPrintable(m_process.errorString()));
        return false;
    }
    if (!QTest::qWaitFor([this] { return listening(m_comPort) && listening(m_raw); }, 5000)) {
        qWarning("ser2net did not listen: %s", m_process.readAll().constData());
        return false;
    }
    return true;
}

void Ser2NetRig::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished(5000);
}

QString Ser2NetRig::comPortName() const
{
    return QStringLiteral("rfc2217://127.0.0.1:%1").arg(m_comPort);
}

QString Ser2NetRig::rawName() const
{
    return QStringLiteral("tcp://127.0.0.1:%1").arg(m_raw);
}
