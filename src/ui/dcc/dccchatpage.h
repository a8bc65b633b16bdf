#pragma once

#include <QWidget>

class QGroupBox;
class QLineEdit;
class QSpinBox;

namespace zephlin {

class DccActions;
struct Settings;

// The "DCC Chat" header page (dccchatpanel): what to do with chat offers,
// starting a chat, and how our offers reach a peer from behind a router.
class DccChatPage : public QWidget {
    Q_OBJECT
public:
    explicit DccChatPage(Settings& settings, QWidget* parent = nullptr);
    // "Do" offers its chats through actions; without them it does nothing.
    void attach(DccActions* actions) { m_actions = actions; }
    void startChat();

private:
    QWidget* buildStartBox();
    QWidget* buildRouterBox();
    void portsChanged(QSpinBox* changed);

    Settings& m_settings;
    DccActions* m_actions = nullptr;
    QLineEdit* m_nick = nullptr; // Edit19
    QSpinBox* m_first = nullptr;
    QSpinBox* m_last = nullptr;
};

} // namespace zephlin
