/*
 * Builds one popup menu with every item at construction and indexes its actions by caption.
 * prepare records the clicked chat's type, target and selected nicks, then sets which items show
 * and which are ticked. When an item fires, choose looks the chat up again by type and target and
 * hands the caption, tag, selection and tick state to the actions object. view opens the menu with
 * no chat, so choices do nothing, and setCustomMenu inserts a menu mod's entries under a root
 * placed at CustomPosition.
 */
#include "ui/chats/chatmenu.h"

#include "chats/chatregistry.h"
#include "chats/pickeritem.h"
#include "chats/userlist.h"

#include <QMenu>

#include <vector>

namespace zephlin {

namespace {

// These captions are also the m_items keys read by prepare, and they must match the names in
// channelModeOn.
const QStringList ChannelModeItems = {"No Outside Messages", "Topic by Ops Only", "Invitation Only",
                                      "Moderated",           "Private",           "Secret"};

// Unknown captions count as off.
bool channelModeOn(const Tpickeritem& chat, const QString& caption) {
    const std::pair<const char*, bool> modes[] = {
        {"No Outside Messages", chat.nooutside}, {"Topic by Ops Only", chat.topiclock},
        {"Invitation Only", chat.inviteonly},    {"Moderated", chat.moderated},
        {"Private", chat.privatemode},           {"Secret", chat.secret}};
    for (const auto& [name, on] : modes)
        if (caption == QLatin1String(name)) return on;
    return false;
}

} // namespace

ChatMenu::ChatMenu(ChatRegistry& chats, QWidget* dialogParent, QObject* parent)
    : QObject(parent), m_chats(chats), m_dialogParent(dialogParent) {
    m_menu = new QMenu(dialogParent);
    m_menu->setObjectName(QStringLiteral("chatmenu"));
    build();
}

ChatMenu::~ChatMenu() {
    delete m_menu;
}

QAction* ChatMenu::addItem(QMenu* into, const QString& caption, bool checkable) {
    QAction* action = into->addAction(caption);
    action->setCheckable(checkable);
    // Lookup is by caption, so a repeated caption replaces the earlier entry.
    m_items.insert(caption, action);
    connect(action, &QAction::triggered, this, [this, action, checkable](bool checked) {
        // Qt has already flipped the tick: the item's state as shown is the other one.
        choose(action->text(), checkable ? !checked : false);
    });
    return action;
}

QMenu* ChatMenu::addSubmenu(QMenu* into, const QString& caption, const QStringList& items) {
    QMenu* sub = into->addMenu(caption);
    // Submenus are indexed too, so prepare can hide a whole branch such as "Channel" or "Server
    // Messages".
    m_items.insert(caption, sub->menuAction());
    for (const QString& item : items)
        addItem(sub, item);
    return sub;
}

void ChatMenu::build() {
    addSubmenu(m_menu, "Misc", {"Show Topic", "Show Theme Info", "Send Theme...", "Log to File"});
    QMenu* sound = addSubmenu(m_menu, "Sound", {});
    // Ticked by default; prepare overwrites it from the chat's sounds flag.
    addItem(sound, "Enable for this Chat", true)->setChecked(true);
    for (const char* caption : {"Play Sound to User", "Play Sound to Channel", "Sample a Sound"})
        addItem(sound, caption);
    addItem(m_menu, "Send File...");
    addItem(m_menu, "DCC Chat");
    addItem(m_menu, "Private Chat");
    QMenu* channel = addSubmenu(m_menu, "Channel", {"Topic...", "Password...", "User Limit..."});
    for (const QString& mode : ChannelModeItems)
        addItem(channel, mode, true);
    QMenu* user = addSubmenu(m_menu, "User",
                             {"Give Ops", "Remove Ops", "Give Voice", "Remove Voice", "Kick",
                              "Kick-Ban", "Ban", "Show Ban List"});
    addSubmenu(user, "Ignore",
               {"5 minutes", "10 minutes", "30 minutes", "60 minutes", "Permanent"});
    addItem(user, "Refresh User List");
    addSubmenu(m_menu, "Inquire", {"Ping", "Version", "Who Is", "Time", "All", "Lookup IP"});
    m_menu->addSeparator();
    addItem(m_menu, "Clear");
    addItem(m_menu, "Untile");
    QMenu* server = addSubmenu(m_menu, "Server Messages", {"Hide All"});
    for (const char* caption : {"Joins", "Parts", "Quits"})
        addItem(server, caption, true)->setChecked(true);
    m_menu->addSeparator();
    addItem(m_menu, "Leave");
    // Taken before any custom root exists, so setCustomMenu can show only the built-in entries
    // again.
    m_topLevel = m_menu->actions();
}

void ChatMenu::prepare(Tpickeritem& chat) {
    // Chat type 0 gives tag 1; view uses -1.
    m_tag = chat.chattype + 1;
    m_kind = chat.chattype;
    // Channel chats are found again by channel name, other chats by nick.
    m_target = chat.chattype == 0 ? chat.channel : chat.nick;
    // Selected members come only from a channel chat that has a nick list; otherwise the list is
    // empty.
    m_selected =
        chat.chattype == 0 && chat.nicklist ? chat.nicklist->selectedmembers() : QStringList();
    const bool channel = chat.chattype == 0;
    // Each caption here must have been added by build, since value() returns null for an unknown
    // one.
    for (const char* caption : {"Channel", "Show Topic", "Play Sound to Channel", "Server Messages",
                                "Give Ops", "Remove Ops", "Give Voice", "Remove Voice", "Kick",
                                "Kick-Ban", "Ban", "Show Ban List", "Refresh User List"})
        m_items.value(caption)->setVisible(channel);
    // DCC Chat is hidden for type 2 chats and Private Chat for type 1.
    m_items.value("DCC Chat")->setVisible(chat.chattype != 2);
    m_items.value("Private Chat")->setVisible(chat.chattype != 1);
    if (m_customRoot) m_customRoot->setVisible(channel);
    for (const QString& mode : ChannelModeItems)
        m_items.value(mode)->setChecked(channelModeOn(chat, mode));
    m_items.value("Enable for this Chat")->setChecked(chat.sounds);
    m_items.value("Joins")->setChecked(!chat.hidejoins);
    m_items.value("Parts")->setChecked(!chat.hideparts);
    m_items.value("Quits")->setChecked(!chat.hidequits);
    m_items.value("Untile")->setText(chat.isTiled() ? QStringLiteral("Untile")
                                                    : QStringLiteral("Tile"));
}

void ChatMenu::popup(Tpickeritem& chat, QPoint globalPos) {
    prepare(chat);
    m_menu->popup(globalPos);
}

void ChatMenu::view(QPoint globalPos) {
    // A kind of -1 makes choose find no chat, so every item in this view is inert.
    m_tag = -1;
    m_kind = -1;
    m_target.clear();
    m_selected.clear();
    m_menu->popup(globalPos);
}

void ChatMenu::choose(const QString& caption, bool ticked) {
    // The chat may have closed since the popup opened; then findchat finds nothing and the click
    // is dropped.
    Tpickeritem* chat = m_kind < 0 ? nullptr : m_chats.findchat(m_kind, m_target);
    if (!chat || !m_actions) return;
    m_actions->controlmenueitemselected(*chat, {m_tag, m_selected, ticked}, caption);
}

void ChatMenu::setCustomMenu(const CompiledMenu& compiled) {
    for (QAction* action : m_topLevel)
        action->setVisible(true);
    delete m_customRoot;
    m_customRoot = nullptr;
    if (compiled.empty()) return;
    auto* root = new QMenu(compiled.root, m_menu);
    m_customRoot = root->menuAction();
    const QList<QAction*> top = m_menu->actions();
    // value() returns null when the menu has fewer than 14 entries, and insertAction then appends
    // the root at the end.
    m_menu->insertAction(top.value(CustomPosition, nullptr), m_customRoot);
    const std::size_t count = compiled.specs.size();
    std::vector<bool> hasChildren(count, false);
    // First pass: any spec that another attached spec names as its parent becomes a submenu rather
    // than an action.
    for (const Tmenuspec& spec : compiled.specs)
        if (spec.attached && spec.parent >= 0) hasChildren[std::size_t(spec.parent)] = true;
    std::vector<QMenu*> menus(count, nullptr);
    for (std::size_t i = 0; i < count; ++i) {
        const Tmenuspec& spec = compiled.specs[i];
        if (!spec.attached) continue;
        // menus is filled in order, so a parent must come before its children. A child whose
        // parent has no submenu yet is skipped.
        QMenu* into = spec.parent < 0 ? root : menus[std::size_t(spec.parent)];
        if (!into) continue;
        if (spec.caption == QLatin1String("-")) {
            into->addSeparator();
        } else if (hasChildren[i]) {
            menus[i] = into->addMenu(spec.caption);
        } else {
            QAction* action = into->addAction(spec.caption);
            // Entries without a command get no handler. The others go through choose by caption,
            // with no tick, like the built-in items.
            if (!spec.command.isEmpty())
                connect(action, &QAction::triggered, this,
                        [this, caption = spec.caption] { choose(caption, false); });
        }
    }
}

} // namespace zephlin
