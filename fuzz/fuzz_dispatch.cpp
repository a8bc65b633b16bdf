// Random lines through both dispatchers, into real chats with their user
// lists, text models and the inquiries.
#include "nullsinks.h"

#include "chats/chatpages.h"
#include "chats/chatregistry.h"
#include "commands/chatactions.h"

#include <QGuiApplication>

#include <cstdint>

namespace {

const QByteArray Setup = ":irc.test 001 me :hi\r\n"
                         ":irc.test 005 me PREFIX=(qaohv)~&@%+ CHANMODES=beI,k,l,imnpst :ok\r\n"
                         ":me!u@h JOIN #a\r\n"
                         ":irc.test 353 me = #a :me @op +v ~q %h x\r\n"
                         ":bob!b@h PRIVMSG me :hi\r\n";
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_dispatch";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    // Fonts load once, on first use; do it before the inputs start.
    zephlin::ChatTextModel warmUp;
    warmUp.addline(0, QStringLiteral("*** warm up \x02bold\x02 \x03" "4red"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NullConnectionServices null;
    zephlin::NullChatPages pages;
    zephlin::ChatRegistry registry(null.ui, null.settings.chats, QString());
    registry.setPages(&pages);
    registry.pickersetup();
    zephlin::ChatActions chats(registry, null.events, null.settings);
    zephlin::ConnectionServices services = null.services();
    services.chats = &chats;
    zephlin::ServerConnection connection(services);
    chats.setConnection(&connection);
    connection.setDefaultNick(QStringLiteral("me"));
    connection.receiveBytes(Setup);
    connection.inquiries().whois(QStringLiteral("x"), QStringLiteral("display"),
                                 registry.findchannel(QStringLiteral("#a")));
    connection.inquiries().names(QStringLiteral("#z"), QStringLiteral("display"), nullptr);
    connection.receiveBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    connection.receiveBytes("\r\n");
    return 0;
}
