#pragma once

#include "core/frontend.h"

#include <functional>
#include <QDialog>

class QLabel;
class QPushButton;

namespace zephlin {

class FolderView;

// "DCC Chat Request". Non-modal; answers once, closing it answers Reject.
class DccChatRequestDialog : public QDialog {
    Q_OBJECT
public:
    DccChatRequestDialog(const QString& nick, std::function<void(DccChatAnswer)> answered,
                         QWidget* parent = nullptr);

private:
    std::function<void(DccChatAnswer)> m_answered;
};

// "Receiving File": where to save an offered file, and whether to resume a
// partial one there. Non-modal; answers once, closing it answers Reject.
class FileOfferDialog : public QDialog {
    Q_OBJECT
public:
    FileOfferDialog(const FileOfferQuestion& offer,
                    std::function<void(const FileOfferAnswer&)> answered,
                    QWidget* parent = nullptr);
    // The chosen save folder, ending in "/".
    QString folder() const { return m_folder; }
    QPushButton* resumeButton() const { return m_resume; }

private:
    QWidget* buildButtons();
    void folderChosen(const QString& folder);

    FileOfferQuestion m_offer;
    std::function<void(const FileOfferAnswer&)> m_answered;
    QString m_folder;
    FolderView* m_tree = nullptr;
    QLabel* m_folderLabel = nullptr;
    QPushButton* m_resume = nullptr;
};

} // namespace zephlin
