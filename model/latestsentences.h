// The newest sentence of each talker and formatter of a view, with its rate
// and the age of its newest line, as the monitor's Decoded view shows them:
//
//   GPRMC  valid  1.0/s  0.4 s     utcTime 21:05:01.00, status A, ...
//   SDDPT  valid  1.0/s  stale 4 s depth 3.2 m, ...
//
// A row is stale when nothing came for three times its usual interval, the
// longest of its last few. Lines are stamped by the table's clock, so that
// a test can drive time without waiting.
#pragma once

#include "model/sentencedecoder.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class LatestSentences
{
public:
    using Clock = std::function<qint64()>; // milliseconds

    // More rows than a view carries kinds; lines of new kinds beyond it are
    // left out, so that noise on a line cannot grow the table.
    static constexpr int MostRows = 100;
    static constexpr int StaleIntervals = 3;
    // How many intervals the rate and the usual interval look back.
    static constexpr int Intervals = 8;
    // Lines of a multi-sentence burst (GSV) come closer than this: no row is
    // stale sooner than three times it.
    static constexpr qint64 ShortestIntervalMs = 100;

    struct Row {
        QString address; // "GPRMC"
        QString line;    // the newest, without its line end
        qint64 lastMs = 0;
        quint64 lines = 0; // also tells a reader which rows changed
        qint64 intervals[Intervals] = {};
        int intervalCount = 0;
        int nextInterval = 0;

        // Lines per second over the last intervals; 0 before the second line.
        double perSecond() const;
        // 0 before the second line: a row heard once has no usual interval.
        qint64 usualIntervalMs() const;
    };

    enum class Validity { Valid, NotValid, BadChecksum };
    static Validity validityOf(const DecodedSentence &sentence);
    // "valid", "not valid", "bad checksum"
    static QString validityText(Validity validity);
    // The values given, named and with their units, empty ones left out:
    // "utcTime 21:05:01.00, status A, latitude 48.1173 deg, ..."
    static QString valuesText(const DecodedSentence &sentence);

    explicit LatestSentences(Clock clock);

    void setClock(Clock clock) { m_clock = std::move(clock); }
    qint64 now() const { return m_clock(); }

    // A line as received, without its line end; one naming no talker and
    // formatter is left out.
    void add(const QString &line);
    void clear();

    // In the order first heard.
    const QList<Row> &rows() const { return m_rows; }
    qint64 ageMs(const Row &row) const { return now() - row.lastMs; }
    bool isStale(const Row &row) const;

private:
    Clock m_clock;
    QList<Row> m_rows;
    QHash<QString, int> m_index;
};
