/*
 * Listens to the router's input ports one after another and reports what each carries. viewNext()
 * asks for a port's view through the m_step callback, viewServed() starts the count once that view
 * is served, lineReceived() feeds the lines to the port, and portDone() files it and moves on.
 * stop() is the single way out, whether the survey completes, is cancelled or loses the link. The
 * functions after it turn the result into text, rows and a plain report.
 */
#include "model/inputsurvey.h"

#include "model/latestsentences.h"
#include "model/sentencedecoder.h"
#include "model/trafficlog.h"

namespace {

QString rate(double perSecond)
{
    return QString::number(perSecond, 'f', 1);
}

// What an installer asks of a port first: has it a position, a heading, a
// depth, and are they valid.
bool isJudged(QStringView formatter)
{
    static const char *const judged[] = {"RMC", "GGA", "GLL", "GNS", "HDT", "HDG", "HDM", "THS", "DPT", "DBT", "DBS"};
    for (const char *name : judged) {
        if (formatter == QLatin1String(name))
            return true;
    }
    return false;
}

} // namespace

QString shareText(double share)
{
    return QStringLiteral("%1 %").arg(qRound(share * 100));
}

void SurveyedPort::add(const QString &sentence)
{
    stats.add(sentence);
    judged.add(sentence);
    const TrafficStats::Address at = TrafficStats::address(sentence);
    // Lines without a talker or with another formatter count in stats and judged but get no
    // validity entry.
    if (at.talkerLength == 0 || !isJudged(QStringView(sentence).mid(at.formatter, at.formatterLength)))
        return;
    const QString address = sentence.mid(at.talker, at.talkerLength + at.formatterLength);
    auto found = validity.find(address);
    if (found == validity.end()) {
        // Only new addresses are turned away at the limit; those already known go on counting.
        if (validity.size() >= MostValidityAddresses)
            return;
        found = validity.insert(address, {});
    }
    ++found->lines;
    // Adds 1 for a valid line and 0 for any other, so valid never exceeds lines.
    found->valid += LatestSentences::validityOf(DecodedSentence::decode(sentence)) == LatestSentences::Validity::Valid;
}

double SurveyedPort::lineShare() const
{
    return Kl9::lineShare(bytesPerSecond(), speed);
}

const SurveyedPort *SurveyResult::port(int input) const
{
    for (const SurveyedPort &surveyed : ports) {
        if (surveyed.port == input)
            return &surveyed;
    }
    return nullptr;
}

QList<FormatterRate> SurveyResult::formatters(int input) const
{
    const SurveyedPort *surveyed = port(input);
    if (!surveyed || !surveyed->viewed)
        return {};
    // Sums over talkers: 3 GPRMC and 2 GNRMC lines become 5 for RMC. The map also puts the result
    // in order of formatter.
    QMap<QString, quint64> counts;
    for (const TrafficStats::Kind &kind : surveyed->stats.kinds()) {
        if (kind.talker.isEmpty() || kind.talker == QLatin1String("P"))
            continue;
        const QString formatter = ChannelFilter::formatterOf(kind);
        if (Kl9::isFormatter(formatter))
            counts[formatter] += kind.count;
    }
    QList<FormatterRate> rates;
    for (auto at = counts.cbegin(); at != counts.cend(); ++at)
        rates.append({at.key(), surveyed->perSecond(at.value())});
    return rates;
}

InputSurvey::InputSurvey(const RouterConfig &config, ViewCode before, int msPerPort, ViewStep step, QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_before(before)
    , m_step(std::move(step))
{
    m_outcome.msPerPort = msPerPort;
    m_serveTimer.setSingleShot(true);
    m_serveTimer.setInterval(ServeWaitMs);
    m_portTimer.setSingleShot(true);
    m_portTimer.setInterval(msPerPort);
    // The serve timer bounds the wait for a view, the port timer the count. If the first runs out,
    // the port is filed without being marked as viewed; only the second sets endMs.
    connect(&m_serveTimer, &QTimer::timeout, this, &InputSurvey::portDone);
    connect(&m_portTimer, &QTimer::timeout, this, [this] {
        m_current.endMs = m_clock.elapsed();
        portDone();
    });
}

void InputSurvey::setRouter(const QString &portName, const RouterIdentity &router)
{
    m_outcome.portName = portName;
    m_outcome.router = router;
}

void InputSurvey::start()
{
    if (m_running)
        return;
    m_running = true;
    m_outcome.startedAt = QDateTime::currentDateTime();
    m_next = 0;
    // A second run drops the old ports but keeps the port name, router and time per port set
    // before.
    m_outcome.ports.clear();
    m_outcome.end = SurveyResult::End::Complete;
    m_clock.start();
    viewNext();
}

void InputSurvey::viewNext()
{
    if (m_next >= Kl9::PortCount) {
        stop(SurveyResult::End::Complete, true);
        return;
    }
    m_current = SurveyedPort();
    m_current.port = m_next;
    m_current.name = m_config.inputs[m_next].name;
    // The speed is kept with the output of the same number; lineShare() sets the input's bytes
    // against it.
    m_current.speed = m_config.outputs[m_next].speed;
    m_counting = false;
    emit portStarted(m_next);
    m_step(ViewCode::inputPort(m_next));
    m_serveTimer.start();
}

void InputSurvey::viewServed(ViewCode code)
{
    // Ignores a view served late for an earlier port, and a repeat for this one, which would
    // otherwise reset the count under way.
    if (!m_running || m_counting || code != ViewCode::inputPort(m_next))
        return;
    m_serveTimer.stop();
    m_counting = true;
    m_current.viewed = true;
    // The statistics start at this moment on the survey's clock, so the wait for the view does not
    // lower the rates.
    m_current.stats = TrafficStats(m_clock.elapsed());
    m_portTimer.start();
}

void InputSurvey::lineReceived(const QString &line)
{
    // Until the view is served, lines may still come from the one before, so they are dropped.
    if (m_counting)
        m_current.add(TrafficLog::withoutLineEnd(line));
}

void InputSurvey::portDone()
{
    m_counting = false;
    m_outcome.ports.append(m_current);
    ++m_next;
    viewNext();
}

void InputSurvey::cancel()
{
    // The port being counted is not filed, so the result holds finished ports only.
    if (m_running)
        stop(SurveyResult::End::Cancelled, true);
}

void InputSurvey::linkEnded()
{
    // With the link gone the earlier view cannot be asked for, so it is not restored.
    if (m_running)
        stop(SurveyResult::End::LinkEnded, false);
}

void InputSurvey::stop(SurveyResult::End end, bool restoreView)
{
    m_serveTimer.stop();
    m_portTimer.stop();
    // Cleared before the callback and the signal, so a cancel() or linkEnded() coming from either
    // does nothing and finished goes out once per run.
    m_running = false;
    m_counting = false;
    m_outcome.end = end;
    if (restoreView)
        m_step(m_before);
    emit finished();
}

QString sentencesText(const SurveyedPort &port)
{
    // Tested before silence, as a port never viewed has no lines either.
    if (!port.viewed)
        return QStringLiteral("no view");
    if (port.isSilent())
        return QStringLiteral("silent");
    QStringList kinds;
    for (const TrafficStats::Kind &kind : port.stats.kinds()) {
        const QString name = kind.talker.isEmpty() ? QStringLiteral("other") : kind.talker + kind.formatter;
        kinds << name + QLatin1Char(' ') + rate(port.perSecond(kind.count));
    }
    return kinds.join(QLatin1String(", "));
}

QString validityText(const SurveyedPort &port)
{
    QStringList sentences;
    for (auto at = port.validity.cbegin(); at != port.validity.cend(); ++at) {
        const SurveyedPort::Validity &counted = at.value();
        QString judged;
        // An entry is made only together with its first line, so lines is at least 1 and this
        // cannot match 0 of 0. With 3 valid of 5, the last branch adds "3 of 5".
        if (counted.valid == counted.lines)
            judged = LatestSentences::validityText(LatestSentences::Validity::Valid);
        else if (counted.valid == 0)
            judged = LatestSentences::validityText(LatestSentences::Validity::NotValid);
        else
            judged = QStringLiteral("%1 %2 of %3")
                         .arg(LatestSentences::validityText(LatestSentences::Validity::Valid))
                         .arg(counted.valid)
                         .arg(counted.lines);
        sentences << at.key() + QLatin1Char(' ') + judged;
    }
    return sentences.join(QLatin1String(", "));
}

QString surveyEndText(const SurveyResult &result)
{
    const QString done = QStringLiteral("after %1 of %2 input ports").arg(result.ports.size()).arg(Kl9::PortCount);
    switch (result.end) {
    case SurveyResult::End::Complete:
        break;
    case SurveyResult::End::Cancelled:
        return QStringLiteral("Cancelled %1.").arg(done);
    case SurveyResult::End::LinkEnded:
        return QStringLiteral("Stopped %1: the connection ended.").arg(done);
    }
    return QString();
}

QList<SurveyRow> surveyRows(const SurveyResult &result)
{
    QList<SurveyRow> rows;
    for (const SurveyedPort &port : result.ports) {
        // The last value marks the row when the port carries more than its line holds or has bad
        // checksums. It uses the unrounded share: 1.004 shows as 100 % and still marks the row.
        rows.append({{QString::number(port.port), port.name, QString::number(port.speed),
                      QString::number(qRound(port.bytesPerSecond())), shareText(port.lineShare()),
                      QString::number(port.stats.badChecksums()), sentencesText(port)},
                     port.lineShare() > 1.0 || port.stats.badChecksums() > 0});
    }
    return rows;
}

QString columnsLine(const QStringList &cells, const QList<int> &widths)
{
    QStringList padded;
    // A negative width pads on the right, a positive one on the left: 7 at -4 gets three spaces
    // after it, 4800 at 6 two before it. Longer cells are not cut.
    for (int column = 0; column < cells.size(); ++column)
        padded << QStringLiteral("%1").arg(cells[column], column < widths.size() ? widths[column] : 0);
    return padded.join(QLatin1String("  "));
}

QString surveyText(const SurveyResult &result)
{
    // Six widths for seven columns: the sentences come last and need no padding.
    const QList<int> widths{-4, -8, 6, 7, 5, 5};
    QStringList lines;
    lines << QStringLiteral("%1  Input survey on port %2, %3 s per port")
                 .arg(result.startedAt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), result.portName,
                      rate(result.msPerPort / 1000.0));
    lines << QStringLiteral("Router: ") + routerIdentityText(result.router);
    const QString end = surveyEndText(result);
    if (!end.isEmpty())
        lines << end;
    lines << columnsLine({QStringLiteral("port"), QStringLiteral("name"), QStringLiteral("speed"),
                          QStringLiteral("bytes/s"), QStringLiteral("line"), QStringLiteral("bad"),
                          QStringLiteral("sentences per second")},
                         widths);
    for (const SurveyRow &row : surveyRows(result))
        lines << columnsLine(row.cells, widths);
    QStringList judged;
    for (const SurveyedPort &port : result.ports) {
        const QString text = validityText(port);
        if (!text.isEmpty())
            judged << columnsLine({QString::number(port.port), text}, widths);
    }
    if (!judged.isEmpty()) {
        lines << QString() << QStringLiteral("Validity of position, heading and depth sentences")
              << columnsLine({QStringLiteral("port"), QStringLiteral("sentences")}, widths);
        lines << judged;
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
