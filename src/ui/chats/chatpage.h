#pragma once

#include "themes/themefile.h"

#include <QWidget>

#include <functional>

class QLabel;
class QSplitter;
class QToolButton;

namespace zephlin {

class ChatRegistry;
class EntryHost;
class Tchattext;
class Tnicklistbox;
class Tpickeritem;
class Ttextentry;

// What a chat page needs from outside to build its views.
struct PageServices {
    ChatRegistry* chats = nullptr;
    EntryHost* host = nullptr;
    std::function<QString()> ownNick;
    // The chat popup menu for a chat at a screen position.
    std::function<void(Tpickeritem&, QPoint)> chatmenu;
};

// The page of one chat: a channel's topic bar, text, entry and user list,
// or a private or DCC chat's text and entry. The views show the record's
// models.
class ChatPage : public QWidget {
    Q_OBJECT
public:
    ChatPage(Tpickeritem& chat, const PageServices& services, QWidget* parent = nullptr);
    // The record goes away: the views stop reading it.
    void release();
    void applytheme(const LoadedTheme& loaded);
    // The theme as applied, with the errors met loading it.
    const LoadedTheme& loadedtheme() const { return m_theme; }
    void showtopic();

    Tpickeritem* chat() const { return m_chat; }
    QLabel* topicbar() const { return m_topicbar; }
    Tnicklistbox* nicklist() const { return m_nicklist; }
    QSplitter* splitter() const { return m_splitter; }
    QToolButton* chatcontrol() const { return m_chatcontrol; }
    Tchattext* chattext() const { return m_chattext; }
    Ttextentry* textentry() const { return m_textentry; }

private:
    void buildchannel(const PageServices& services);
    void buildprivate(const PageServices& services);
    QWidget* buildcontrol(QWidget* parent);
    void controlclicked(QPoint globalPos);

    Tpickeritem* m_chat;
    std::function<void(Tpickeritem&, QPoint)> m_chatmenu;
    QLabel* m_topicbar = nullptr;
    QSplitter* m_splitter = nullptr;
    Tnicklistbox* m_nicklist = nullptr;
    QToolButton* m_chatcontrol = nullptr;
    Tchattext* m_chattext = nullptr;
    Ttextentry* m_textentry = nullptr;
    LoadedTheme m_theme;
};

} // namespace zephlin
