// Recorded traffic played on the router's inputs (kl9-sim --replay), in
// place of the instruments of those inputs, from traffic logs in any form
// the tool writes or a plain NMEA log:
//
//   2026-12-18T21:05:01.123Z input5 $GPRMC,...   on input 5, at its time
//   \s:input5,c:1766091901123*49\$GPRMC,...      the same
//   $GPRMC,...                                   on the chosen input, as a
//                                                4800-baud line carries it
//
// Every file starts at once and plays each line at its recorded time after
// the file's first line, divided by the speed; a line recorded before the
// one before it comes right after that one. A line without a time comes
// after the one before it as a 4800-baud line carries its bytes and CR LF.
// With a chosen input every line of every file plays there, whatever it
// names; without one a line that names no input port (a recording of an
// output port or a channel, or a plain line) is refused when it is a file's
// first and skipped after. Lines that are none of these forms, or longer
// than a log line, are skipped and counted.
//
// Files are read a chunk at a time as their lines come due, so memory
// stays one chunk a file however long the recording.
#pragma once

#include "ais/aislogreader.h"
#include "model/routerconfig.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <array>
#include <deque>
#include <limits>
#include <memory>
#include <vector>

namespace Sim {

struct ReplayOptions {
    QStringList files;
    int input = -1; // every line on this input port; -1: on the one each names
    double speed = 1;
    bool loop = false; // each file again from its start at its end
};

struct RecordedLine {
    uchar input = 0;
    QString sentence; // ended by CR LF, as the input hears it
};

class Replay
{
public:
    static constexpr double NothingDue = std::numeric_limits<double>::infinity();
    // The speed of a plain log's line: NMEA 0183's.
    static constexpr int PlainLineBaud = 4800;

    // Opens every file and reads it to its first line to play; false, with
    // *error saying which file and why, when one cannot be opened or read,
    // holds no line to play or begins with one that names no input port.
    bool open(const ReplayOptions &options, QString *error);
    bool isOn() const { return !m_files.empty(); }
    // Whether recorded lines take the place of the input's instruments:
    // an input a line read so far plays on.
    bool plays(uchar input) const { return input < m_playing.size() && m_playing[input]; }

    // The first line of every file is due at this many seconds.
    void start(double seconds);
    // The lines due by then, oldest first.
    std::vector<RecordedLine> due(double seconds);
    // When the next line is due; NothingDue once every file has ended.
    double nextDue() const;
    // What happened since the last call, for stderr: files played to their
    // end (the first time) with the lines skipped, files that failed.
    QStringList takeReports();

private:
    struct Entry {
        uchar input = 0;
        qint64 time = -1; // milliseconds since 1970, or none
        int bytes = 0;
        QString sentence;
    };
    struct File {
        QString name;
        QFile file;
        AisLogReader reader;
        std::deque<Entry> read; // read ahead, at most a chunk's lines
        bool atEnd = false;
        bool ended = false; // nothing more to play
        bool firstPass = true;
        quint64 lineNumber = 0;
        quint64 played = 0;
        quint64 passPlayed = 0;
        quint64 skipped = 0;
        quint64 firstSkipped = 0;
        // The first line to play when it names no input port, and its word.
        quint64 noInputLine = 0;
        QString noInputWord;
        bool checkingFirst = true;
        // The timed line the times count from, and when it was due.
        qint64 firstTime = -1;
        double timeOrigin = 0;
        qint64 lastTime = -1;
        double lastDue = 0;
        bool started = false; // a line played
        double headDue = NothingDue;

        // What the reader hands over.
        void line(const char *data, int size);
        void tooLongLine();
        Replay *owner = nullptr;
    };

    // Reads the file on until a line is there to play or it has ended;
    // false when reading failed.
    static bool fill(File &file);
    // When the file's next line is due, read on as needed.
    void schedule(File &file);
    void skip(File &file);

    ReplayOptions m_options;
    std::vector<std::unique_ptr<File>> m_files;
    std::array<bool, Kl9::PortCount> m_playing{};
    QStringList m_reports;
};

} // namespace Sim
