/*
 * Merges recorded traffic logs into one stream of sentences, each with its input and the time it
 * is due. open() reads every file as far as its first playable lines, start() sets the time they
 * count from, and due() then hands over what has come due. The log reader calls back into
 * File::line(), which queues entries on the file's deque, and fill() drives the reader until an
 * entry is there or the file ends. headDue belongs to the front of that deque, so schedule() must
 * run each time the front changes.
 */
#include "sim/replay.h"

#include "protocol/trafficlogline.h"

#include <QFileInfo>

#include <algorithm>

namespace Sim {

namespace {

// At most this many lines at once, so that a stalled loop catches up in steps.
const size_t mostAtOnce = 10000;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

void Replay::File::line(const char *data, int size)
{
    // Counted before any test, so that reported line numbers match the file even after skipped
    // lines.
    ++lineNumber;
    const TrafficLogLine::Read facts = TrafficLogLine::read(data, size);
    // Such a line leaves checkingFirst alone, so a heading or a damaged line at the top does not
    // count as the file's first line.
    if (facts.sentenceStart < 0 || facts.badTagBlock || facts.otherText) {
        owner->skip(*this);
        return;
    }
    int input = owner->m_options.input;
    // A chosen input wins over whatever the line names. Otherwise the line's word is tried first
    // and its source second.
    if (input < 0) {
        input = TrafficLogLine::inputOfWord(facts.word);
        if (input < 0)
            input = TrafficLogLine::inputOfWord(facts.source);
    }
    if (input < 0) {
        // A first line like that refuses the file (open()).
        if (checkingFirst) {
            // Kept for the message in open(). Clearing checkingFirst makes this happen once at
            // most, and later lines without an input are only skipped.
            noInputLine = lineNumber;
            noInputWord = facts.word.size() ? QString(facts.word) : QString(facts.source);
            checkingFirst = false;
        }
        owner->skip(*this);
        return;
    }
    checkingFirst = false;
    int end = size;
    while (end > facts.sentenceStart && isBlank(data[end - 1]))
        --end;
    Entry entry;
    entry.input = uchar(input);
    entry.time = facts.time;
    // As the input hears it: with its line end.
    entry.sentence = QString::fromLatin1(data + facts.sentenceStart, end - facts.sentenceStart)
        + QLatin1String("\r\n");
    entry.bytes = int(entry.sentence.size());
    read.push_back(std::move(entry));
    // Set when the line is queued, not when it plays, so the input's instruments give way from the
    // start. It stays set after the file has ended.
    owner->m_playing[size_t(input)] = true;
}

void Replay::File::tooLongLine()
{
    ++lineNumber;
    owner->skip(*this);
}

void Replay::skip(File &file)
{
    // A looped file meets the same lines in each pass, so only the first pass counts them.
    if (!file.firstPass)
        return;
    // The old count is tested, so only the first skip records its line number. The caller must
    // have advanced lineNumber already.
    if (file.skipped++ == 0)
        file.firstSkipped = file.lineNumber;
}

bool Replay::open(const ReplayOptions &options, QString *error)
{
    m_options = options;
    m_files.clear();
    m_playing.fill(false);
    for (const QString &name : options.files) {
        // Held by pointer, so a File keeps its address while the vector grows.
        auto file = std::make_unique<File>();
        file->name = name;
        file->owner = this;
        QString failure;
        if (QFileInfo(name).isDir()) {
            failure = QStringLiteral("%1 is a folder, not a traffic log").arg(name);
        } else {
            file->file.setFileName(name);
            if (!file->file.open(QIODevice::ReadOnly))
                failure = QStringLiteral("cannot open %1: %2").arg(name, file->file.errorString());
            else if (!fill(*file))
                failure = QStringLiteral("cannot read %1: %2").arg(name, file->file.errorString());
            else if (file->noInputLine > 0) {
                const QString &word = file->noInputWord;
                const QString line = QString::number(file->noInputLine);
                failure = word.isEmpty()
                    ? QStringLiteral("%1: line %2 names no input port; choose the input to play it on with "
                                     "--replay-input")
                          .arg(name, line)
                    : QStringLiteral("%1: line %2 is a recording of \"%3\", not of an input port; choose the input "
                                     "to play it on with --replay-input")
                          .arg(name, line, word);
            } else if (file->read.empty())
                failure = QStringLiteral("%1 holds no NMEA line to play").arg(name);
        }
        if (!failure.isEmpty()) {
            if (error)
                *error = failure;
            // One bad file drops them all, so isOn() is false after a failure.
            m_files.clear();
            m_playing.fill(false);
            return false;
        }
        m_files.push_back(std::move(file));
    }
    return true;
}

bool Replay::fill(File &file)
{
    // A piece may hold nothing but skipped lines, so reading goes on until something is queued.
    // The end of the file also returns true, so callers must still look at whether read is empty.
    while (file.read.empty() && !file.atEnd) {
        switch (file.reader.readPiece(file.file, file)) {
        case AisLogReader::Piece::Failed:
            return false;
        case AisLogReader::Piece::End:
            file.atEnd = true;
            break;
        case AisLogReader::Piece::More:
            break;
        }
    }
    return true;
}

void Replay::start(double seconds)
{
    for (const auto &file : m_files) {
        // With nothing played yet the gap is zero, so an untimed first line is due at exactly this
        // second.
        file->lastDue = seconds;
        schedule(*file);
    }
}

void Replay::schedule(File &file)
{
    // Set first, so that each early return below leaves the file out of due() and nextDue().
    file.headDue = NothingDue;
    if (file.ended)
        return;
    if (!fill(file)) {
        m_reports << QStringLiteral("cannot read %1 any further: %2").arg(file.name, file.file.errorString());
        file.ended = true;
        file.file.close();
        return;
    }
    if (file.read.empty()) {
        if (file.firstPass) {
            QString report = QStringLiteral("%1: %2 lines played").arg(file.name).arg(file.played);
            if (file.skipped > 0)
                report += QStringLiteral(", %1 skipped that are no traffic-log line of an input port (the first at "
                                         "line %2)")
                              .arg(file.skipped)
                              .arg(file.firstSkipped);
            m_reports << report;
        }
        file.firstPass = false;
        // A pass that played nothing ends the file even when looping, or the call to schedule()
        // below would repeat without end.
        if (!m_options.loop || file.passPlayed == 0 || !file.file.seek(0)) {
            file.ended = true;
            file.file.close();
            return;
        }
        file.reader.restart();
        file.atEnd = false;
        file.lineNumber = 0;
        file.passPlayed = 0;
        // The new pass counts its times afresh, while lastDue is kept so that it follows on from
        // the last line played.
        file.firstTime = file.lastTime = TrafficLogLine::NoTime;
        schedule(file);
        return;
    }
    const Entry &head = file.read.front();
    // A line's own time on its line, or no pause at the very start.
    const double gap = file.started ? head.bytes * 10.0 / PlainLineBaud / m_options.speed : 0;
    double due = file.lastDue + gap;
    if (head.time != TrafficLogLine::NoTime) {
        // Counted anew from a line recorded before the one before it.
        if (file.firstTime == TrafficLogLine::NoTime || head.time < file.lastTime) {
            file.firstTime = head.time;
            file.timeOrigin = due;
        }
        file.lastTime = head.time;
        // With the first time due at second 5, a line recorded 2000 ms later at speed 2 is due at
        // 5 + 2 / 2 = 6.
        due = file.timeOrigin + double(head.time - file.firstTime) / 1000.0 / m_options.speed;
    }
    // Untimed lines in between can push lastDue past a recorded time, and the order within a file
    // must hold.
    file.headDue = std::max(due, file.lastDue);
}

std::vector<RecordedLine> Replay::due(double seconds)
{
    std::vector<RecordedLine> lines;
    // Lines beyond the limit keep their due time and come with the next call.
    while (lines.size() < mostAtOnce) {
        File *next = nullptr;
        for (const auto &file : m_files) {
            // On a tie the strict comparison keeps the file that was named first.
            if (file->headDue <= seconds && (!next || file->headDue < next->headDue))
                next = file.get();
        }
        if (!next)
            break;
        Entry &head = next->read.front();
        lines.push_back({head.input, std::move(head.sentence)});
        next->read.pop_front();
        // Must be set before schedule(), which counts the next line's gap from it.
        next->lastDue = next->headDue;
        next->started = true;
        ++next->played;
        ++next->passPlayed;
        schedule(*next);
    }
    return lines;
}

double Replay::nextDue() const
{
    double next = NothingDue;
    for (const auto &file : m_files)
        next = std::min(next, file->headDue);
    return next;
}

QStringList Replay::takeReports()
{
    QStringList reports;
    reports.swap(m_reports);
    return reports;
}

} // namespace Sim
