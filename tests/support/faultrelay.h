// A relay on the serial line between the tool and the simulator that spoils
// chosen lines on the way: the noise and the pulled cable of a ship, on
// demand.
//
//   tool -> <virtual-ports>/NAME -> /dev/pts/A   relay   /dev/pts/B <- simulator
//
// Lines pass whole, in order, each way; the tool's line speed is set on the
// simulator's side before every chunk, so the router hears at the speed the
// tool sends at. A fault strikes the count-th line from now on that goes
// its way and matches its pattern, and the times - 1 matching lines after
// it (times 0: every one).
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QRegularExpression>
#include <QString>

class QSocketNotifier;

class FaultRelay : public QObject
{
    Q_OBJECT

public:
    enum class Way { ToRouter, ToTool };
    enum class Fault {
        Drop,    // the line is lost
        Corrupt, // one character of it changes, so its checksum fails
        Cut,     // half of it goes out, then nothing more either way
    };

    // Relays to the simulator's device (its /dev/pts path).
    explicit FaultRelay(const QString &routerDevice);
    ~FaultRelay() override;

    // Opens both ends and places the link name in the virtual-ports folder.
    bool start(QString *error = nullptr);
    QString linkName() const { return m_name; }
    QString linkPath() const;

    void inject(Way way, const QString &pattern, Fault fault, int count = 1, int times = 1);
    // Lines a fault has struck so far.
    int struck() const { return m_strikes; }
    bool isCut() const { return m_cut; }
    // The cable back in: lines pass again, what was cut stays lost.
    void mend() { m_cut = false; }

private:
    struct Rule {
        Way way;
        QRegularExpression pattern;
        Fault fault;
        int skip;  // matching lines still to pass
        int times; // lines still to strike; 0: without end
    };
    struct End {
        int fd = -1;
        QSocketNotifier *readable = nullptr;
        QSocketNotifier *writable = nullptr;
        QByteArray partial; // read, not yet a whole line
        QByteArray queued;  // to write, not yet taken
    };

    void pump(End &from, End &to, Way way);
    void pass(QByteArray line, End &to, Way way);
    void send(End &to, const QByteArray &bytes);
    void flush(End &to);
    void mirrorSpeed();
    // The rule that strikes this line, or none.
    Rule *strike(Way way, const QByteArray &line);

    QString m_routerDevice;
    QString m_name;
    End m_tool;   // the master of the relay's own pseudo-terminal
    End m_router; // the simulator's slave, opened here
    int m_toolKeeper = -1;
    QList<Rule> m_rules;
    int m_strikes = 0;
    bool m_cut = false;
};
