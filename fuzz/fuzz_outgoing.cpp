// Random text through the send-side cutting: every piece must stay within
// the line limit, hold no line break and be valid UTF-8.
#include "core/wiretext.h"
#include "net/outgoing.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString line = zephlin::decodeWireLine(reinterpret_cast<const char*>(data),
                                                 qsizetype(size));
    for (const QString& candidate : {line, QStringLiteral("PRIVMSG #c :") + line}) {
        for (const QByteArray& piece : zephlin::splitOutgoingLine(candidate)) {
            if (piece.size() > zephlin::MaxLineBytes || piece.contains('\r') ||
                piece.contains('\n') || piece.contains('\0') ||
                !zephlin::isValidUtf8(piece.constData(), piece.size()))
                std::abort();
        }
    }
    return 0;
}
