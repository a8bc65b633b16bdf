#pragma once

#include "commands/chatmenuactions.h"
#include "commands/menumod.h"

#include <QHash>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>

class QAction;
class QWidget;

namespace zephlin {

class ChatRegistry;

// chatmenu: the popup shared by every chat, with the custom part a menu mod
// adds. The clicked chat is found again when an item is chosen, so none is
// held while the menu is open.
class ChatMenu : public QObject, public ChatMenuHost {
    Q_OBJECT
public:
    // Top-level position of the custom root.
    static constexpr int CustomPosition = 13;

    ChatMenu(ChatRegistry& chats, QWidget* dialogParent, QObject* parent = nullptr);
    ~ChatMenu() override;

    QMenu* menu() const { return m_menu; }
    void setActions(ChatMenuActions* actions) { m_actions = actions; }
    // Screen actions that belong to other parts.
    std::function<void(Tpickeritem&)> onToggleTiling;
    std::function<void(Tpickeritem&, const QString&)> onSendTheme;
    std::function<void(Tpickeritem&)> onShowThemeInfo;
    std::function<void(const QString&)> onChooseFileToSend;

    // Sets the tag, the items shown and the ticks for the chat.
    void prepare(Tpickeritem& chat);
    void popup(Tpickeritem& chat, QPoint globalPos);
    // "Compile and View Menu": the menu with no chat behind it, so its items do nothing.
    void view(QPoint globalPos);
    // compileMenu's menu side: the custom entries replace the last ones.
    void setCustomMenu(const CompiledMenu& menu);
    QAction* item(const QString& caption) const { return m_items.value(caption); }
    QAction* customRoot() const { return m_customRoot; }
    int tag() const { return m_tag; }

    void askPassword(const QString& channel,
                     std::function<void(PasswordChoice, const QString&)> answered) override;
    void askUserLimit(const QString& channel, int start,
                      std::function<void(LimitChoice, int)> answered) override;
    void askTopic(const QString& channel, std::function<void(const QString&)> answered) override;
    void chooseSound(const QString& title, std::function<void(const QString&)> chosen) override;
    // Where the play and sample dialogs start, remembered in the settings;
    // the program folder until one is chosen.
    void setSoundFolder(QString* folder, const QString& programFolder) {
        m_soundFolder = folder;
        m_programFolder = programFolder;
    }
    void chooseFileToSend(const QString& nick) override;
    void toggleTiling(Tpickeritem& chat) override;
    void sendTheme(Tpickeritem& chat, const QString& nick) override;
    void showThemeInfo(Tpickeritem& chat) override;

    // Runs the item as a click on it for the chat prepared last.
    void choose(const QString& caption, bool ticked);

private:
    void build();
    QMenu* addSubmenu(QMenu* into, const QString& caption, const QStringList& items);
    QAction* addItem(QMenu* into, const QString& caption, bool checkable = false);

    ChatRegistry& m_chats;
    QPointer<QWidget> m_dialogParent;
    QPointer<QMenu> m_menu; // the window may take it down first
    QHash<QString, QAction*> m_items;
    QList<QAction*> m_topLevel; // the built-in entries, shown again by a compile
    QAction* m_customRoot = nullptr;
    ChatMenuActions* m_actions = nullptr;
    int m_tag = -1;
    int m_kind = -1;
    QString m_target;
    QStringList m_selected;
    QString m_ownSoundFolder;
    QString* m_soundFolder = &m_ownSoundFolder;
    QString m_programFolder;
};

} // namespace zephlin
