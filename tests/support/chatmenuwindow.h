/*
 * Builds a shown window holding the chat popup menu, its actions and its menu mod runner on top of
 * a DispatchHarness session, with DCC actions that do nothing and null sounds. Members are
 * declared in the order they depend on each other: sender and commands take the harness's parts,
 * mods runs its lines through commands, and actions gets pointers to all of them. The constructor
 * then links sender to commands and menu to actions, joins #c as operator with amy and bob, and
 * clears the sent lines so a test sees only what the menu sends.
 */
#pragma once

// The chat popup menu of a client in #c (with amy and bob), its actions and
// its menu mod runner, wired as the program wires them.
#include "commands/dccactions.h"
#include "commands/messagesender.h"
#include "commands/slashcommands.h"
#include "support/dispatchharness.h"
#include "ui/chats/chatmenu.h"

#include <QWidget>

struct NoDccActions : zephlin::DccActions {
    void offerFile(const QString&, const QString&, const QString&) override {}
    void offerChat(const QString&) override {}
    void sendToChat(zephlin::Tpickeritem&, const QByteArray&) override {}
};

struct ChatMenuWindow {
    DispatchHarness h;
    NoDccActions dcc;
    zephlin::NullSounds sounds;
    QWidget window;
    zephlin::MessageSender sender{*h.connection, h.registry, h.chats, h.events, h.settings, dcc};
    zephlin::SlashCommands commands{*h.connection, h.registry, h.chats, h.ui,  h.events,
                                    h.settings,    dcc,        sounds,  sender};
    zephlin::CompiledMenu compiled;
    // Each mod line runs as if typed in the chat of that kind and target, which is looked up again
    // in the registry on every run.
    zephlin::MenuModRunner mods{h.ui, [this](int kind, const QString& target, const QString& line) {
                                    commands.runSlashCommand(h.registry.findchat(kind, target),
                                                             kind, target, line);
                                }};
    zephlin::ChatMenu menu{h.registry, &window};
    zephlin::ChatMenuActions actions{{h.connection.get(), &h.registry, &h.chats, &commands, &sender,
                                      &dcc, &sounds, &menu, &mods, &compiled}};

    ChatMenuWindow() {
        sender.setSlashCommands(&commands);
        menu.setActions(&actions);
        window.resize(640, 480);
        window.show();
        h.joined("#c", "@me amy bob");
        h.sent.clear();
    }
};
