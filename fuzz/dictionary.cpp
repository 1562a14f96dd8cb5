// Writes a libFuzzer dictionary of the router's sentence addresses from the
// catalogue, each as it begins a line going one way: "$KRCNT\r\n" for a
// line, "$KRSPD," for a sentence with fields.
//
//   kl9-fuzz-dictionary to-tool|to-router > FILE.dict
#include "protocol/krsentences.h"

#include <cstdio>
#include <cstring>

namespace {

void printEntry(const QByteArray &text)
{
    std::fputc('"', stdout);
    for (const char c : text) {
        if (c == '"' || c == '\\' || c < ' ')
            std::printf("\\x%02X", unsigned(uchar(c)));
        else
            std::fputc(c, stdout);
    }
    std::fputs("\"\n", stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    const bool toTool = argc == 2 && std::strcmp(argv[1], "to-tool") == 0;
    if (!toTool && !(argc == 2 && std::strcmp(argv[1], "to-router") == 0)) {
        std::fprintf(stderr, "usage: kl9-fuzz-dictionary to-tool|to-router\n");
        return 2;
    }
    const KR::Direction direction = toTool ? KR::Direction::ToTool : KR::Direction::ToRouter;
    for (const KR::Entry &entry : KR::Catalogue::entries) {
        switch (KR::shape(entry.sentence, direction)) {
        case KR::Shape::None:
            break;
        case KR::Shape::Line:
            printEntry(KR::line(entry.sentence).toLatin1());
            break;
        case KR::Shape::Fields:
        case KR::Shape::FieldsCrs: {
            const QLatin1String start = KR::fieldStart(entry.sentence);
            printEntry(QByteArray(start.data(), start.size()));
            break;
        }
        }
    }
    // What closes a sentence with fields.
    printEntry("*");
    printEntry("\r\n");
    return 0;
}
