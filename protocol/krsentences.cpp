#include "protocol/krsentences.h"

#include "protocol/checksum.h"
#include "protocol/sentencefields.h"

#include <QByteArray>

#include <array>

namespace KR {

namespace {

// Built on first use, so that tables of other files may take them while
// they are set up.
struct Texts {
    std::array<QString, SentenceCount> lines;
    std::array<QByteArray, SentenceCount> fieldStarts;
};

const Texts &texts()
{
    static const Texts built = [] {
        Texts t;
        for (const Entry &e : Catalogue::entries) {
            t.lines[int(e.sentence)] = QString::fromLatin1(e.address) + QLatin1String("\r\n");
            t.fieldStarts[int(e.sentence)] = QByteArray(e.address) + ',';
        }
        return t;
    }();
    return built;
}

bool takes(Sentence sentence, bool (*form)(Shape))
{
    return form(shape(sentence, Direction::ToRouter)) || form(shape(sentence, Direction::ToTool));
}

bool isLine(Shape s)
{
    return s == Shape::Line;
}

bool hasFields(Shape s)
{
    return s == Shape::Fields || s == Shape::FieldsCrs;
}

} // namespace

const QString &line(Sentence sentence)
{
    Q_ASSERT(takes(sentence, isLine));
    return texts().lines[int(sentence)];
}

QLatin1String fieldStart(Sentence sentence)
{
    Q_ASSERT(takes(sentence, hasFields));
    const QByteArray &start = texts().fieldStarts[int(sentence)];
    return QLatin1String(start.constData(), start.size());
}

bool hasFieldStart(const QString &text, Sentence sentence)
{
    return SentenceFields::beginsWith(text, fieldStart(sentence));
}

QString compose(Sentence sentence, Direction direction, const QString &fields)
{
    const Shape sent = shape(sentence, direction);
    Q_ASSERT(hasFields(sent));
    const QString text = fieldStart(sentence) + fields;
    return sent == Shape::FieldsCrs ? finishSentence(text) : text + QLatin1String("\r\n");
}

} // namespace KR
