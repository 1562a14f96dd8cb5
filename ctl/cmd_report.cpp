// kl9ctl report OUT: one file a technician can read and mail after
// commissioning or service: what info and counters print, the rules as
// show prints them, and a short sample of each input port's traffic by
// sentence type, as Markdown or plain text.
//
//   kl9ctl  $KRSER  $KRSTA,0 ... $KRSTA,11  $KRRLD
//   kl9ctl  $KRVVW,240  (S seconds)  $KRVVW,241  ...  $KRVVW,251  $KRVVW,255
#include "ctl/command.h"
#include "model/rulesjson.h"
#include "model/rulestext.h"
#include "ctl/session.h"
#include "model/trafficlog.h"
#include "model/trafficstats.h"

#include <QCoreApplication>
#include <QDateTime>

namespace Ctl {

namespace {

const QString textOption = QStringLiteral("text");
const QString jsonOption = QStringLiteral("json");
const QString sampleOption = QStringLiteral("sample-seconds");
// In milliseconds, as the survey takes it; the help text divides by 1000 and shows 3.
constexpr int DefaultSampleMs = 3000;

// The same structure in Markdown or in plain text.
class Document
{
public:
    // The form is fixed for the whole document, so the code that writes the report need not ask
    // again which of the two it is.
    explicit Document(bool plain) : m_plain(plain) {}

    // Plain text underlines levels 1 and 2 over the length of the title and leaves level 3 bare:
    // "KL-9 report" gets 11 equals signs. Markdown puts one # per level in front instead.
    void heading(int level, const QString &title)
    {
        if (m_plain)
            m_text += title + QLatin1Char('\n')
                + (level < 3 ? QString(title.size(), QLatin1Char(level == 1 ? '=' : '-')) + QLatin1Char('\n') : QString());
        else
            m_text += QString(level, QLatin1Char('#')) + QLatin1Char(' ') + title + QLatin1Char('\n');
        // The blank line ends the heading in both forms. The other blocks add theirs too, so they
        // can follow each other in any order.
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
    // The text must bring its own last line end: in Markdown the closing fence follows it directly
    // and has to begin a line.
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
    // Talker and formatter are words and stand to the left; the columns after them are numbers.
    table.leftColumns = 2;
    // Kinds and total go through the same function, so their rates are worked out over the same
    // time and rounded alike: a rate of 4 reads 4.0 for lines and 4 for bytes.
    const auto row = [&stats, endMs](const QString &talker, const QString &formatter, quint64 lines, quint64 bytes,
                                     quint64 bad) {
        return QStringList{talker, formatter, QString::number(lines),
                           QString::number(stats.perSecond(lines, endMs), 'f', 1), QString::number(bytes),
                           QString::number(stats.perSecond(bytes, endMs), 'f', 0), QString::number(bad)};
    };
    // A kind without a talker is shown as (other), so that its first cell is not empty. The JSON
    // form gives null for the same kind.
    for (const TrafficStats::Kind &kind : stats.kinds())
        table.rows << row(kind.talker.isEmpty() ? QStringLiteral("(other)") : kind.talker, kind.formatter, kind.count,
                          kind.bytes, kind.badChecksums);
    // The totals are those the statistics keep themselves, not a sum over the rows above.
    table.rows << row(QStringLiteral("all"), QString(), stats.lines(), stats.bytes(), stats.badChecksums());
    return table;
}

// What the report tells, gathered before it is written in one form or the other.
struct Findings {
    QString written; // the time
    QList<Fact> facts;
    QList<KRService::StatusCounters> counters;
    // Empty means that the counters were read. Both forms of the report decide by this text, not
    // by the length of the list, whether to show counters or the reason for their absence.
    QString countersNote; // why there are none
    RouterConfig config;
    int sampleMs = 0;
    SurveyResult survey;
};

// The steps run in this order because the survey needs the downloaded rules. The first failure
// ends the gathering and leaves the findings half filled, so the caller must not write them.
Outcome gather(Session &session, int sampleMs, Findings *found)
{
    // The time at which the gathering begins; the samples that follow take several seconds for
    // each port.
    found->written = TrafficLog::timestamp(QDateTime::currentDateTimeUtc());
    found->sampleMs = sampleMs;
    Outcome outcome = routerFacts(session, &found->facts);
    if (!outcome.ok())
        return outcome;
    // Refused is the one failure that is let pass, with its message kept as the note. A lost link
    // or an interrupt has another status and ends the report.
    outcome = readCounters(session, &found->counters);
    // Firmware without counters still gets its report.
    if (outcome.status == int(Exit::Refused))
        found->countersNote = outcome.message;
    else if (!outcome.ok())
        return outcome;
    outcome = downloadConfig(session, &found->config);
    if (!outcome.ok())
        return outcome;
    // Comes last and takes the longest, so a failure in the steps before shows without waiting for
    // the samples.
    return surveyInputs(session, found->config, sampleMs, &found->survey);
}

QString programText()
{
    // The space belongs to the version: without one the text is just "kl9ctl".
    const QString version = QCoreApplication::applicationVersion();
    return QStringLiteral("kl9ctl") + (version.isEmpty() ? QString() : QLatin1Char(' ') + version);
}

QString written(const Findings &found, bool plain)
{
    Document report(plain);
    report.heading(1, QStringLiteral("KL-9 report"));
    report.paragraph(QStringLiteral("Written %1 by %2.").arg(found.written, programText()));
    report.heading(2, QStringLiteral("Router"));
    report.facts(found.facts);
    report.heading(2, QStringLiteral("Status counters"));
    // A refused read of the counters puts its message where the table would be, so the section is
    // present either way.
    if (found.countersNote.isEmpty())
        report.table(countersTable(found.counters));
    else
        report.paragraph(found.countersNote);
    report.heading(2, QStringLiteral("Rules"));
    report.verbatim(rulesText(found.config));
    report.heading(2, QStringLiteral("Traffic of the input ports"));
    // Divided as a floating point number, so that parts of a second are kept: 2500 ms reads 2.5 s
    // and 3000 ms reads 3 s.
    report.paragraph(QStringLiteral("%1 s of each input port, as the router forwarded it.").arg(found.sampleMs / 1000.0));
    for (const SurveyedPort &port : found.survey.ports) {
        report.heading(3, QStringLiteral("input %1 \"%2\"").arg(port.port).arg(port.name));
        // Tested before the silence: a port whose view was not served has no sample, and must not
        // be reported as one on which nothing was received.
        if (!port.viewed)
            report.paragraph(QStringLiteral("The router did not serve the view."));
        else if (port.isSilent())
            report.paragraph(QStringLiteral("Nothing received."));
        else
            report.table(trafficTable(port.stats, port.endMs));
    }
    return report.content();
}

// Fixed notation, so a large rate is not written with an exponent; a rate of 4 with one decimal
// gives 4.0.
QByteArray number(double value, int decimals)
{
    return QByteArray::number(value, 'f', decimals);
}

// One row of a port's traffic, in the columns of the text's table.
QByteArray trafficJson(const TrafficStats &stats, qint64 endMs, const QByteArray &talker, const QByteArray &formatter,
                       quint64 lines, quint64 bytes, quint64 bad)
{
    // Talker and formatter must arrive as finished JSON, quoted or the word null, because they are
    // put in as they are. The numbers are written bare.
    return OrderedJson::line({{QStringLiteral("talker"), talker},
                              {QStringLiteral("formatter"), formatter},
                              {QStringLiteral("lines"), QByteArray::number(lines)},
                              {QStringLiteral("linesPerSecond"), number(stats.perSecond(lines, endMs), 1)},
                              {QStringLiteral("bytes"), QByteArray::number(bytes)},
                              {QStringLiteral("bytesPerSecond"), number(stats.perSecond(bytes, endMs), 0)},
                              {QStringLiteral("badChecksums"), QByteArray::number(bad)}});
}

// The rules JSON as a member's value at depth 1.
QByteArray nested(QByteArray json)
{
    // The last character must be the line end, since it is cut off unseen; without one the closing
    // brace would go. Each line after the first then moves in by four spaces, while the first
    // stays behind the member's name. Line breaks inside JSON strings are escaped, so only the
    // layout changes.
    json.chop(1);
    return json.replace("\n", "\n    ");
}

QByteArray reportJson(const Findings &found)
{
    QByteArrayList inputs;
    // A port that was not viewed or was silent is listed too, with viewed telling the two apart;
    // the Markdown and plain forms have a sentence for each instead.
    for (const SurveyedPort &port : found.survey.ports) {
        QByteArrayList kinds;
        for (const TrafficStats::Kind &kind : port.stats.kinds())
            kinds += trafficJson(port.stats, port.endMs,
                                 kind.talker.isEmpty() ? QByteArray("null") : OrderedJson::value(kind.talker),
                                 OrderedJson::value(kind.formatter), kind.count, kind.bytes, kind.badChecksums);
        // The last argument of object() and array() is the depth at which the value stands: the
        // kinds at 3 lie in a port at 2, which lies in the list of inputs at 1 within the whole at
        // 0. Moving a member to another level means changing its number too.
        inputs += OrderedJson::object(
            {{QStringLiteral("port"), QByteArray::number(port.port)},
             {QStringLiteral("name"), OrderedJson::value(port.name)},
             {QStringLiteral("viewed"), OrderedJson::value(port.viewed)},
             {QStringLiteral("kinds"), OrderedJson::array(kinds, 3)},
             {QStringLiteral("all"), trafficJson(port.stats, port.endMs, "null", "null", port.stats.lines(),
                                                 port.stats.bytes(), port.stats.badChecksums())}},
            2);
    }
    // Of counters and countersNote one is always null: a note means the counters could not be had,
    // an empty note that they were read.
    return OrderedJson::object(
               {{QStringLiteral("written"), OrderedJson::value(found.written)},
                {QStringLiteral("program"), OrderedJson::value(programText())},
                {QStringLiteral("router"), OrderedJson::object(factMembers(found.facts), 1)},
                {QStringLiteral("counters"), found.countersNote.isEmpty()
                                                 ? OrderedJson::array(countersJson(found.counters), 1)
                                                 : QByteArray("null")},
                {QStringLiteral("countersNote"),
                 found.countersNote.isEmpty() ? QByteArray("null") : OrderedJson::value(found.countersNote)},
                {QStringLiteral("rules"), nested(rulesToJson(found.config))},
                {QStringLiteral("sampleSeconds"), OrderedJson::value(found.sampleMs / 1000.0)},
                {QStringLiteral("inputs"), OrderedJson::array(inputs, 1)}},
               0)
        + '\n';
}

} // namespace

Outcome writeReport(Session &session, const QString &path, ReportForm form, int sampleMs)
{
    Findings found;
    const Outcome outcome = gather(session, sampleMs, &found);
    // A survey cut short may have left the router forwarding an input port, so the view is ended
    // here. viewNothing does nothing when the link is already down.
    if (!outcome.ok()) {
        // A finished survey has put back viewing nothing itself.
        viewNothing(session);
        return outcome;
    }
    // The whole report is made in memory from complete findings before the output is touched, so a
    // failed gathering writes no part of a report.
    const Outcome saved = writeOutput(path, form == ReportForm::Json ? reportJson(found)
                                                                     : written(found, form == ReportForm::Text).toUtf8());
    if (!saved.ok())
        return saved;
    // Told only after the output was written without an error.
    emit session.progress(QStringLiteral("report written to %1").arg(outputName(path)));
    return {};
}

Command reportCommand()
{
    return {QStringLiteral("report"), QStringLiteral("OUT"),
            QStringLiteral("Write a report of the router to OUT (- for stdout): identity, status counters, rules "
                           "and a sample of each input port's traffic."),
            {QCommandLineOption(textOption, QStringLiteral("Plain text instead of Markdown.")),
             QCommandLineOption(jsonOption,
                                QStringLiteral("JSON instead of Markdown: written, program, router (as info --json "
                                               "has it), counters (as counters --json has each port's, null without "
                                               "them), countersNote, rules (as export prints them), sampleSeconds "
                                               "and inputs, each with port, name, viewed, kinds and all, in this "
                                               "order.")),
             QCommandLineOption(sampleOption,
                                QStringLiteral("Sample each input port for S seconds (default %1).")
                                    .arg(DefaultSampleMs / 1000),
                                QStringLiteral("S"))},
            true,
            [](const Invocation &call) {
                // Holds unless --sample-seconds is given, in which case readSeconds replaces it or
                // the command ends with its error.
                int sampleMs = DefaultSampleMs;
                if (call.options.isSet(sampleOption)) {
                    const Outcome read =
                        readSeconds(call.options.value(sampleOption), QLatin1String("--") + sampleOption, &sampleMs);
                    if (!read.ok())
                        return read;
                }
                const QString path = call.arguments.at(0);
                // Checked before connecting, so that an unusable place is told at once and not
                // after every input port has been sampled.
                const Outcome place = checkOutputPlace(path);
                if (!place.ok())
                    return place;
                const bool text = call.options.isSet(textOption);
                const bool json = call.options.isSet(jsonOption);
                if (text && json)
                    return Outcome::failure(Exit::Usage, QStringLiteral("report takes --text or --json, not both"));
                // Both options together were refused above, so the order of the two tests does not
                // matter.
                const ReportForm form = json ? ReportForm::Json : text ? ReportForm::Text : ReportForm::Markdown;
                // The function refers to the path and the other locals here, so it must have run
                // before this call returns, and must not be kept for later.
                return withRouter(call, [&](Session &session) { return writeReport(session, path, form, sampleMs); });
            }};
}

} // namespace Ctl
