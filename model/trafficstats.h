// What a viewed port or channel carries, by talker and sentence formatter:
// counts, bytes and bad checksums since the last reset, and their rates. The
// Statistics window, the input survey and kl9ctl's report read it.
//
//   $GPRMC,...   talker "GP", formatter "RMC"
//   !AIVDM,...   talker "AI", formatter "VDM"
//   $PGRMZ,...   talker "P" (proprietary), formatter "GRMZ"
//   anything else is counted under an empty talker and formatter
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

class TrafficStats
{
public:
    // Kinds beyond this are counted with the unnamed ones, so that noise
    // cannot grow the table without end.
    static constexpr int MaxKinds = 256;

    struct Kind {
        QString talker;
        QString formatter;
        quint64 count = 0;
        quint64 bytes = 0; // as on the line, CR LF included
        quint64 badChecksums = 0;
    };

    explicit TrafficStats(qint64 startMs = 0) : m_since(startMs) {}

    // A sentence as received, without its line end.
    void add(const QString &sentence);
    void reset(qint64 nowMs);

    // By talker, then formatter.
    QList<Kind> kinds() const;
    quint64 lines() const { return m_totalLines; }
    quint64 bytes() const { return m_totalBytes; }
    quint64 badChecksums() const { return m_totalBad; }

    // Per second between the last reset and nowMs; 0 before any time passed.
    double perSecond(quint64 amount, qint64 nowMs) const;
    qint64 startMs() const { return m_since; }

    // The bytes a sentence took on the line, CR LF included.
    static quint64 lineBytes(const QString &sentence);
    // The talker and formatter of a sentence; both empty when it names none.
    static void classify(const QString &sentence, QString *talker, QString *formatter);
    // Where classify() finds them, so that a reader of every line can take
    // them without copies; lengths 0 when the sentence names none. end is
    // where the address stops: the first field's comma, a "*" or the end.
    struct Address {
        int talker = 0;
        int talkerLength = 0;
        int formatter = 0;
        int formatterLength = 0;
        int end = 0;
    };
    static Address address(QStringView sentence);

private:
    qint64 m_since;
    QList<Kind> m_table; // sorted by talker, then formatter
    quint64 m_totalLines = 0;
    quint64 m_totalBytes = 0;
    quint64 m_totalBad = 0;
};
