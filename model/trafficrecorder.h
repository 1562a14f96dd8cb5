// Records the traffic of the viewed port or channel to a log file, one
// traffic-log line each (trafficlog.h), ended by LF:
//
//   2026-12-18T21:05:01.123Z input5 $GPRMC,210501.00,A,...*6F
//   \s:input5,c:1766091901123*49\$GPRMC,210501.00,A,...*6F     (TagBlock)
//
// Without rotation the chosen file is opened for appending. With rotation
// every file is a new one named after the chosen name and its start time
// in UTC, "traffic.log" -> "traffic-20261218T210501Z.log" ("-2" and on
// before the extension when that name is taken), and the next file begins
// at the turn of each UTC hour or before a line that would take the file
// past the size; a line is never split between files.
//
// Each line is handed to the system whole as it comes, so memory stays flat
// at any rate and a crash loses nothing. The first failed open or write
// stops the recording, takes a cut last line back so that the file ends
// with a whole line, and error() says why: the file, the system's reason
// and what to do.
#pragma once

#include "model/trafficlog.h"
#include "model/viewcode.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QString>

struct RecordingOptions {
    enum class Rotation { Never, Hourly, AtSize };
    TrafficLog::Form form = TrafficLog::Form::TimeStamped;
    Rotation rotation = Rotation::Never;
    qint64 maxBytes = 0; // AtSize: the most a file holds
};

class TrafficRecorder
{
    Q_DECLARE_TR_FUNCTIONS(TrafficRecorder)

public:
    // Opens fileName for appending, or with rotation its first file named
    // after now; false, with error(), when it cannot.
    bool start(const QString &fileName, const RecordingOptions &options = {},
               const QDateTime &now = QDateTime::currentDateTimeUtc());
    // Appends one sentence as received, without its line end; false, with
    // error() and stopped, when the write failed.
    bool record(const QDateTime &received, ViewCode view, const QString &sentence);
    // Whether the file is still there under its name; false, with error()
    // and stopped, once it was removed or replaced (lines would go nowhere).
    bool checkFile();
    void stop();

    bool isRecording() const { return m_file.isOpen(); }
    // The file being written, or last written.
    QString fileName() const { return m_file.fileName(); }
    // Lines written since the last start, in all its files.
    quint64 lines() const { return m_written; }
    // What it holds that the system has not taken yet.
    qint64 bufferedBytes() const { return m_file.bytesToWrite(); }
    // Why the last start or recording failed; empty when none did.
    QString error() const { return m_failure; }

    // "dir/traffic.log" started at 21:05:01 UTC -> "dir/traffic-20261218T210501Z.log",
    // its second copy "dir/traffic-20261218T210501Z-2.log".
    static QString rotatedName(const QString &fileName, const QDateTime &start, int copy = 1);

private:
    bool open(const QDateTime &start);
    bool writeWhole(const QByteArray &line);
    void fail();

    QFile m_file;
    QString m_chosenName;
    RecordingOptions m_options;
    QDateTime m_fileHour; // Hourly: the UTC hour the file belongs to
    qint64 m_fileBytes = 0; // whole lines in the file
    quint64 m_written = 0;
    QString m_failure;
};
