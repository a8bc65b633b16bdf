#pragma once

#include <QWidget>

class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace zephlin {

class MessageSender;
class ServerConnection;
struct Settings;

// The "Channels" settings tab: favourite channels, joining with a key,
// inviting a user and starting a private chat.
class ChannelsPage : public QWidget {
    Q_OBJECT
public:
    static const QString DescriptionSeparator; // "  -  "

    explicit ChannelsPage(Settings& settings, QWidget* parent = nullptr);
    void attach(ServerConnection* connection) { m_connection = connection; }
    void attachSender(MessageSender* sender) { m_sender = sender; }

    void joinClicked();
    void addToFavoritesClicked();
    // "#name" or "#name  -  description", from here or the channel list.
    void addFavorite(const QString& item);
    void joinSelectedClicked();
    void removeSelectedClicked();
    void inviteClicked();
    void privateChatClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildFavoritesBox();
    QWidget* buildJoinBox();
    QWidget* buildInviteBox();
    QLineEdit* lineField(const QString& name, QWidget* parent);
    void joinFavorite(const QString& item);
    void storeFavorites();

    Settings& m_settings;
    ServerConnection* m_connection = nullptr;
    MessageSender* m_sender = nullptr;
    QListWidget* m_favchannels = nullptr;
    QLineEdit* m_channel = nullptr;       // Edit5
    QLineEdit* m_key = nullptr;           // Edit6
    QLineEdit* m_description = nullptr;   // Edit20
    QLineEdit* m_inviteNick = nullptr;    // Edit16
    QLineEdit* m_inviteChannel = nullptr; // Edit17
    QLineEdit* m_privateNick = nullptr;   // Edit18
};

} // namespace zephlin
