// kl9ctl report OUT: one file a technician can read and mail after
// commissioning or service: what info and counters print, the rules as
// show prints them, and a short sample of each input port's traffic by
// sentence type, as Markdown or plain text.
//
//   kl9ctl  $KRSER  $KRSTA,0 ... $KRSTA,11  $KRRLD
//   kl9ctl  $KRVVW,240  (S seconds)  $KRVVW,241  ...  $KRVVW,251  $KRVVW,255
#include "ctl/command.h"
#include "model/rulestext.h"
#include "ctl/session.h"
#include "model/trafficlog.h"
#include "model/trafficstats.h"

#include <QCoreApplication>
#include <QDateTime>

namespace Ctl {

namespace {

const QString textOption = QStringLiteral("text");
const QString sampleOption = QStringLiteral("sample-seconds");
constexpr int DefaultSampleMs = 3000;

// The same structure in Markdown or in plain text.
class Document
{
public:
    explicit Document(bool plain) : m_plain(plain) {}

    void heading(int level, const QString &title)
    {
        if (m_plain)
            m_text += title + QLatin1Char('\n')
                + (level < 3 ? QString(title.size(), QLatin1Char(level == 1 ? '=' : '-')) + QLatin1Char('\n') : QString());
        else
            m_text += QString(level, QLatin1Char('#')) + QLatin1Char(' ') + title + QLatin1Char('\n');
        m_text += QLatin1Char('\n');
    }
    void paragraph(const QString &line) { m_text += line + QStringLiteral("\n\n"); }
    void facts(const QList<Fact> &list)
    {
        for (const Fact &fact : list)
            m_text += (m_plain ? QString() : QStringLiteral("- ")) + fact.label + QStringLiteral(": ") + factText(fact.value)
                + QLatin1Char('\n');
        m_text += QLatin1Char('\n');
    }
    void table(const TextTable &table) { m_text += (m_plain ? table.plain() : table.markdown()) + QLatin1Char('\n'); }
    void verbatim(const QString &lines)
    {
        m_text += m_plain ? lines + QLatin1Char('\n') : QStringLiteral("```text\n%1```\n\n").arg(lines);
    }
    const QString &content() const { return m_text; }

private:
    bool m_plain;
    QString m_text;
};

TextTable trafficTable(const TrafficStats &stats, qint64 endMs)
{
    TextTable table;
    table.header = QStringList{QStringLiteral("talker"), QStringLiteral("formatter"), QStringLiteral("lines"),
                               QStringLiteral("lines/s"), QStringLiteral("bytes"), QStringLiteral("bytes/s"),
                               QStringLiteral("bad checksums")};
    table.leftColumns = 2;
    const auto row = [&stats, endMs](const QString &talker, const QString &formatter, quint64 lines, quint64 bytes,
                                     quint64 bad) {
        return QStringList{talker, formatter, QString::number(lines),
                           QString::number(stats.perSecond(lines, endMs), 'f', 1), QString::number(bytes),
                           QString::number(stats.perSecond(bytes, endMs), 'f', 0), QString::number(bad)};
    };
    for (const TrafficStats::Kind &kind : stats.kinds())
        table.rows << row(kind.talker.isEmpty() ? QStringLiteral("(other)") : kind.talker, kind.formatter, kind.count,
                          kind.bytes, kind.badChecksums);
    table.rows << row(QStringLiteral("all"), QString(), stats.lines(), stats.bytes(), stats.badChecksums());
    return table;
}

Outcome compose(Session &session, Document &report, int sampleMs)
{
    const QString version = QCoreApplication::applicationVersion();
    report.heading(1, QStringLiteral("KL-9 report"));
    report.paragraph(QStringLiteral("Written %1 by kl9ctl%2.")
                         .arg(TrafficLog::timestamp(QDateTime::currentDateTimeUtc()),
                              version.isEmpty() ? QString() : QLatin1Char(' ') + version));

    QList<Fact> facts;
    Outcome outcome = routerFacts(session, &facts);
    if (!outcome.ok())
        return outcome;
    report.heading(2, QStringLiteral("Router"));
    report.facts(facts);

    report.heading(2, QStringLiteral("Status counters"));
    QList<KRService::StatusCounters> counters;
    outcome = readCounters(session, &counters);
    // Firmware without counters still gets its report.
    if (outcome.status == int(Exit::Refused))
        report.paragraph(outcome.message);
    else if (!outcome.ok())
        return outcome;
    else
        report.table(countersTable(counters));

    RouterConfig config;
    outcome = downloadConfig(session, &config);
    if (!outcome.ok())
        return outcome;
    report.heading(2, QStringLiteral("Rules"));
    report.verbatim(rulesText(config));

    report.heading(2, QStringLiteral("Traffic of the input ports"));
    report.paragraph(QStringLiteral("%1 s of each input port, as the router forwarded it.").arg(sampleMs / 1000.0));
    SurveyResult survey;
    outcome = surveyInputs(session, config, sampleMs, &survey);
    if (!outcome.ok())
        return outcome;
    for (const SurveyedPort &port : qAsConst(survey.ports)) {
        report.heading(3, QStringLiteral("input %1 \"%2\"").arg(port.port).arg(port.name));
        if (!port.viewed)
            report.paragraph(QStringLiteral("The router did not serve the view."));
        else if (port.isSilent())
            report.paragraph(QStringLiteral("Nothing received."));
        else
            report.table(trafficTable(port.stats, port.endMs));
    }
    return {};
}

} // namespace

Outcome writeReport(Session &session, const QString &path, bool text, int sampleMs)
{
    Document report(text);
    const Outcome outcome = compose(session, report, sampleMs);
    if (!outcome.ok()) {
        // A finished survey has put back viewing nothing itself.
        viewNothing(session);
        return outcome;
    }
    const Outcome written = writeOutput(path, report.content().toUtf8());
    if (!written.ok())
        return written;
    emit session.progress(QStringLiteral("report written to %1").arg(outputName(path)));
    return {};
}

Command reportCommand()
{
    return {QStringLiteral("report"), QStringLiteral("OUT"),
            QStringLiteral("Write a report of the router to OUT: identity, status counters, rules and a sample of "
                           "each input port's traffic."),
            {QCommandLineOption(textOption, QStringLiteral("Plain text instead of Markdown.")),
             QCommandLineOption(sampleOption,
                                QStringLiteral("Sample each input port for S seconds (default %1).")
                                    .arg(DefaultSampleMs / 1000),
                                QStringLiteral("S"))},
            true,
            [](const Invocation &call) {
                int sampleMs = DefaultSampleMs;
                if (call.options.isSet(sampleOption)) {
                    const Outcome read =
                        readSeconds(call.options.value(sampleOption), QLatin1String("--") + sampleOption, &sampleMs);
                    if (!read.ok())
                        return read;
                }
                const QString path = call.arguments.at(0);
                const Outcome place = checkOutputPlace(path);
                if (!place.ok())
                    return place;
                const bool text = call.options.isSet(textOption);
                return withRouter(call, [&](Session &session) { return writeReport(session, path, text, sampleMs); });
            }};
}

} // namespace Ctl
