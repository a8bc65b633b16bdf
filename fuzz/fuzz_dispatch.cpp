// Random lines through both dispatchers inside a logged-in session: real
// chats with their user lists and text models, the inquiries, the send queue
// and a connected socket, so answers, away replies and nick fallback run too,
// with capability negotiation, SASL and MONITOR open to the input.
#include "loggedinsession.h"

#include <QGuiApplication>

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_dispatch";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    // Fonts load once, on first use; do it before the inputs start.
    zephlin::ChatTextModel warmUp;
    warmUp.addline(0, QStringLiteral("*** warm up \x02"
                                     "bold\x02 \x03"
                                     "4red"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzing::LoggedInSession session;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    session.run({input}, [](zephlin::ServerConnection& connection, zephlin::ChatRegistry& chats) {
        connection.inquiries().whois(QStringLiteral("x"), QStringLiteral("display"),
                                     chats.findchannel(QStringLiteral("#a")));
        connection.inquiries().names(QStringLiteral("#z"), QStringLiteral("display"), nullptr);
        // Capability negotiation and SASL run on the input as at a login.
        connection.settings().user.saslAccount = QStringLiteral("acct");
        connection.settings().user.saslPassword = QStringLiteral("pw");
        connection.notifyList().setCaptions({QStringLiteral("amy"), QStringLiteral("bob")});
        connection.capabilities().start();
    });
    return 0;
}
