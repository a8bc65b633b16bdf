/*
 * Builds the client core against a real server: registry, recording chat actions, message sender,
 * slash commands and server connection, with every chat line recorded as "caption: text". The
 * constructor only sets a fast send queue; logIn does the wiring and has to run before shows or
 * members have anything to see. shows and showsAny poll the recorded lines while the event loop
 * runs.
 */
#pragma once

#include "chats/chatpages.h"
#include "chats/chatregistry.h"
#include "chats/pickeritem.h"
#include "commands/chatactions.h"
#include "commands/dccactions.h"
#include "commands/messagesender.h"
#include "commands/slashcommands.h"
#include "support/connectionharness.h"

#include <QTest>

using namespace zephlin;

struct LiveNoDcc : DccActions {
    void offerFile(const QString&, const QString&, const QString&) override {}
    void offerChat(const QString&) override {}
    void sendToChat(Tpickeritem&, const QByteArray&) override {}
};


class LiveRecordingActions : public ChatActions {
public:
    using ChatActions::ChatActions;
    QStringList lines;
    void writeChatLine(Tpickeritem* chat, const QString& text, int style) override {
        // Expects a chat: caption is read without a null check.
        lines << chat->caption + QStringLiteral(": ") + text;
        ChatActions::writeChatLine(chat, text, style);
    }
};

// Our user through the whole client core, logged in to a real server.
struct LiveClient : ConnectionRecorders {
    NullChatPages pages;
    ChatRegistry registry{ui, settings.chats, QString()};
    LiveRecordingActions chats{registry, events, settings};
    LiveNoDcc dcc;
    NullSounds sounds;
    // Built in logIn after the connection, because both take it by reference.
    std::unique_ptr<MessageSender> sender;
    std::unique_ptr<SlashCommands> commands;
    std::unique_ptr<ServerConnection> connection;

    // The flood queue lets tests go fast unless a test sets its own rate.
    LiveClient() { settings.sendQueue = {1000, 0}; }

    bool logIn(quint16 port, const QString& nick) {
        settings.user.nicks = {nick};
        registry.setPages(&pages);
        registry.pickersetup();
        ConnectionServices wired = services();
        wired.chats = &chats;
        connection = std::make_unique<ServerConnection>(wired);
        chats.setConnection(connection.get());
        connection->setDefaultNick(nick);
        connection->ident().setPort(0);
        sender = std::make_unique<MessageSender>(*connection, registry, chats, events, settings, dcc);
        commands = std::make_unique<SlashCommands>(*connection, registry, chats, ui, events,
                                                   settings, dcc, sounds, *sender);
        // Sender and commands point at each other, so they are linked once both exist; typed lines
        // from the registry then go through the sender.
        sender->setSlashCommands(commands.get());
        registry.setTypedLineHandler(sender.get());
        connection->connectToServer("server", "127.0.0.1", QString::number(port));
        // True only when the connection reports a finished login within ten seconds.
        return QTest::qWaitFor([this] { return connection->isLoggedIn(); }, 10000);
    }
    bool shows(const QString& line, int ms = 5000) { return showsAny({line}, ms); }
    // Lines must match exactly in the "caption: text" form, such as "#t: hi"; true as soon as any
    // one appears.
    bool showsAny(const QStringList& lines, int ms = 5000) {
        return QTest::qWaitFor(
            [&] {
                for (const QString& line : lines)
                    if (chats.lines.contains(line))
                        return true;
                return false;
            },
            ms);
    }
    QStringList members(const QString& channel) {
        Tpickeritem* chat = registry.findchannel(channel);
        // An unknown channel gives an empty list.
        return chat ? chat->nicklist->entries() : QStringList();
    }
};

