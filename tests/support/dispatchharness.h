#pragma once

#include "chats/chatpages.h"
#include "chats/chatregistry.h"
#include "commands/chatactions.h"
#include "support/connectionharness.h"
#include "support/scriptedserver.h"

#include <QTest>

#include <functional>

// Chat writes as the dispatchers make them: which chat, what text, which style.
class RecordingChatActions : public zephlin::ChatActions {
public:
    using ChatActions::ChatActions;
    struct Written {
        QString chat;
        QString text;
        int style;
    };
    QList<Written> written;

    void writeChatLine(zephlin::Tpickeritem* chat, const QString& text, int style) override {
        written.append({chat ? chat->caption : QString(), text, style});
        ChatActions::writeChatLine(chat, text, style);
    }
    QStringList linesIn(const QString& chat) const {
        QStringList lines;
        for (const Written& w : written)
            if (w.chat == chat)
                lines << w.text;
        return lines;
    }
};

// Sounds played and the folder they come from.
struct RecordingSounds : zephlin::SoundPlayer {
    QString folder;
    bool accept = false;
    QStringList played;
    QList<bool> skipIfBusy; // one a play

    QString soundFolder() override { return folder; }
    bool acceptsSoundRequests() override { return accept; }
    void playSound(bool skip, const QString& path) override {
        played << path;
        skipIfBusy << skip;
    }
};

// Files offered by DCC; the offers themselves are not looked at here.
struct RecordingDccOffers : zephlin::NullDcc {
    QStringList sentFiles;
    void sendfile(const QString& nick, const QString& path) override {
        sentFiles << nick + QStringLiteral(" ") + path;
    }
};

// Receive a raw line, then check what each chat shows, what was sent, the
// status line, the events and the state. The session is a real one with a
// scripted server; lines are fed and sent lines taken synchronously.
struct DispatchHarness : ConnectionRecorders {
    zephlin::NullChatPages pages;
    zephlin::ChatRegistry registry{ui, settings.chats, QString()};
    RecordingChatActions chats{registry, events, settings};
    RecordingSounds sounds;
    RecordingDccOffers dccOffers;
    ScriptedServer server;
    std::unique_ptr<zephlin::ServerConnection> connection;
    QStringList sent;

    // Without welcome, the first server line comes from the test; wire adds
    // parts (sounds, DCC) the connection is built with.
    explicit DispatchHarness(const QString& nick = QStringLiteral("me"), bool welcome = true,
                             const std::function<void(zephlin::ConnectionServices&)>& wire = {}) {
        settings.user.nicks = {nick};
        // Lines are taken as they are sent; the flood queue is tested apart.
        settings.sendQueue = {1000, 0};
        registry.setPages(&pages);
        registry.pickersetup();
        zephlin::ConnectionServices wired = services();
        wired.chats = &chats;
        wired.sounds = &sounds;
        wired.dcc = &dccOffers;
        if (wire)
            wire(wired);
        connection = std::make_unique<zephlin::ServerConnection>(wired);
        chats.setConnection(connection.get());
        connection->setDefaultNick(nick);
        connection->ident().setPort(0);
        connection->connectToServer(QStringLiteral("Scripted"), QStringLiteral("127.0.0.1"),
                                    QString::number(server.port()));
        if (!server.waitForClient() || !QTest::qWaitFor([this] { return connection->isConnected(); }))
            qWarning("scripted session did not start");
        connection->outputStage().setWriter([this](const QByteArray& wire) {
            sent << QString::fromUtf8(wire.left(wire.size() - 2));
        });
        if (welcome) {
            recv(QStringLiteral(":irc.test 001 %1 :Welcome").arg(nick));
            recv(QStringLiteral(":irc.test 376 %1 :End of MOTD").arg(nick));
        }
        sent.clear();
        events.events.clear();
        ui.statuses.clear();
    }

    void recv(const QString& line) { connection->receiveBytes(line.toUtf8() + "\r\n"); }
    zephlin::Tpickeritem* channel(const QString& name) { return registry.findchannel(name); }
    QStringList members(const QString& name) {
        zephlin::Tpickeritem* chat = channel(name);
        return chat && chat->nicklist ? chat->nicklist->entries() : QStringList();
    }
    // Joins a channel as the server confirms it, with its members.
    void joined(const QString& name, const QString& names) {
        const QString me = connection->defaultNick();
        recv(QStringLiteral(":%1!u@h JOIN :%2").arg(me, name));
        recv(QStringLiteral(":irc.test 353 %1 = %2 :%3").arg(me, name, names));
        recv(QStringLiteral(":irc.test 366 %1 %2 :End of /NAMES list.").arg(me, name));
    }

};
