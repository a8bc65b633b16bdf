#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <span>

namespace zephlin {

class ChatAccess;
class ChatRegistry;
class DccActions;
class MenuModRunner;
class MessageSender;
class ServerConnection;
class SlashCommands;
class SoundPlayer;
class Tpickeritem;
struct CompiledMenu;

// Where the chat menu was opened, as it showed then.
struct ChatMenuContext {
    int tag = 1;          // 1 channel, 2 private, 3 DCC
    QStringList selected; // channel chats: the selected users in list order, no rank
    bool ticked = false;  // the clicked item's tick
};

enum class PasswordChoice { Okay, NoPassword, Cancel };
enum class LimitChoice { Okay, NoLimit, Cancel };

// The screen side of the menu's actions. Every dialog answers after the
// click handler has returned.
class ChatMenuHost {
public:
    virtual ~ChatMenuHost() = default;
    virtual void askPassword(const QString& channel,
                             std::function<void(PasswordChoice, const QString&)> answered) = 0;
    // start: the channel's limit, 0 when none is set.
    virtual void askUserLimit(const QString& channel, int start,
                              std::function<void(LimitChoice, int)> answered) = 0;
    // An empty text is a cancel.
    virtual void askTopic(const QString& channel, std::function<void(const QString&)> answered) = 0;
    // A sound file in the last sound folder; none chosen gives no call.
    virtual void chooseSound(const QString& title, std::function<void(const QString&)> chosen) = 0;
    virtual void chooseFileToSend(const QString& nick) = 0;
    // "Untile" ends the tiling; "Tile" tiles the chat with the others.
    virtual void toggleTiling(Tpickeritem& chat) = 0;
    virtual void sendTheme(Tpickeritem& chat, const QString& nick) = 0;
    virtual void showThemeInfo(Tpickeritem& chat) = 0;
};

struct ChatMenuParts {
    ServerConnection* connection = nullptr;
    ChatRegistry* chats = nullptr;
    ChatAccess* writer = nullptr;
    SlashCommands* commands = nullptr;
    MessageSender* sender = nullptr;
    DccActions* dcc = nullptr;
    SoundPlayer* sounds = nullptr;
    ChatMenuHost* host = nullptr;
    MenuModRunner* mods = nullptr;
    const CompiledMenu* menu = nullptr;
};

// controlmenueitemselected: one handler for every item of every chat's menu.
class ChatMenuActions {
public:
    explicit ChatMenuActions(const ChatMenuParts& parts) : m_parts(parts) {}

    void controlmenueitemselected(Tpickeritem& chat, const ChatMenuContext& context,
                                  const QString& caption);

    // The arguments a row's handler gets.
    struct Click {
        Tpickeritem& chat;
        int kind; // the chat's kind: tag - 1
        QString target;
        QStringList users; // selected users, or the partner
        bool ticked;
        QString caption;
    };
    using Handler = void (ChatMenuActions::*)(Click&);
    struct Item {
        const char* caption;
        int tags; // bit t set: shown for tag t
        Handler handler;
    };
    static std::span<const Item> items();

private:
    void leave(Click&);
    void lookupIp(Click&);
    void untile(Click&);
    void playToUser(Click&);
    void playToChannel(Click&);
    void sampleSound(Click&);
    void enableSounds(Click&);
    void clear(Click&);
    void logToFile(Click&);
    void sendTheme(Click&);
    void sendFile(Click&);
    void dccChat(Click&);
    void privateChat(Click&);
    void showTopic(Click&);
    void showThemeInfo(Click&);
    void hideFlag(Click&);
    void inquire(Click&);
    void userMode(Click&);
    void kick(Click&);
    void showBanList(Click&);
    void refreshUsers(Click&);
    void ignore(Click&);
    void prepBan(Click&);
    void channelMode(Click&);
    void password(Click&);
    void userLimit(Click&);
    void topic(Click&);
    void menuMod(Click&);

    void write(Click& click, const QString& text);
    void send(const QString& line);
    // The chat a dialog was opened for, if it is still open.
    Tpickeritem* stillOpen(int kind, const QString& target) const;

    ChatMenuParts m_parts;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace zephlin
