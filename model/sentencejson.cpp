#include "model/sentencejson.h"

#include "model/trafficlog.h"

#include <QLocale>

namespace SentenceJson {

namespace {

void appendString(QString &out, QStringView text)
{
    out += QLatin1Char('"');
    for (QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        if (c.unicode() < 0x20)
            out += QStringLiteral("\\u%1").arg(uint(c.unicode()), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    out += QLatin1Char('"');
}

void appendValue(QString &out, const DecodedSentence &sentence, int i)
{
    switch (sentence.state(i)) {
    case DecodedSentence::State::Null:
        out += QLatin1String("null");
        break;
    case DecodedSentence::State::Number:
        // The shortest text that reads back as the same number.
        out += QString::number(sentence.number(i), 'g', QLocale::FloatingPointShortest);
        break;
    case DecodedSentence::State::Text:
    case DecodedSentence::State::Bad:
        appendString(out, sentence.text(i));
        break;
    }
}

} // namespace

QString fields(const DecodedSentence &sentence)
{
    QString out = QStringLiteral("{");
    for (int i = 0; i < sentence.count(); ++i) {
        if (i)
            out += QLatin1Char(',');
        appendString(out, sentence.name(i));
        out += QLatin1Char(':');
        appendValue(out, sentence, i);
    }
    return out + QLatin1Char('}');
}

QString line(const QDateTime &received, ViewCode view, const DecodedSentence &sentence)
{
    QString out = QStringLiteral("{\"time\":");
    appendString(out, TrafficLog::timestamp(received));
    out += QLatin1String(",\"view\":");
    appendString(out, view.tag());
    out += QLatin1String(",\"talker\":");
    appendString(out, sentence.talker());
    out += QLatin1String(",\"formatter\":");
    appendString(out, sentence.formatter());
    out += QLatin1String(",\"checksumOk\":");
    const DecodedSentence::Checksum checksum = sentence.checksum();
    out += checksum == DecodedSentence::Checksum::None ? QLatin1String("null")
        : checksum == DecodedSentence::Checksum::Ok    ? QLatin1String("true")
                                                       : QLatin1String("false");
    out += QLatin1String(",\"valid\":");
    out += sentence.isValid() ? QLatin1String("true") : QLatin1String("false");
    out += QLatin1String(",\"fields\":") + fields(sentence) + QLatin1String(",\"sentence\":");
    appendString(out, sentence.sentence());
    return out + QLatin1Char('}');
}

} // namespace SentenceJson
