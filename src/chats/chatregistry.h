#pragma once

#include "chats/pickeritem.h"
#include "settings/settings.h"

#include <QDateTime>
#include <QRect>
#include <functional>
#include <memory>
#include <vector>

namespace zephlin {

class ChatPages;
class FrontEnd;

// Where a line typed into a chat's entry goes: messages, actions and slash
// commands.
class TypedLineHandler {
public:
    virtual ~TypedLineHandler() = default;
    virtual void handleTypedLine(Tpickeritem& chat, const QString& line) = 0;
    // Escape in the chat's entry: lines still waiting to go are not sent.
    virtual void cancelWaitingLines(Tpickeritem&) {}
};

// The picker list: five header rows and every open chat, channels after
// "Public Chat", private chats after "Private Chat", DCC chats after
// "DCC Chat", each group in the order opened.
class ChatRegistry {
public:
    static const QString FilesKey;

    ChatRegistry(FrontEnd& ui, const ChatSwitches& switches, const QString& logsFolder);
    // The time a chat line's stamp shows (with the MISC switch on); unset: now.
    using LineTime = std::function<QDateTime()>;
    void setLineTime(LineTime lineTime) { m_lineTime = std::move(lineTime); }
    ~ChatRegistry();
    void setPages(ChatPages* pages) { m_pages = pages; }
    // Ctrl+click on a channel row leaves the channel.
    void setLeaveChannel(std::function<void(Tpickeritem&)> leave) { m_leave = std::move(leave); }
    void setTypedLineHandler(TypedLineHandler* handler) { m_typed = handler; }

    // Enter in a chat's entry line: a blank line does nothing (false); any
    // other goes into the history as typed and on with its codes converted.
    bool enterPressed(Tpickeritem* chat, const QString& text);
    void escapePressed(Tpickeritem* chat);

    void pickersetup();
    qsizetype rowCount() const { return qsizetype(m_rows.size()); }
    Tpickeritem* row(qsizetype index) const;
    qsizetype rowOf(const Tpickeritem* item) const;

    void openchannel(const QString& name);
    Tpickeritem* openprivate(const QString& nick, const QString& address);
    Tpickeritem* opendccchat(const QString& nick, const QString& address);
    Tpickeritem* findchannel(const QString& name) const;
    Tpickeritem* findprivate(const QString& nick) const;
    // A chat of the given chattype by its channel (0) or partner nick (1, 2):
    // how a caller that let go of a chat finds it again, if it is still open.
    Tpickeritem* findchat(int chattype, const QString& name) const;

    void writeChatLine(Tpickeritem* chat, const QString& text, int style);
    // The dispatchers changed a chat's topic, members or caption.
    void topicChanged(Tpickeritem* chat);
    void membersChanged(Tpickeritem* chat);
    void captionChanged(Tpickeritem* chat);
    // Empties the chat's text; every clear of a chat comes through here.
    void clearChat(Tpickeritem* chat);
    void startlog(Tpickeritem* chat);
    void stoplog(Tpickeritem* chat);

    void removechat(Tpickeritem* chat, bool quiet);
    void closechannel(const QString& name);
    void closeprivate(const QString& nick);
    void closedccchat(const QString& nick);
    // Disconnect: every chat goes quietly, then the top row is selected.
    void removeAllChats();
    // Shutdown: the headers go too.
    void closeallchats();

    // The picker panel's mouse.
    int pickertop() const { return m_pickertop; }
    void scrollPicker(int rows, int visibleRows);
    void hover(qsizetype index);
    void select(qsizetype index);
    void tile(qsizetype index);
    void ctrlClick(qsizetype index);
    Tpickeritem* selected() const;
    // The tiled rows in tile order; empty while the selected page is shown.
    std::vector<Tpickeritem*> tiles() const;
    bool tilesShown() const { return m_tilesShown && tiles().size() > 1; }
    void untileAll();
    // Tiles the open chats, `first` leading, as many as tiles allow; fewer
    // than two chats leave the picker as it is.
    void tileChats(Tpickeritem* first);

private:
    Tpickeritem* open(int kind, int headerKind, int chattype, const QString& caption);
    Tpickeritem* openPeerChat(int kind, int headerKind, int chattype, const QString& nick,
                              const QString& address);
    Tpickeritem* findByNick(const QString& nick, bool needsDcc) const;
    void untile(Tpickeritem* chat);
    void showOnly(Tpickeritem* chat);
    void setShown(Tpickeritem* chat, bool shown);
    int highestTile() const;
    void pickerChanged();
    void pagesChanged();

    FrontEnd& m_ui;
    const ChatSwitches& m_switches;
    LineTime m_lineTime;
    QString m_logsFolder;
    ChatPages* m_pages = nullptr;
    std::function<void(Tpickeritem&)> m_leave;
    TypedLineHandler* m_typed = nullptr;
    std::vector<std::unique_ptr<Tpickeritem>> m_rows;
    int m_pickertop = 0;
    bool m_tilesShown = false;
};

// Where tiled pages go in a main area of width w and height h: the left
// column fills first, then the right one.
std::vector<QRect> tileLayout(int count, int w, int h);

} // namespace zephlin
