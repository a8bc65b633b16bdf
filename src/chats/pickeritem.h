#pragma once

#include "chats/chatlog.h"
#include "chats/userlist.h"
#include "chattext/chattextmodel.h"
#include "core/linehistory.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

namespace zephlin {

// Row kinds, which are also the rows' icon numbers.
enum PickerKind : int {
    KindSettings = 19,
    KindPublicHeader = 49,
    KindPrivateHeader = 9,
    KindDccHeader = 6,
    KindFilesHeader = 12,
    KindChannel = 5,
    KindPrivate = 10,
    KindDcc = 7,
};

// Picker row states; tiles are numbered from TileFirst.
enum RowState : int { RowNormal = 0, RowHover = 1, RowSelected = 2, TileFirst = 10, TileLast = 17 };

// One picker row: a header, or an open chat with its models and state. The
// chat's page and widgets live in the ui layer.
class Tpickeritem {
public:
    int kind = KindChannel;
    QString listkey; // the row's key in the picker list
    QString caption;
    int rowstate = RowNormal;
    bool unread = false;
    int chattype = -1; // -1 header, 0 channel, 1 private, 2 DCC
    QString channel;
    QString topic;
    bool haslimit = false;
    int limit = 0;
    bool haskey = false;
    QString key; // of channel mode k
    QString nick;
    QString address;
    QPointer<QObject> dccout;
    QPointer<QObject> dccserver;
    QPointer<QObject> dccconn;
    QString fservdir;
    QString fservpath; // the file server's folder below its root, real letter case
    int fservgets = 0; // files the file server sent on this chat
    bool shown = false;
    bool hidejoins = false;
    bool hideparts = false;
    bool hidequits = false;
    bool moderated = false;
    bool nooutside = false;
    bool topiclock = false;
    bool privatemode = false;
    bool secret = false;
    bool inviteonly = false;
    QString mystatus = QStringLiteral("slime");
    bool sounds = true;

    // The chat's models: its text, its members (channels), its entry history.
    std::unique_ptr<ChatTextModel> chattext;
    std::unique_ptr<UserList> nicklist;
    LineHistory history;
    ChatLog log;

    bool isHeader() const { return chattype < 0; }
    bool isTiled() const { return rowstate >= TileFirst; }
    bool logging() const { return log.isLogging(); }
    QString logname() const { return log.path(); }
    ChatKind chatKind() const { return ChatKind(chattype < 0 ? 0 : chattype); }
};

} // namespace zephlin
