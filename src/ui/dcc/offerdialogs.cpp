/*
 * Builds the two dialogs that ask about an incoming DCC chat request or file offer. Each button
 * calls done() with its answer's number, and answerOnce turns the first finished signal into one
 * call of the stored callback, which casts the number back to DccChatAnswer or FileOfferChoice.
 * The file dialog also keeps a save folder chosen in a FolderView and, on each change, asks
 * resumeButtonState whether the Resume button should be enabled and what it should say, given the
 * offered name and size in that folder.
 */
#include "ui/dcc/offerdialogs.h"

#include "dcc/resumebutton.h"
#include "ui/dcc/folderview.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zephlin {

namespace {
struct DialogButton {
    const char* name;
    const char* caption;
    int result; // the answer's number, so a closed window gives 0, Reject
};

QHBoxLayout* buttonRow(QDialog* dialog, std::initializer_list<DialogButton> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (const DialogButton& button : buttons) {
        auto* push = new QPushButton(QLatin1String(button.caption), dialog);
        push->setObjectName(QLatin1String(button.name));
        // No button becomes the dialog's default, so Enter does not answer the dialog on its own.
        push->setAutoDefault(false);
        // result is copied into the lambda, so each button keeps its own number after the list is
        // gone.
        QObject::connect(push, &QPushButton::clicked, dialog,
                         [dialog, result = button.result] { dialog->done(result); });
        row->addWidget(push);
    }
    return row;
}

QLabel* namedLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText); // a peer's nick or file name is not markup
    return label;
}

// done() may come more than once (a click, then a close); only the first counts.
void answerOnce(QDialog* dialog, std::function<void(int)> answer) {
    // The given flag lives inside the lambda, which is why it is mutable; the connection's context
    // is the dialog, so it ends with the dialog.
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [answer = std::move(answer), given = false](int result) mutable {
                         if (given) return;
                         given = true;
                         answer(result);
                     });
}
} // namespace

DccChatRequestDialog::DccChatRequestDialog(const QString& nick,
                                           std::function<void(DccChatAnswer)> answered,
                                           QWidget* parent)
    : QDialog(parent), m_answered(std::move(answered)) {
    setObjectName(QStringLiteral("dccchatrequest"));
    setWindowTitle(QStringLiteral("DCC Chat Request"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(namedLabel(QStringLiteral("requesttext"),
                                 nick + QStringLiteral(" has requested a DCC Chat"), this));
    layout->addLayout(
        buttonRow(this, {{"acceptbutton", "Accept", int(DccChatAnswer::Accept)},
                         {"rejectbutton", "Reject", int(DccChatAnswer::Reject)},
                         {"ignorebutton", "Ignore this User", int(DccChatAnswer::IgnoreUser)}}));
    answerOnce(this, [this](int result) {
        if (m_answered) m_answered(DccChatAnswer(result));
    });
}

FileOfferDialog::FileOfferDialog(const FileOfferQuestion& offer,
                                 std::function<void(const FileOfferAnswer&)> answered,
                                 QWidget* parent)
    : QDialog(parent), m_offer(offer), m_answered(std::move(answered)),
      m_folder(withSlash(offer.folder)) {
    setObjectName(QStringLiteral("receivingfile"));
    setWindowTitle(QStringLiteral("Receiving File"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(namedLabel(QStringLiteral("offertext"),
                                 offer.nick + QStringLiteral(" wants to send you"), this));
    layout->addWidget(namedLabel(QStringLiteral("filename"),
                                 QStringLiteral("Filename: ") + offer.fileName, this));
    layout->addWidget(namedLabel(QStringLiteral("filesize"),
                                 QStringLiteral("Size: ") + QString::number(offer.size), this));
    if (offer.theme)
        layout->addWidget(namedLabel(
            QStringLiteral("themenote"),
            QStringLiteral("This is a Theme file and should be placed in the 'Themes' folder."),
            this));
    layout->addWidget(new QLabel(QStringLiteral("Save Location"), this));
    m_tree = new FolderView(this);
    m_tree->setObjectName(QStringLiteral("savelocation"));
    layout->addWidget(m_tree, 1);
    // The label and, through buildButtons, m_resume must exist before folderChosen first runs,
    // since it writes to both.
    m_folderLabel = namedLabel(QStringLiteral("savefolder"), m_folder, this);
    layout->addWidget(m_folderLabel);
    layout->addWidget(buildButtons());
    // Connected before openAt, so a tree that opens the folder fires folderChosen through
    // folderChanged; the direct call after it covers a failed openAt, where the tree's folder is
    // empty and the offered folder stays.
    connect(m_tree, &FolderView::folderChanged, this, &FileOfferDialog::folderChosen);
    m_tree->openAt(m_folder);
    folderChosen(m_tree->folder());
    answerOnce(this, [this](int result) {
        // The answer carries m_folder as it stands when the dialog finishes, not as it stood when
        // the dialog opened.
        if (m_answered) m_answered(FileOfferAnswer{FileOfferChoice(result), m_folder});
    });
    resize(460, 480);
}

QWidget* FileOfferDialog::buildButtons() {
    auto* buttons = new QWidget(this);
    buttons->setLayout(
        buttonRow(this, {{"acceptbutton", "Accept", int(FileOfferChoice::Accept)},
                         {"resumebutton", "Resume", int(FileOfferChoice::Resume)},
                         {"rejectbutton", "Reject", int(FileOfferChoice::Reject)},
                         {"ignorebutton", "Ignore", int(FileOfferChoice::IgnoreUser)}}));
    // Resume is found again by its object name, because buttonRow returns only the layout.
    m_resume = buttons->findChild<QPushButton*>(QStringLiteral("resumebutton"));
    return buttons;
}

// The folder the tree could not open stays chosen, as the offer proposed it.
void FileOfferDialog::folderChosen(const QString& folder) {
    if (!folder.isEmpty()) m_folder = folder;
    m_folderLabel->setText(m_folder);
    // The path depends on the trailing slash: "/home/me/" with "a.zip" gives "/home/me/a.zip".
    const ResumeButtonState state = resumeButtonState(m_folder + m_offer.fileName, m_offer.size);
    m_resume->setEnabled(state.enabled);
    m_resume->setText(state.caption);
}

} // namespace zephlin
