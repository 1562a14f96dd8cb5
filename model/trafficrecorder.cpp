/*
 * Writes traffic lines to a file and changes files by hour or size. start() keeps the chosen name
 * and options, and record() uses them to open the next file through open() when a line no longer
 * belongs in the current one. The open state of m_file is the recording state: whatever closes it
 * for good ends the recording, with the reason left in m_failure. m_fileBytes counts whole lines,
 * which lets fail() cut the file back to the last of them.
 */
#include "model/trafficrecorder.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// Keeps the date with the hour, so 21:05 today and 21:05 tomorrow count as different hours.
QDateTime hourOf(const QDateTime &time)
{
    const QDateTime utc = time.toUTC();
    return QDateTime(utc.date(), QTime(utc.time().hour(), 0), Qt::UTC);
}

// The same file system object, told by device and inode.
bool sameFile(int descriptor, const QString &fileName)
{
    // False also when either lookup fails, which is how a removed name shows.
    struct stat open = {};
    struct stat named = {};
    return ::fstat(descriptor, &open) == 0 && ::stat(QFile::encodeName(fileName).constData(), &named) == 0
        && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

} // namespace

// Just the last extension moves behind the time: "a.b.log" becomes "a.b-20261218T210501Z.log".
QString TrafficRecorder::rotatedName(const QString &fileName, const QDateTime &start, int copy)
{
    const QFileInfo info(fileName);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString number = copy > 1 ? QLatin1Char('-') + QString::number(copy) : QString();
    return info.dir().filePath(info.completeBaseName() + QLatin1Char('-')
                               + start.toUTC().toString(QStringLiteral("yyyyMMdd'T'hhmmss'Z'")) + number + suffix);
}

bool TrafficRecorder::start(const QString &fileName, const RecordingOptions &options, const QDateTime &now)
{
    stop();
    m_written = 0;
    m_failure.clear();
    m_chosenName = fileName;
    m_options = options;
    return open(now);
}

bool TrafficRecorder::open(const QDateTime &start)
{
    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered;
    QString name = m_chosenName;
    if (m_options.rotation == RecordingOptions::Rotation::Never) {
        mode |= QIODevice::Append;
    } else {
        // A new file each time: never the end of another recording.
        mode |= QIODevice::NewOnly;
        // The loop finds a free name; NewOnly still makes the open fail, rather than overwrite, if
        // another program takes that name in between.
        name = rotatedName(m_chosenName, start);
        for (int copy = 2; QFileInfo::exists(name); ++copy)
            name = rotatedName(m_chosenName, start, copy);
    }
    m_file.setFileName(name);
    // Unbuffered: each line goes to the system at once, and nothing piles up here.
    if (!m_file.open(mode)) {
        m_failure = tr("Cannot record to %1: %2. Choose another folder.")
                        .arg(QDir::toNativeSeparators(name), m_file.errorString());
        return false;
    }
    // When appending, this is the length of what was there before, so that fail() never cuts into
    // it.
    m_fileBytes = m_file.size();
    m_fileHour = hourOf(start);
    return true;
}

bool TrafficRecorder::record(const QDateTime &received, ViewCode view, const QString &sentence)
{
    if (!m_file.isOpen())
        return false;
    const QByteArray line = TrafficLog::line(received, view, sentence, m_options.form).toUtf8() + '\n';
    // With maxBytes 1000 and 960 bytes written, a line of 41 bytes goes to the next file and one
    // of 40 still fits. The test for m_fileBytes > 0 lets a line longer than maxBytes into an
    // empty file instead of opening yet another.
    const bool next = (m_options.rotation == RecordingOptions::Rotation::Hourly && hourOf(received) != m_fileHour)
        || (m_options.rotation == RecordingOptions::Rotation::AtSize && m_fileBytes > 0 && m_fileBytes + line.size() > m_options.maxBytes);
    if (next) {
        m_file.close();
        if (!open(received))
            return false;
    }
    if (!writeWhole(line)) {
        fail();
        return false;
    }
    m_fileBytes += line.size();
    ++m_written;
    return true;
}

bool TrafficRecorder::writeWhole(const QByteArray &line)
{
    // A short write is written on: it ends whole or in a failure that
    // carries the system's reason.
    for (qint64 done = 0; done < line.size();) {
        const qint64 wrote = m_file.write(line.constData() + done, line.size() - done);
        // Zero counts as a failure too; otherwise a write that makes no progress would loop for
        // ever.
        if (wrote <= 0)
            return false;
        done += wrote;
    }
    return true;
}

void TrafficRecorder::fail()
{
    // Taken before resize(), which can replace the file's error with its own.
    const QString reason = m_file.errorString();
    const bool noSpace = m_file.error() == QFileDevice::ResourceError;
    const QString name = QDir::toNativeSeparators(m_file.fileName());
    // Back to the end of the last whole line.
    const bool whole = m_file.size() == m_fileBytes || m_file.resize(m_fileBytes);
    m_failure = tr("Recording to %1 stopped after %2 lines: %3.").arg(name).arg(m_written).arg(reason);
    if (!whole)
        m_failure += QLatin1Char(' ') + tr("Its last line is cut (%1).").arg(m_file.errorString());
    m_failure += QLatin1Char(' ') + (noSpace ? tr("Free some space, or record to another folder.")
                                             : tr("Record to another folder or disk."));
    stop();
}

// record() does not call this, and on Unix writes to a removed file go on succeeding, so the
// caller has to ask from time to time.
bool TrafficRecorder::checkFile()
{
    if (!m_file.isOpen() || sameFile(m_file.handle(), m_file.fileName()))
        return true;
    m_failure = tr("Recording to %1 stopped after %2 lines: the file was removed or replaced. Record again to "
                   "start a new file.")
                    .arg(QDir::toNativeSeparators(m_file.fileName()))
                    .arg(m_written);
    stop();
    return false;
}

// Leaves the count, the failure and the file name, so they can still be asked for afterwards.
void TrafficRecorder::stop()
{
    m_file.close();
}
