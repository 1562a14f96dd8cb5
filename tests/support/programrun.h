// A program the tests started, once it has ended: its exit status and what
// it wrote.
#pragma once

#include <QByteArray>
#include <QString>

class QProcess;

struct Run {
    int status = -1; // -1: it did not end normally within 20 s, and was killed
    QByteArray out;
    QString err;
};

// What process did once it ended, out being what was read of its stdout so
// far; with the event loop running, so that a simulator in this process answers.
Run finished(QProcess &process, const QByteArray &out = QByteArray());
