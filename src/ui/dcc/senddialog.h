#pragma once

#include <functional>
#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;

namespace zephlin {

class FolderView;
struct DccSettings;

// "Select Files for DCC Send": opens at the folder and nick used last time;
// "Send" remembers them, closes and hands the chosen files on.
class SendFilesDialog : public QDialog {
    Q_OBJECT
public:
    using Send =
        std::function<void(const QString& nick, const QStringList& files, const QString& folder)>;

    SendFilesDialog(DccSettings& dcc, Send send, QWidget* parent = nullptr);
    // The folder shown, ending in "/".
    QString folder() const { return m_folder; }
    void setNick(const QString& nick);
    void send();

private:
    void showFolder(const QString& folder);
    void countSelected();

    DccSettings& m_dcc;
    Send m_send;
    QString m_folder;
    FolderView* m_folders = nullptr;
    QListWidget* m_files = nullptr;
    QLabel* m_count = nullptr;
    QLineEdit* m_nick = nullptr;
};

} // namespace zephlin
