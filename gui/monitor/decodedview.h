// The monitor's Decoded view, in the lines' place while shown: one row per
// talker and formatter of the view with its newest values, named and with
// their units, its validity, rate and age. It takes the view's lines only
// while shown, and redraws on the monitor's tick, not per line; a view
// change starts it over.
#pragma once

#include "model/latestsentences.h"

#include <QVector>
#include <QObject>

class MonitorPanel;
class StatusArea;

class DecodedView : public QObject
{
    Q_OBJECT

public:
    enum Column { Sentence, Validity, Rate, Age, Values, Columns };

    DecodedView(MonitorPanel *monitor, StatusArea *status, QObject *parent = nullptr);

    void setShown(bool on);
    bool isShown() const;
    LatestSentences &table() { return m_table; }
    // What the next tick would show, now.
    void refresh();

private:
    void take(const QString &line);
    void clear();

    MonitorPanel *m_monitor;
    StatusArea *m_status;
    LatestSentences m_table;
    // Per row, what was last drawn: the age is redrawn at every tick, the
    // rest when a line came or the row turned stale or fresh.
    struct Shown {
        quint64 lines = 0;
        bool stale = false;
    };
    QVector<Shown> m_shown;
};
