// Random CTCP texts (one a line, "nick:" before a text picks its sender) as
// chat offers (parsed only), file offers, resume requests and acceptances,
// with every offer asked about and rejected: nothing may crash, no offer may
// name a path outside the receive folder, and nothing is ever created
// outside it.
#include "core/wiretext.h"
#include "dcc/dcclink.h"
#include "dcc/dccoffer.h"
#include "dcc/filetransfers.h"
#include "nullsinks.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

// Offers are only ever asked about; every question is rejected, which
// replays the queued offers as the dispatcher would.
struct RejectingFrontEnd : NullFrontEnd {
    QList<std::function<void(const zephlin::FileOfferAnswer&)>> pending;
    void askFileOffer(const zephlin::FileOfferQuestion&,
                      std::function<void(const zephlin::FileOfferAnswer&)> answered) override {
        pending.append(std::move(answered));
    }
};

struct Link : zephlin::DccLink {
    zephlin::FileTransfers* transfers = nullptr;
    void sendLine(const QString&) override {}
    void setStatus(const QString&) override {}
    QString defaultNick() const override { return QStringLiteral("me"); }
    QString localAddress() const override { return QStringLiteral("127.0.0.1"); }
    void fireChatEvent(zephlin::Tpickeritem*, const QString&, const QStringList&) override {}
    void ignoreUser(const QString&, const QString&) override {}
    void redispatch(const QString& line) override {
        const qsizetype start = line.indexOf(QChar(1));
        const QString text = line.mid(start + 1).chopped(1);
        transfers->handlefileoffer(line, line.mid(1, line.indexOf(u'!') - 1), QStringLiteral("u@h"),
                                   text);
    }
    QString formatDccChatLine(const QString&, const QString& line) override { return line; }
};

struct Harness {
    QTemporaryDir top;
    QString program = top.path() + QStringLiteral("/program/");
    QString received = program + QStringLiteral("Received Files/");
    zephlin::Settings settings;
    RejectingFrontEnd ui;
    Link link;
    zephlin::FileTransfers transfers{link, ui, settings, program};

    Harness() {
        QDir().mkpath(received);
        settings.dcc.fileinboundaction = 1; // prompt: nothing connects anywhere
        link.transfers = &transfers;
    }

    void handle(const QString& nick, const QString& text) {
        const QString line =
            u':' + nick + QStringLiteral("!u@h PRIVMSG me :\x01") + text + QChar(1);
        transfers.handlefileoffer(line, nick, QStringLiteral("u@h"), text);
        transfers.handleresumerequest(nick, text);
        transfers.handleresumeaccept(nick, text);
        constexpr int MaxAnswers = 1000;
        for (int i = 0; i < MaxAnswers && !ui.pending.isEmpty(); ++i)
            ui.pending.takeFirst()(zephlin::FileOfferAnswer{});
    }

    // An offer that parses names a file directly in the receive folder;
    // creating it the way a receive does must land there.
    void checkOffer(const QString& text) {
        const auto offer = zephlin::parseSendOffer(text);
        if (!offer) return;
        if (zephlin::confineFileName(offer->fileName) != offer->fileName) std::abort();
        const QString name = zephlin::uniqueFileName(received, offer->fileName);
        if (name.isEmpty()) return;
        QFile file(received + name);
        if (QFileInfo(file).absolutePath() + u'/' != QDir(received).absolutePath() + u'/')
            std::abort();
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) file.remove();
    }

    // A chat offer that parses reads back the same from the text we send.
    static void checkChatOffer(const QString& text) {
        const auto offer = zephlin::parseChatOffer(text);
        if (!offer) return;
        const auto again = zephlin::parseChatOffer(
            zephlin::chatOfferText(offer->address, offer->port, offer->token));
        if (!again || again->host != offer->host || again->port != offer->port ||
            again->token != offer->token)
            std::abort();
    }

    // Only the program folder and the receive folder in it may exist.
    void checkTree() {
        QDirIterator it(top.path(),
                        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next() + QLatin1String(it.fileInfo().isDir() ? "/" : "");
            if (path != program && path != received) std::abort();
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static int argc = 1;
    static char name[] = "fuzz_dccoffer";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness harness;
    const QString input =
        zephlin::decodeWireLine(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& piece : input.split(u'\n')) {
        const qsizetype colon = piece.indexOf(u':');
        const bool named = colon >= 0 && colon < 12 && !piece.left(colon).contains(u' ');
        const QString nick = named ? piece.left(colon) : QStringLiteral("peer");
        const QString text = named ? piece.mid(colon + 1) : piece;
        (void)zephlin::parseResumeMessage(text);
        harness.checkOffer(text);
        Harness::checkChatOffer(text);
        harness.handle(nick, text);
    }
    harness.transfers.closealltransfers();
    harness.checkTree();
    return 0;
}
