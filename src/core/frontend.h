#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace zephlin {

enum class MessageKind { Warning, Information };

// "DCC Chat Request": the answers, numbered as the dialog's results.
enum class DccChatAnswer { Reject = 0, Accept = 1, IgnoreUser = 2 };

// "Receiving File": what the dialog shows of an inbound file offer.
struct FileOfferQuestion {
    QString nick;
    QString fileName; // as it will be saved; a theme's "zzz" is already cut
    qint64 size = 0;
    QString folder; // the proposed save folder, ending in "/"
    bool theme = false; // shows the note about the Themes folder
};

enum class FileOfferChoice { Reject = 0, Accept = 1, Resume = 2, IgnoreUser = 3 };

struct FileOfferAnswer {
    FileOfferChoice choice = FileOfferChoice::Reject;
    QString folder; // the chosen save folder, ending in "/"
};

// The one seam through which the core reaches the screen and asks the user
// questions. The ui layer implements it; tests answer it with a recorder.
class FrontEnd {
public:
    virtual ~FrontEnd() = default;

    // statuslist: every text of the run is kept, the newest selected.
    virtual void setStatus(const QString& text) = 0;
    // A box with one OK button; returns at once.
    virtual void showMessage(MessageKind kind, const QString& text) = 0;
    // Yes/No questions and prompts never block: the answer comes through the
    // callback once the current handler has returned. Whoever answers must
    // look up again anything that a freed chat could have taken with it.
    virtual void askYesNoLater(const QString& question, std::function<void(bool)> answered) = 0;
    // A small box with one edit field; the answer is its text, trimmed.
    virtual void promptTextLater(const QString& caption,
                                 std::function<void(const QString&)> answered) = 0;

    // connectbuttonconnect / connectbuttondisconnect.
    virtual void setConnectButtons(bool connectEnabled, bool disconnectEnabled) = 0;
    // Panel6.
    virtual void showNicknamePanel(const QString& text) = 0;
    // The server-message view (message of the day and server notices).
    virtual void appendServerMessage(const QString& text) = 0;
    virtual void clearServerMessages() = 0;
    // rawinput.
    virtual void setRawInputEnabled(bool enabled) = 0;
    // chtoolbar, ToolButton8 and smutcheck.
    virtual void setChannelListEnabled(bool enabled) = 0;
    // The picker's top row, as a click on it would select it.
    virtual void selectPickerTop() = 0;
    // Opens a file with the desktop's default action; false when it can't.
    virtual bool openFile(const QString& path) = 0;
    // Empties the status list.
    virtual void clearStatus() = 0;
    // DCC offers: the dialog opens after the current handler has returned,
    // and the answer comes through the callback.
    virtual void askDccChat(const QString& nick, std::function<void(DccChatAnswer)> answered) = 0;
    virtual void askFileOffer(const FileOfferQuestion& offer,
                              std::function<void(const FileOfferAnswer&)> answered) = 0;
    // The ban list window; returns at once, and later hands the masks the
    // user marked for removal to the callback (none when cancelled).
    virtual void showBanList(const QString& caption, const QString& channel,
                             const QStringList& masks,
                             std::function<void(const QStringList&)> removed) = 0;
};

} // namespace zephlin
