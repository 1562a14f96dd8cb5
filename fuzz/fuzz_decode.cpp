// The sentence decoder over any line, its bytes read as the line assembly
// reads them (UTF-8, a byte it cannot read as U+FFFD): the decoded sentence
// as kl9ctl monitor --decode writes it must parse as one JSON object
// holding the line whole.
#include "model/sentencedecoder.h"
#include "model/sentencejson.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString sentence = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    const DecodedSentence decoded = DecodedSentence::decode(sentence);
    if (decoded.count() > DecodedSentence::MaxFields + 1)
        std::abort();
    const QString line = SentenceJson::line(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC), ViewCode::inputPort(5), decoded);
    const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
    if (object.value(QLatin1String("sentence")).toString() != sentence)
        std::abort(); // the JSON line lost or changed the sentence
    return 0;
}
