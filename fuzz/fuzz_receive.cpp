// Random bytes through the receive path: cutting, decoding, routing and the
// server-message dispatcher with its login rules.
#include "nullsinks.h"


#include <QCoreApplication>

#include <cstdint>

namespace {
struct Harness {
    NullConnectionServices null;
    zephlin::ServerConnection* connection = nullptr;

    Harness() {
        null.settings.user.nicks = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        connection = new zephlin::ServerConnection(null.services());
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_receive";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static Harness harness;
    // Feed in two pieces so lines also cross read boundaries.
    const auto bytes = reinterpret_cast<const char*>(data);
    const size_t half = size / 2;
    harness.connection->receiveBytes(QByteArray(bytes, qsizetype(half)));
    harness.connection->receiveBytes(QByteArray(bytes + half, qsizetype(size - half)));
    return 0;
}
