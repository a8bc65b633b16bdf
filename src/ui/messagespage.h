#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;

namespace zephlin {

struct Settings;

// Controls that write straight into one settings field as the user edits.
QLineEdit* boundLineEdit(const QString& name, QString& field, QWidget* parent);
QCheckBox* boundCheckBox(const QString& name, const QString& caption, bool& field, QWidget* parent);

// The "Messages" settings tab: the leave message, the CTCP replies and the
// switches for invitations, private chats and sound requests.
class MessagesPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int MaxTextLength = 200;

    explicit MessagesPage(Settings& settings, QWidget* parent = nullptr);

private:
    QWidget* buildLeaveBox();
    QWidget* buildRepliesBox();
    QWidget* buildRequestsBox();

    Settings& m_settings;
};

} // namespace zephlin
