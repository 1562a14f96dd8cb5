// What the viewed port or channel carries, one row per talker and sentence
// formatter: count, lines and bytes per second and bad checksums since the
// last reset, read from the window's counts once a second. The window keeps
// counting while the dialog is closed and starts anew with every new view.
#pragma once

#include "model/viewcode.h"

#include <QDialog>
#include <QTimer>

#include <functional>

class QLabel;
class QTableWidget;
class TrafficStats;

class TrafficStatsDialog : public QDialog
{
    Q_OBJECT

public:
    // The clock gives the milliseconds the counts are kept in.
    using Clock = std::function<qint64()>;

    TrafficStatsDialog(TrafficStats *stats, Clock clock, double factor, QWidget *parent = nullptr);

    // The title names the view.
    void setView(ViewCode view);
    // The counts as they are now.
    void refresh();

private:
    TrafficStats *const m_stats;
    const Clock m_now;
    QTableWidget *m_table;
    QLabel *m_total;
    QTimer m_timer;
};
