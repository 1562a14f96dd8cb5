#include "model/trafficrecorder.h"

#include "model/trafficlog.h"

#include <QDir>

bool TrafficRecorder::start(const QString &fileName)
{
    stop();
    m_written = 0;
    m_failure.clear();
    m_file.setFileName(fileName);
    // Unbuffered: each line goes to the system at once, and nothing piles up here.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        m_failure = tr("Cannot record to %1: %2").arg(QDir::toNativeSeparators(fileName), m_file.errorString());
        return false;
    }
    return true;
}

bool TrafficRecorder::record(const QDateTime &received, ViewCode view, const QString &sentence)
{
    if (!m_file.isOpen())
        return false;
    const QByteArray line = TrafficLog::line(received, view, sentence).toUtf8() + '\n';
    if (m_file.write(line) != line.size()) {
        m_failure = tr("Recording to %1 stopped after %2 lines: %3")
                      .arg(QDir::toNativeSeparators(m_file.fileName()))
                      .arg(m_written)
                      .arg(m_file.errorString());
        stop();
        return false;
    }
    ++m_written;
    return true;
}

void TrafficRecorder::stop()
{
    m_file.close();
}
