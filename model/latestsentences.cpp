/*
 * Keeps one row per sentence address and turns decoded sentences into display text. Each received
 * line goes through add, which finds or makes the row through a hash from address to row index and
 * stores the time since that row's previous line in a small ring. Rate, usual interval and
 * staleness are worked out from the ring when asked for. Rows are not removed singly, so the
 * stored indexes hold until clear empties both containers together.
 */
#include "model/latestsentences.h"

#include "model/trafficstats.h"

namespace {

// A position to about a centimetre, and no long tails of a division.
constexpr int ShownDigits = 9;

} // namespace

double LatestSentences::Row::perSecond() const
{
    qint64 total = 0;
    for (int i = 0; i < intervalCount; ++i)
        total += intervals[i];
    // Four intervals of 500 ms total 2000, which gives 2 lines per second. Lines that all came
    // within one millisecond total 0 and give 0 instead of a division by zero.
    return total > 0 ? intervalCount * 1000.0 / double(total) : 0.0;
}

qint64 LatestSentences::Row::usualIntervalMs() const
{
    qint64 longest = 0;
    for (int i = 0; i < intervalCount; ++i)
        longest = qMax(longest, intervals[i]);
    return intervalCount > 0 ? qMax(longest, ShortestIntervalMs) : 0;
}

LatestSentences::Validity LatestSentences::validityOf(const DecodedSentence &sentence)
{
    // The checksum comes first: damaged text may still look valid field by field.
    if (sentence.checksum() == DecodedSentence::Checksum::Bad)
        return Validity::BadChecksum;
    return sentence.isValid() ? Validity::Valid : Validity::NotValid;
}

QString LatestSentences::validityText(Validity validity)
{
    switch (validity) {
    case Validity::Valid:
        break;
    case Validity::NotValid:
        return QStringLiteral("not valid");
    case Validity::BadChecksum:
        return QStringLiteral("bad checksum");
    }
    return QStringLiteral("valid");
}

QString LatestSentences::valuesText(const DecodedSentence &sentence)
{
    QString out;
    for (int i = 0; i < sentence.count(); ++i) {
        if (sentence.state(i) == DecodedSentence::State::Null)
            continue;
        if (!out.isEmpty())
            out += QLatin1String(", ");
        out += sentence.name(i) + QLatin1Char(' ');
        if (sentence.state(i) == DecodedSentence::State::Number)
            out += QString::number(sentence.number(i), 'g', ShownDigits);
        else
            out += sentence.text(i);
        const SentenceLayouts::Field *field = sentence.field(i);
        if (field && *field->unit && sentence.state(i) == DecodedSentence::State::Number)
            out += QLatin1Char(' ') + QLatin1String(field->unit);
    }
    return out;
}

LatestSentences::LatestSentences(Clock clock)
    : m_clock(std::move(clock))
{
}

void LatestSentences::add(const QString &line)
{
    const TrafficStats::Address at = TrafficStats::address(line);
    if (at.formatterLength == 0)
        return;
    const QString address = line.mid(at.talker, at.formatter + at.formatterLength - at.talker);
    auto found = m_index.constFind(address);
    if (found == m_index.constEnd()) {
        // A full table refuses new addresses only; the rows it has go on being updated.
        if (m_rows.size() >= MostRows)
            return;
        found = m_index.insert(address, int(m_rows.size()));
        m_rows.append(Row());
        m_rows.last().address = address;
    }
    Row &row = m_rows[*found];
    const qint64 ms = now();
    if (row.lines > 0) {
        // A clock set back gives no negative interval.
        row.intervals[row.nextInterval] = qMax<qint64>(0, ms - row.lastMs);
        // After slot 7 the ring returns to slot 0 and overwrites the oldest interval, while the
        // count stays at 8.
        row.nextInterval = (row.nextInterval + 1) % Intervals;
        row.intervalCount = qMin(row.intervalCount + 1, Intervals);
    }
    row.line = line;
    row.lastMs = ms;
    ++row.lines;
}

void LatestSentences::clear()
{
    m_rows.clear();
    m_index.clear();
}

bool LatestSentences::isStale(const Row &row) const
{
    const qint64 usual = row.usualIntervalMs();
    // With a usual interval of 1000 ms, a row turns stale once its age passes 3000 ms.
    return usual > 0 && ageMs(row) > StaleIntervals * usual;
}
