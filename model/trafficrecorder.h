// Records the traffic of the viewed port or channel to a log file, one
// traffic-log line each (trafficlog.h), ended by LF:
//
//   2026-12-18T21:05:01.123Z input5 $GPRMC,210501.00,A,...*6F
//
// The file is opened for appending and every line is handed to the system
// as it comes, so memory stays flat at any rate and a crash loses nothing.
// The first failed open or write stops the recording; error() says why.
#pragma once

#include "model/viewcode.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QString>

class TrafficRecorder
{
    Q_DECLARE_TR_FUNCTIONS(TrafficRecorder)

public:
    // Opens fileName for appending; false, with error(), when it cannot.
    bool start(const QString &fileName);
    // Appends one sentence as received, without its line end; false, with
    // error() and stopped, when the write failed.
    bool record(const QDateTime &received, ViewCode view, const QString &sentence);
    void stop();

    bool isRecording() const { return m_file.isOpen(); }
    QString fileName() const { return m_file.fileName(); }
    // Lines written since the last start.
    quint64 lines() const { return m_written; }
    // What it holds that the system has not taken yet.
    qint64 bufferedBytes() const { return m_file.bytesToWrite(); }
    // Why the last start or recording failed; empty when none did.
    QString error() const { return m_failure; }

private:
    QFile m_file;
    quint64 m_written = 0;
    QString m_failure;
};
