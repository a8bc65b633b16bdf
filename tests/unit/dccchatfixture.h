#pragma once

// DCC chats against a recording link and front end: ports from a free block,
// offers replayed as the CTCP layer hands them over.
#include "chats/chatregistry.h"
#include "dcc/dccchats.h"
#include "dcc/dcclink.h"
#include "settings/settings.h"
#include "support/freeports.h"
#include "support/recorders.h"

#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>

using namespace zephlin;

namespace {

const QChar Mark(0x01);

struct RecordingLink : DccLink {
    struct Event {
        QString chat;
        QString name;
        QStringList args;
    };
    QString nick = QStringLiteral("me");
    QString local = QStringLiteral("127.0.0.1");
    QStringList sent, statuses, ignored, redispatched;
    QList<Event> events;
    std::function<void(const QString&)> onRedispatch;
    std::function<void(const Event&)> onEvent;

    void sendLine(const QString& line) override { sent << line; }
    void setStatus(const QString& text) override { statuses << text; }
    QString defaultNick() const override { return nick; }
    QString localAddress() const override { return local; }
    void fireChatEvent(Tpickeritem* chat, const QString& event, const QStringList& args) override {
        events.append({chat ? chat->caption : QString(), event, args});
        if (onEvent) onEvent(events.last());
    }
    void ignoreUser(const QString& who, const QString& address) override {
        ignored << who + u' ' + address;
    }
    void redispatch(const QString& line) override {
        redispatched << line;
        if (onRedispatch) onRedispatch(line);
    }
    QString formatDccChatLine(const QString& who, const QString& line) override {
        return u'<' + who + QStringLiteral("> ") + line;
    }
    QStringList eventTexts(const QString& name) const {
        QStringList texts;
        for (const Event& event : events)
            if (event.name == name) texts << event.args.value(1);
        return texts;
    }
};

QString offerLine(const QString& nick, const QString& address, const QString& port) {
    return u':' + nick + QStringLiteral("!user@host.example PRIVMSG me :") + Mark +
           QStringLiteral("DCC CHAT chat ") + address + u' ' + port + Mark;
}

// The chat's lines as shown (codes gone), each with its style digit first.
QStringList shownLines(const Tpickeritem* chat) {
    QStringList lines;
    const ChatTextModel& model = *chat->chattext;
    for (qsizetype i = 0; i < model.linecount(); ++i) {
        const qsizetype end =
            i + 1 < model.linecount() ? model.line(i + 1).firstrun : model.runcount();
        QString text = QString::number(model.line(i).style);
        for (qsizetype run = model.line(i).firstrun; run < end; ++run)
            text += model.runtext(run, i);
        lines << text;
    }
    return lines;
}

// Which chats the file server was started on and what they asked it.
struct RecordingFileServer : FileServerHooks {
    QStringList started, commands;
    void fileServerStart(Tpickeritem& chat) override { started << chat.nick; }
    void fileServerCommand(const QString& line, Tpickeritem& chat) override {
        commands << chat.nick + u' ' + line;
    }
};

struct ChatFixture {
    RecordingFrontEnd ui;
    RecordingLink link;
    Settings settings;
    ChatRegistry registry{ui, settings.chats, QString()};
    qint64 clock = 1'000'000'000;
    DccChats chats{link, ui, registry, settings};

    ChatFixture() {
        registry.pickersetup();
        chats.setClock([this] { return clock; });
        // A block of free ports: other tests listen in the default range too.
        settings.dcc.portfirst = freePortBlock();
        link.onRedispatch = [this](const QString& line) { replay(line); };
    }
    // What the CTCP layer does with a chat offer line.
    void replay(const QString& line) {
        static const QRegularExpression offer(
            QStringLiteral("^:([^!]+)!\\S+ PRIVMSG \\S+ :\\x01(DCC CHAT chat .*)\\x01$"));
        const QRegularExpressionMatch m = offer.match(line);
        QVERIFY2(m.hasMatch(), qPrintable(line));
        chats.handlechatoffer(line, m.captured(1), m.captured(2));
    }
    void offer(const QString& nick, const QString& address, const QString& port) {
        replay(offerLine(nick, address, port));
    }
    // The port of the last CTCP offer sent, 0 when none.
    int offeredPort() const {
        for (qsizetype i = link.sent.size() - 1; i >= 0; --i)
            if (link.sent[i].contains(QStringLiteral("DCC CHAT chat ")))
                return link.sent[i].chopped(1).section(u' ', -1).toInt();
        return 0;
    }
    Tpickeritem* dccChat(const QString& nick) const { return registry.findchat(2, nick); }
    // A peer that takes our offer; the chat opens when we accept it.
    std::unique_ptr<QTcpSocket> takeOffer(const QString& nick,
                                          const QHostAddress& from = QHostAddress::LocalHost) {
        chats.requestdccchat(nick, false);
        auto peer = std::make_unique<QTcpSocket>();
        peer->connectToHost(from, quint16(offeredPort()));
        [&] { QTRY_VERIFY(dccChat(nick) && dccChat(nick)->dccconn); }();
        return peer;
    }
};

} // namespace
