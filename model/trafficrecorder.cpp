#include "model/trafficrecorder.h"

#include "model/trafficlog.h"

#include <QDir>

bool TrafficRecorder::start(const QString &fileName)
{
    stop();
    written = 0;
    failure.clear();
    file.setFileName(fileName);
    // Unbuffered: each line goes to the system at once, and nothing piles up here.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        failure = tr("Cannot record to %1: %2").arg(QDir::toNativeSeparators(fileName), file.errorString());
        return false;
    }
    return true;
}

bool TrafficRecorder::record(const QDateTime &received, ViewCode view, const QString &sentence)
{
    if (!file.isOpen())
        return false;
    const QByteArray line = TrafficLog::line(received, view, sentence).toUtf8() + '\n';
    if (file.write(line) != line.size()) {
        failure = tr("Recording to %1 stopped after %2 lines: %3")
                      .arg(QDir::toNativeSeparators(file.fileName()))
                      .arg(written)
                      .arg(file.errorString());
        stop();
        return false;
    }
    ++written;
    return true;
}

void TrafficRecorder::stop()
{
    file.close();
}
