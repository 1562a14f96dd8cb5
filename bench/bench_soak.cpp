// The tool over a long run against the kl9-sim program forwarding a
// saturated line: cycle after cycle it connects and downloads the rules,
// views a channel, edits, uploads and stores the rules, and disconnects;
// every third cycle the simulator is ended instead, as a pulled adapter,
// and started again. Prints the cycles done, the failures with the trace of
// the first one, and the resident memory after the first cycle and at the
// end. Exit status 1 when a cycle failed.
//
//   bench_soak [SECONDS [PIXMAP-CACHE-KIB]]     (default 300, and Qt's 10240)
#include "bench/benchsupport.h"
#include "gui/mainwindow.h"
#include "gui/routersession.h"
#include "modalboxes.h"
#include "windowdriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QListWidget>
#include <QProcess>
#include <QPixmapCache>
#include <QPushButton>

#include <cstdio>
#include <functional>

namespace {

const int pullEvery = 3;

// The offscreen platform says so every time a dialog asks for what it
// cannot do (raise, grab the keyboard); thousands of cycles would bury the
// figures.
QtMessageHandler standardHandler = nullptr;

void quietPlatformNotes(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!message.startsWith(QLatin1String("This plugin does not support")))
        standardHandler(type, context, message);
}

class Soak
{
public:
    explicit Soak(const QString &linkName)
        : m_linkName(linkName)
        , m_simArguments{QStringLiteral("--name"), linkName, QStringLiteral("--speed"), QStringLiteral("4800"),
                       QStringLiteral("--rate"), QStringLiteral("max")}
        , m_window(nullptr, 1.0)
    {
        m_window.show();
        m_clock.start();
    }

    bool startSim() { return startSimulator(m_sim, m_simArguments); }
    void stopSim()
    {
        m_sim.terminate();
        m_sim.waitForFinished(3000);
    }

    // One cycle; an empty text when it went through, else what failed. The
    // trace holds the cycle's steps either way.
    QString cycle(int number);
    // Back to a disconnected window beside a running simulator.
    void recover();

    QStringList trace;

private:
    void note(const QString &step)
    {
        trace << QStringLiteral("%1 s  %2").arg(m_clock.elapsed() / 1000.0, 0, 'f', 3).arg(step);
    }
    // A box from index from on whose text (or informative text) holds part.
    bool boxSince(int from, const QString &part) const
    {
        for (int i = from; i < m_boxes.seen.size(); ++i) {
            if (m_boxes.seen[i].text.contains(part) || m_boxes.seen[i].informativeText.contains(part))
                return true;
        }
        return false;
    }
    void noteBoxes(int from)
    {
        for (int i = from; i < m_boxes.seen.size(); ++i)
            note(QStringLiteral("box [%1] %2 %3").arg(m_boxes.seen[i].title, m_boxes.seen[i].text,
                                                       m_boxes.seen[i].informativeText).simplified());
    }
    template<typename W>
    W *child(const char *name) const { return namedChild<W>(&m_window, QLatin1String(name)); }

    const QString m_linkName;
    const QStringList m_simArguments;
    QProcess m_sim;
    MainWindow m_window;
    ModalBoxes m_boxes;
    QElapsedTimer m_clock;
};

QString Soak::cycle(int number)
{
    // The answered boxes of this cycle only: the record must not grow the memory measured.
    trace.clear();
    m_boxes.seen.clear();
    int from = 0;
    note(QStringLiteral("cycle %1: connect").arg(number));
    pressConnectTo(&m_window, m_linkName);
    const bool downloaded = runUntil([&] { return m_window.session()->isConnected() && boxSince(from, QStringLiteral("The rules download is complete.")); }, 15000);
    noteBoxes(from);
    if (!downloaded)
        return QStringLiteral("no connection and download");

    note(QStringLiteral("view channel 0"));
    child<QPushButton>("pushButton_channel_0")->click();
    const QListWidget *list = child<QListWidget>("listWidget");
    if (!runUntil([&] { return list->count() > 20; }, 3000))
        return QStringLiteral("no traffic in the monitor");

    note(QStringLiteral("edits"));
    for (const char *name : {"checkBox_channel_0_crs", "checkBox_channel_0_filter"}) {
        child<QCheckBox>(name)->click();
        runFor(100);
        child<QCheckBox>(name)->click();
    }
    QComboBox *speed = child<QComboBox>("comboBox_output_port_9");
    const QString oldSpeed = speed->currentText();
    speed->setCurrentText(oldSpeed == QLatin1String("57600") ? QStringLiteral("38400") : QStringLiteral("57600"));
    runFor(200);

    from = int(m_boxes.seen.size());
    note(QStringLiteral("upload and store"));
    child<QPushButton>("pushButton_SaveEEPROM")->click();
    const bool stored = runUntil([&] {
        return boxSince(from, QStringLiteral("The rules are stored in the router."))
            && !m_window.findChild<QDialog *>(QStringLiteral("WaitSaveDlg"));
    }, 15000);
    noteBoxes(from);
    if (!stored)
        return QStringLiteral("the store did not complete");

    from = int(m_boxes.seen.size());
    if (number % pullEvery == pullEvery - 1) {
        note(QStringLiteral("pull the device: the simulator ended"));
        stopSim();
        const bool gone = runUntil([&] { return !m_window.session()->isConnected() && boxSince(from, QStringLiteral("disappeared")); }, 10000);
        noteBoxes(from);
        if (!gone)
            return QStringLiteral("the pulled device went unnoticed");
        note(QStringLiteral("simulator restarted"));
        if (!startSim())
            return QStringLiteral("the simulator did not start again");
    } else {
        note(QStringLiteral("disconnect"));
        child<QPushButton>("pushButton_connect")->click();
        const bool idle = runUntil([&] { return !m_window.session()->isConnected(); }, 5000);
        noteBoxes(from);
        if (!idle)
            return QStringLiteral("no disconnect");
    }
    return QString();
}

void Soak::recover()
{
    if (m_window.session()->isConnected()) {
        child<QPushButton>("pushButton_connect")->click();
        runUntil([&] { return !m_window.session()->isConnected(); }, 5000);
    }
    if (m_sim.state() != QProcess::Running) {
        startSim();
    }
    runFor(500);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    standardHandler = qInstallMessageHandler(quietPlatformNotes);
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 300;
    // A smaller pixmap cache lets a shorter run show what grows beside it.
    const int cacheKiB = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : QPixmapCache::cacheLimit();
    if (seconds <= 0 || cacheKiB <= 0) {
        std::fprintf(stderr, "usage: bench_soak [SECONDS [PIXMAP-CACHE-KIB]]\n");
        return 2;
    }
    QPixmapCache::setCacheLimit(cacheKiB);

    Soak soak(QStringLiteral("kl9-soak-%1").arg(QCoreApplication::applicationPid()));
    if (!soak.startSim()) {
        std::fprintf(stderr, "kl9-sim did not start\n");
        return 1;
    }
    QElapsedTimer clock;
    clock.start();
    int cycles = 0;
    int failures = 0;
    long startKiB = 0;
    QStringList firstFailure;
    while (clock.elapsed() < seconds * 1000LL) {
        const QString failure = soak.cycle(cycles);
        if (!failure.isEmpty()) {
            if (failures++ == 0)
                firstFailure = QStringList{QStringLiteral("cycle %1: %2").arg(cycles).arg(failure)} + soak.trace;
            std::fprintf(stderr, "cycle %d failed: %s\n", cycles, qPrintable(failure));
            soak.recover();
        }
        if (++cycles == 1)
            startKiB = residentKiB();
    }
    const long endKiB = residentKiB();
    soak.stopSim();

    // Pixmaps drawn during the run (the message boxes' icons among them)
    // stay in Qt's pixmap cache up to its limit; only then go the oldest.
    std::printf("soak at a saturated line: %d cycles in %.0f s, %d failed; resident memory %ld KiB after the first "
                "cycle, %ld KiB at the end (%+ld KiB, of which Qt's pixmap cache may hold up to %d KiB; goal: 0 "
                "failures, flat memory)\n",
                cycles, clock.elapsed() / 1000.0, failures, startKiB, endKiB, endKiB - startKiB,
                QPixmapCache::cacheLimit());
    if (!firstFailure.isEmpty())
        std::printf("first failure:\n  %s\n", qPrintable(firstFailure.join(QStringLiteral("\n  "))));
    return failures == 0 ? 0 : 1;
}
