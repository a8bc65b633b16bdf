/*
 * Builds the widget tree of one chat inside a hidden QWidget: chattype 0 gets a topic label over a
 * splitter, with the text view and entry on one side and the user list and a control button on the
 * other. Any other type gets the text view over a bar holding the entry and the control button.
 * The page keeps the Tpickeritem pointer and the menu callback, and sends control button clicks
 * and the text view's clear request back through them. applytheme and release pass on to each
 * child view; after release the chat pointer is null, so later clicks and clear requests do
 * nothing.
 */
#include "ui/chats/chatpage.h"

#include "chats/chatregistry.h"
#include "chats/pickeritem.h"
#include "core/textcodes.h"
#include "themes/themefile.h"
#include "ui/chats/tnicklistbox.h"
#include "ui/chats/ttextentry.h"
#include "ui/chattext/tchattext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace zephlin {

namespace {
constexpr int TopicHeight = 15;
constexpr int NickpanelWidth = 80;
// Both splitter sides keep at least this width, and setChildrenCollapsible(false) stops either
// from being dragged to nothing.
constexpr int SplitterMinimum = 65;
constexpr int ControlHeight = 22;
constexpr int PrivateControlWidth = 70;

QWidget* panel(const char* name, QWidget* parent) {
    auto* widget = new QWidget(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Installs a new layout of the given type on the widget with no margins or spacing, so nested
// panels sit flush against each other.
template <typename Layout> Layout* tight(QWidget* widget) {
    auto* layout = new Layout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}
} // namespace

ChatPage::ChatPage(Tpickeritem& chat, const PageServices& services, QWidget* parent)
    : QWidget(parent), m_chat(&chat), m_chatmenu(services.chatmenu) {
    setObjectName(QStringLiteral("page"));
    setAutoFillBackground(true);
    if (chat.chattype == 0)
        buildchannel(services);
    else
        buildprivate(services);
    // The registry pointer is copied out because services is a reference that lives only for this
    // call, while the lambda outlives it.
    ChatRegistry* chats = services.chats;
    connect(m_chattext, &Tchattext::clearRequested, this, [this, chats] {
        if (m_chat && chats) chats->clearChat(m_chat);
    });
    hide();
}

QWidget* ChatPage::buildcontrol(QWidget* parent) {
    QWidget* controlpanel = panel("controlpanel", parent);
    auto* layout = tight<QHBoxLayout>(controlpanel);
    m_chatcontrol = new QToolButton(controlpanel);
    m_chatcontrol->setObjectName(QStringLiteral("chatcontrol"));
    m_chatcontrol->setText(QStringLiteral("Control"));
    m_chatcontrol->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The tag holds chattype plus one, so a channel (0) gets 1 and chattype 1 gets 2.
    m_chatcontrol->setProperty("tag", m_chat->chattype + 1);
    QFont bold = m_chatcontrol->font();
    bold.setBold(true);
    m_chatcontrol->setFont(bold);
    m_chatcontrol->setContextMenuPolicy(Qt::CustomContextMenu);
    // clicked carries no position, so a left click uses the cursor's screen position; a right
    // click maps its widget point to the screen.
    connect(m_chatcontrol, &QToolButton::clicked, this, [this] { controlclicked(QCursor::pos()); });
    connect(m_chatcontrol, &QToolButton::customContextMenuRequested, this,
            [this](QPoint at) { controlclicked(m_chatcontrol->mapToGlobal(at)); });
    layout->addWidget(m_chatcontrol);
    return controlpanel;
}

void ChatPage::controlclicked(QPoint globalPos) {
    if (m_chat && m_chatmenu) m_chatmenu(*m_chat, globalPos);
}

void ChatPage::buildchannel(const PageServices& services) {
    auto* layout = tight<QVBoxLayout>(this);
    m_topicbar = new QLabel(this);
    m_topicbar->setObjectName(QStringLiteral("topicbar"));
    m_topicbar->setFixedHeight(TopicHeight);
    m_topicbar->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_topicbar->setTextFormat(Qt::PlainText);
    layout->addWidget(m_topicbar);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("splitter"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(3);
    // Stretch 1 gives the splitter all the height left under the fixed-height topic bar.
    layout->addWidget(m_splitter, 1);

    QWidget* centerpanel = panel("centerpanel", m_splitter);
    centerpanel->setMinimumWidth(SplitterMinimum);
    auto* center = tight<QVBoxLayout>(centerpanel);
    QWidget* textpanel = panel("textpanel", centerpanel);
    auto* text = tight<QVBoxLayout>(textpanel);
    m_chattext = new Tchattext(*m_chat->chattext, textpanel);
    text->addWidget(m_chattext);
    center->addWidget(textpanel, 1);
    m_textentry = new Ttextentry(*services.chats, *m_chat, *services.host, centerpanel);
    center->addWidget(m_textentry);

    QWidget* nickpanel = panel("nickpanel", m_splitter);
    nickpanel->setMinimumWidth(SplitterMinimum);
    auto* nicks = tight<QVBoxLayout>(nickpanel);
    m_nicklist = new Tnicklistbox(*m_chat, services.ownNick, services.chatmenu, nickpanel);
    nicks->addWidget(m_nicklist, 1);
    QWidget* controlpanel = buildcontrol(nickpanel);
    controlpanel->setFixedHeight(ControlHeight);
    nicks->addWidget(controlpanel);

    m_splitter->addWidget(centerpanel);
    m_splitter->addWidget(nickpanel);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    // Asks for an 80-pixel user list with the text side taking the rest; the splitter scales the
    // pair to its real width, and neither side goes below SplitterMinimum.
    m_splitter->setSizes({10000, NickpanelWidth});
    showtopic();
}

void ChatPage::buildprivate(const PageServices& services) {
    auto* layout = tight<QVBoxLayout>(this);
    QWidget* textpanel = panel("textpanel", this);
    auto* text = tight<QVBoxLayout>(textpanel);
    m_chattext = new Tchattext(*m_chat->chattext, textpanel);
    text->addWidget(m_chattext);
    layout->addWidget(textpanel, 1);

    QWidget* bottom = panel("bottombar", this);
    auto* bar = tight<QHBoxLayout>(bottom);
    m_textentry = new Ttextentry(*services.chats, *m_chat, *services.host, bottom);
    bar->addWidget(m_textentry, 1);
    QWidget* controlpanel = buildcontrol(bottom);
    controlpanel->setFixedWidth(PrivateControlWidth);
    bar->addWidget(controlpanel);
    layout->addWidget(bottom);
}

void ChatPage::showtopic() {
    // Only buildchannel makes a topic bar, so on other pages this does nothing; the label shows
    // "channel: topic" with formatting codes stripped and, being plain text, reads no markup.
    if (m_topicbar && m_chat)
        m_topicbar->setText(m_chat->channel + QStringLiteral(": ") + stripCodes(m_chat->topic));
}

void ChatPage::applytheme(const LoadedTheme& loaded) {
    // The whole loaded theme is kept for loadedtheme(); the text view gets all of it, while the
    // entry and user list get only the theme record.
    m_theme = loaded;
    m_chattext->applytheme(loaded);
    m_textentry->applytheme(loaded.record);
    if (m_nicklist) m_nicklist->applytheme(loaded.record);
}

void ChatPage::release() {
    // Cleared first so the menu callback and the clear request, which both check m_chat, stop
    // reaching the record; the user list exists only on channel pages.
    m_chat = nullptr;
    m_chattext->releasemodel();
    m_textentry->release();
    if (m_nicklist) m_nicklist->release();
}

} // namespace zephlin
