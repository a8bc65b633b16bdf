// Random bytes through the whole receive path of a logged-in session: the
// socket, cutting, decoding, routing, both dispatchers and the login rules.
#include "loggedinsession.h"

#include <QGuiApplication>

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_receive";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzing::LoggedInSession session;
    // Two writes: lines may also cross read boundaries.
    const auto bytes = reinterpret_cast<const char*>(data);
    const size_t half = size / 2;
    session.run(
        {QByteArray(bytes, qsizetype(half)), QByteArray(bytes + half, qsizetype(size - half))});
    return 0;
}
