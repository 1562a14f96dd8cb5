// The input survey: every input port viewed in turn for a while, its traffic
// counted, and the view that was on before brought back.
//
//   tool    $KRVVW,240     view input port 0
//   router  $KRVVW,240     served: counting starts now, for the time per port
//   router  $GPRMC,...     counted
//   tool    $KRVVW,241     input port 1, ... input port 11, then the view before
//
// Lines that arrive before the router serves the view are the last view's
// and are not counted. A port whose view the router does not serve within
// a few seconds is marked as not viewed, and the survey goes on.
#pragma once

#include "model/channelfilter.h"
#include "model/routerconfig.h"
#include "model/routeridentity.h"
#include "model/trafficstats.h"
#include "model/viewcode.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

// "66 %"
QString shareText(double share);

// What the survey saw on one input port.
struct SurveyedPort {
    int port = 0;
    QString name;
    quint32 speed = 0;   // the port's line speed, baud
    bool viewed = false; // the router served the view
    TrafficStats stats;  // counted from stats.startMs() ...
    qint64 endMs = 0;    // ... to here
    ChannelFilter::Tally judged; // the same lines, as a channel's filter sees them
    // The position, heading and depth sentences, by address ("GPRMC"): how
    // many came and how many of them were valid.
    struct Validity {
        quint64 lines = 0;
        quint64 valid = 0;
    };
    QMap<QString, Validity> validity;
    // More addresses than a port's instruments send; noise stops there.
    static constexpr int MostValidityAddresses = 32;

    // A sentence as received, without its line end.
    void add(const QString &sentence);

    double perSecond(quint64 amount) const { return stats.perSecond(amount, endMs); }
    double bytesPerSecond() const { return perSecond(stats.bytes()); }
    // Bytes per second over what the line carries; 0 for no speed.
    double lineShare() const;
    // Viewed, and sent nothing.
    bool isSilent() const { return viewed && stats.lines() == 0; }
    // Viewed, and sent something.
    bool isAlive() const { return viewed && stats.lines() > 0; }
};

// A sentence formatter as a filter sees it, and how much of it came.
struct FormatterRate {
    QString formatter;
    double linesPerSecond = 0;
};

struct SurveyResult {
    enum class End { Complete, Cancelled, LinkEnded };

    int msPerPort = 0;
    End end = End::Complete;
    QList<SurveyedPort> ports; // the ports done, in the order viewed
    // Whose survey it is: begun then, over that port (as the port list
    // names it), of that router.
    QDateTime startedAt;
    QString portName;
    RouterIdentity router;

    // The port's survey, or null when it was not surveyed.
    const SurveyedPort *port(int input) const;
    // The formatters of named sentences seen on the input, as the router's
    // filters match them, by name; none for a port not surveyed.
    // Proprietary sentences ($P...) carry a maker's code where the filters
    // look, so they are left out.
    QList<FormatterRate> formatters(int input) const;
};

class InputSurvey : public QObject
{
    Q_OBJECT

public:
    // Asks the router for a view.
    using ViewStep = std::function<void(ViewCode)>;

    static constexpr int DefaultMsPerPort = 5000;
    // How long the router may take to serve a view.
    static constexpr int ServeWaitMs = 3000;

    // The names and speeds come from config; before is the view to bring back.
    InputSurvey(const RouterConfig &config, ViewCode before, int msPerPort, ViewStep step,
                QObject *parent = nullptr);

    // The port and the router the result names.
    void setRouter(const QString &portName, const RouterIdentity &router);
    void start();
    // Stops and brings the view back; the ports done so far stay.
    void cancel();
    // Stops without a word to the router: the link is gone.
    void linkEnded();

    // What the router sends while the survey runs.
    void viewServed(ViewCode code);
    void lineReceived(const QString &line);

    bool isRunning() const { return m_running; }
    // The input port being viewed, -1 when not running.
    int currentPort() const { return m_running ? m_next : -1; }
    const SurveyResult &result() const { return m_outcome; }

signals:
    void portStarted(int port);
    void finished();

private:
    void viewNext();
    void portDone();
    void stop(SurveyResult::End end, bool restoreView);

    RouterConfig m_config;
    ViewCode m_before;
    ViewStep m_step;
    SurveyResult m_outcome;
    QElapsedTimer m_clock;
    QTimer m_serveTimer;
    QTimer m_portTimer;
    SurveyedPort m_current;
    int m_next = 0;
    bool m_running = false;
    bool m_counting = false;
};

// A row of the survey's tables, as the window shows it and the text lines
// it up; flagged when it wants the eye: more than the line carries, bad
// checksums, an output port overloaded.
struct SurveyRow {
    QStringList cells;
    bool flagged = false;
};
// Port, name, speed, bytes/s, share of the line, bad checksums, sentences.
QList<SurveyRow> surveyRows(const SurveyResult &result);
// The cells padded to their widths (QString::arg's: negative to the left),
// two spaces apart.
QString columnsLine(const QStringList &cells, const QList<int> &widths);

// The survey as text, one input port a line, after whose it is:
//
//   2027-01-03 21:05:01  Input survey on port ttyUSB0, 5.0 s per port
//   Router: firmware 4.1, chip identity 30303031 ..., router port 3
//   port  name      speed   bytes/s  line  bad  sentences per second
//   0     GPS1      4800        316   66 %    0  GPGGA 1.0, GPGLL 1.0, ...
//   9               4800          0    0 %    0  silent
//
// and, when any port sent one, the validity of its position, heading and
// depth sentences:
//
//   Validity of position, heading and depth sentences
//   port  sentences
//   0     GPGGA valid, GPRMC valid 4 of 5, SDDPT not valid
QString surveyText(const SurveyResult &result);
// "GPGGA valid, GPRMC valid 4 of 5"; empty when the port sent none.
QString validityText(const SurveyedPort &port);
// "GPGGA 1.0, GPRMC 1.0"; "silent"; "no view" when the router did not serve it.
QString sentencesText(const SurveyedPort &port);
// How the survey ended, as a sentence; empty when it is complete.
QString surveyEndText(const SurveyResult &result);
