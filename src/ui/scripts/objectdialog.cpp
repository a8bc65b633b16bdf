/*
 * Builds the editing dialog for each kind of script object from a static table of layouts, and
 * reads the edited values back as the object's keys. objectDialogLayout() finds a table row by
 * type; ObjectDialog then makes one control per field, filled from the object's keys, and records
 * each control under its key in m_controls, or in m_groups for choices. keys() walks the same
 * fields to turn the controls back into strings, storing lists as comma lists through
 * listEntries() and listValue(). MessageMemo keeps a message on one line and within MaxMemoLength
 * characters. On "Okay" the dialog closes and the edited keys go to the callback given to the
 * constructor.
 */
#include "ui/scripts/objectdialog.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zephlin {

namespace {

// Shared by every layout's channel field and by the placeholder hints under the message memos.
const QString ChannelHint = QStringLiteral("Enter 'All' if this is for all Channels");
const QString Placeholders = QStringLiteral("Valid Placeholders are <channel>, <nick>, <yournick>");

// Every layout in the table starts with this channel line, stored under the key "channel".
FieldLayout channelField() {
    return {
        FieldKind::Line, QStringLiteral("channel"), QStringLiteral("Channel:"), ChannelHint, {}};
}

// A choice field stores the codes 0 and 1, not the captions.
QList<ChoiceOption> recipients() {
    return {{QStringLiteral("All Users"), 0},
            {QStringLiteral("Nicks on the following list only"), 1}};
}

// The codes run 0 to 4 in order; onTextLayout() appends code 5 after them.
QList<ChoiceOption> privateAndChannel() {
    return {{QStringLiteral("Private Message"), 0},
            {QStringLiteral("Private Notice"), 1},
            {QStringLiteral("Private Action"), 2},
            {QStringLiteral("Channel Message"), 3},
            {QStringLiteral("Channel Action"), 4}};
}

// Greeter and farewell differ only in their words.
ObjectDialogLayout messageLayout(const QString& type, const QString& caption, const QString& word,
                                 const QString& note) {
    // The word goes into both choice captions, e.g. "Greeting" gives "Send Greeting to:" and "Send
    // Greeting as a:".
    return {
        type,
        caption,
        {note},
        QStringLiteral("Enter Nickname"),
        {channelField(),
         {FieldKind::Memo, QStringLiteral("message"), QStringLiteral("Message:"), Placeholders, {}},
         {FieldKind::Choice,
          QStringLiteral("sendto"),
          QStringLiteral("Send ") + word + QStringLiteral(" to:"),
          {},
          recipients()},
         {FieldKind::List, QStringLiteral("sendnicklist"), QString(), {}, {}},
         {FieldKind::Choice,
          QStringLiteral("sendas"),
          QStringLiteral("Send ") + word + QStringLiteral(" as a:"),
          {},
          privateAndChannel()}}};
}

// Auto-op and auto-voice differ only in the status they give.
ObjectDialogLayout addressLayout(const QString& type, const QString& caption, const QString& what) {
    // The status word is placed in the first note, e.g. "ops" gives "...used to give ops to
    // certain users...".
    return {type,
            caption,
            {QStringLiteral("This Scripting Object is used to give ") + what +
                 QStringLiteral(" to certain users when they Join a Channel.  You will need to "
                                "specify the address that they use in the list below."),
             QStringLiteral("Addresses are in the format:     nick!user@example.com"),
             QStringLiteral("You can use  *  as a wildcard in the place of the nick, userid or "
                            "host. ")},
            QStringLiteral("Enter Address"),
            {channelField(),
             {FieldKind::List,
              QStringLiteral("addresslist"),
              QStringLiteral("User Addresses"),
              {},
              {}}}};
}

// The response choice stores 0 for Kick, 1 for De-Op and 2 for Ban-Kick; the kick message is a
// memo with the shared placeholder hint.
ObjectDialogLayout protectLayout() {
    return {
        QStringLiteral("channelautoprotect"),
        QStringLiteral("Channel Auto-Protect List"),
        {QStringLiteral("This Scripting Object is used to take action when certain users are "
                        "De-Opped or Kicked from a Channel.  If a user on the list below is "
                        "Kicked or De-Opped by someone, you can respond with a Kick or "
                        "De-Op.")},
        QStringLiteral("Enter Nickname"),
        {channelField(),
         {FieldKind::List, QStringLiteral("nicklist"), QStringLiteral("User Nicknames"), {}, {}},
         {FieldKind::Choice,
          QStringLiteral("response"),
          QStringLiteral("If a User is Kicked or De-Opped then:"),
          {},
          {{QStringLiteral("Kick"), 0},
           {QStringLiteral("De-Op"), 1},
           {QStringLiteral("Ban-Kick"), 2}}},
         {FieldKind::Memo,
          QStringLiteral("kickmsg"),
          QStringLiteral("Kick Message"),
          Placeholders,
          {}}}};
}

// The only layout with a File field, so the only one whose dialog sets m_file and shows a Find
// button.
ObjectDialogLayout sendLayout() {
    return {QStringLiteral("channelautosend"),
            QStringLiteral("Channel Auto-File Sender"),
            {QStringLiteral("This Scripting Object is used to Send a file to a user when they type "
                            "a keyword in Channel.")},
            QStringLiteral("Enter Nickname"),
            {channelField(),
             {FieldKind::Line,
              QStringLiteral("keyword"),
              QStringLiteral("Keyword"),
              QStringLiteral("Enter a single word like !list"),
              {}},
             {FieldKind::File, QStringLiteral("file"), QStringLiteral("File to Send"), {}, {}},
             {FieldKind::Choice,
              QStringLiteral("useroption"),
              QStringLiteral("Enable this Service for:"),
              {},
              recipients()},
             {FieldKind::List, QStringLiteral("nicklist"), QString(), {}, {}}}};
}

// There is no List field here, so the empty entry caption is never shown; the words are typed one
// per line, and code 5 adds a sixth way to send.
ObjectDialogLayout onTextLayout() {
    QList<ChoiceOption> sendAs = privateAndChannel();
    sendAs.append({QStringLiteral("Raw Server Command"), 5});
    return {QStringLiteral("channelautoontext"),
            QStringLiteral("Auto Text Responder"),
            {QStringLiteral("This Scripting Object is used to send a message to a user when they "
                            "say a certain word in a channel.")},
            QString(),
            {channelField(),
             {FieldKind::Memo,
              QStringLiteral("message"),
              QStringLiteral("Message"),
              Placeholders + QStringLiteral(", <word>"),
              {}},
             {FieldKind::Words, QStringLiteral("wordlist"), QStringLiteral("Words"), {}, {}},
             {FieldKind::Choice,
              QStringLiteral("messageoption"),
              QStringLiteral("Send Response as"),
              {},
              sendAs}}};
}

// Built once on first use and kept for the rest of the program, so the pointers
// objectDialogLayout() returns and the reference ObjectDialog keeps stay valid.
const QList<ObjectDialogLayout>& layouts() {
    static const QList<ObjectDialogLayout> table{
        messageLayout(QStringLiteral("channelautogreet"), QStringLiteral("Channel Auto-Greeter"),
                      QStringLiteral("Greeting"),
                      QStringLiteral("This Scripting Object is used to send a greeting to a user "
                                     "when they Join a Channel.  Make sure that you have "
                                     "permission from the Channel Operator before you setup an "
                                     "Auto-Greet message.")),
        messageLayout(QStringLiteral("channelautofarewell"),
                      QStringLiteral("Channel Auto-Farewell"), QStringLiteral("Farewell"),
                      QStringLiteral("This Scripting Object is used to send a Farewell message "
                                     "to a user when they Leave a Channel.  Make sure that you "
                                     "have permission from the Channel Operator before you setup "
                                     "an Auto-Farewell message.")),
        addressLayout(QStringLiteral("channelautoop"), QStringLiteral("Channel Auto-Op List"),
                      QStringLiteral("ops")),
        addressLayout(QStringLiteral("channelautovoice"), QStringLiteral("Channel Auto-Voice List"),
                      QStringLiteral("voice")),
        protectLayout(),
        sendLayout(),
        onTextLayout(),
    };
    return table;
}

} // namespace

// Linear search with an exact, case-sensitive comparison on type; the first of the seven rows that
// matches is returned.
const ObjectDialogLayout* objectDialogLayout(const QString& type) {
    for (const ObjectDialogLayout& layout : layouts())
        if (layout.type == type) return &layout;
    return nullptr;
}

QStringList listEntries(const QString& value) {
    // If commaListEntries yields 150 entries, only the first 101 are kept.
    QStringList entries = commaListEntries(value);
    if (entries.size() > MaxListEntries) entries.resize(MaxListEntries);
    return entries;
}

QString listValue(const QStringList& entries) {
    // Each entry is followed by a comma, the last one too: {"a", "b"} gives "a,b,", and an empty
    // list gives an empty string.
    QString value;
    for (const QString& entry : entries)
        value += entry + u',';
    return value;
}

MessageMemo::MessageMemo(QWidget* parent) : QPlainTextEdit(parent) {
    // Tab moves focus to the next control instead of being typed into the memo.
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &MessageMemo::keepInBounds);
}

void MessageMemo::keyPressEvent(QKeyEvent* event) {
    // Swallowed here so the dialog's default button does not see it either.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MessageMemo::keepInBounds() {
    const QString text = toPlainText();
    QString bounded = text;
    // Each line break becomes exactly one space, so the positions before the cut do not shift,
    // e.g. "a\r\nb" becomes "a  b", which has the same length.
    bounded.replace(QChar::ParagraphSeparator, u' ').replace(QChar::LineSeparator, u' ');
    bounded.replace(u'\n', u' ').replace(u'\r', u' ');
    bounded.truncate(MaxMemoLength);
    // Most edits stop here, with nothing rewritten.
    if (bounded == text) return;
    // The cursor is clamped to the new length: pasting 600 characters with the cursor at 600
    // leaves 500 characters and the cursor at 500.
    const int position = std::min(textCursor().position(), int(bounded.size()));
    // Without the blocker, setPlainText would emit textChanged and call this method again.
    const QSignalBlocker quiet(this);
    setPlainText(bounded);
    QTextCursor cursor = textCursor();
    cursor.setPosition(position);
    setTextCursor(cursor);
}

// m_layout is a reference, so layout must outlive the dialog, as the rows of layouts() do.
ObjectDialog::ObjectDialog(const ObjectDialogLayout& layout, const ObjectKeys& keys, Okayed okayed,
                           QWidget* parent)
    : QDialog(parent), m_layout(layout), m_filled(keys), m_okayed(std::move(okayed)) {
    setObjectName(QStringLiteral("objectdialog"));
    setWindowTitle(layout.caption);
    auto* column = new QVBoxLayout(this);
    // Notes come first as wrapped labels, then the fields in table order, then the Okay and Cancel
    // row.
    for (const QString& note : layout.notes) {
        auto* label = new QLabel(note, this);
        label->setWordWrap(true);
        column->addWidget(label);
    }
    for (const FieldLayout& field : layout.fields)
        column->addWidget(buildField(field));
    auto* buttons = new QHBoxLayout;
    auto* okayButton = new QPushButton(QStringLiteral("Okay"), this);
    okayButton->setObjectName(QStringLiteral("okaybutton"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelbutton"));
    buttons->addStretch(1);
    buttons->addWidget(okayButton);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    connect(okayButton, &QPushButton::clicked, this, &ObjectDialog::okay);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// List, Choice and File fields have builders of their own; Line, Memo and Words fields are built
// below.
QWidget* ObjectDialog::buildField(const FieldLayout& field) {
    switch (field.kind) {
    case FieldKind::List:
        return buildList(field);
    case FieldKind::Choice:
        return buildChoice(field);
    case FieldKind::File:
        return buildFile(field);
    default:
        break;
    }
    auto* box = new QGroupBox(field.label, this);
    auto* column = new QVBoxLayout(box);
    const QString value = m_filled.value(field.key);
    QWidget* control = nullptr;
    if (field.kind == FieldKind::Line) {
        auto* line = new QLineEdit(value, box);
        line->setPlaceholderText(field.hint);
        control = line;
    } else {
        // A Memo field gets a MessageMemo; a Words field gets a plain editor that shows the comma
        // list one entry per line.
        auto* memo = field.kind == FieldKind::Memo ? new MessageMemo(box) : new QPlainTextEdit(box);
        memo->setPlainText(field.kind == FieldKind::Memo ? value : listEntries(value).join(u'\n'));
        memo->setMaximumHeight(90);
        control = memo;
    }
    // The field key becomes the object name, and m_controls keeps the control under that key for
    // keys() to read back.
    control->setObjectName(field.key);
    m_controls.insert(field.key, control);
    column->addWidget(control);
    // A line edit shows its hint as a placeholder; other kinds show a non-empty hint as a label
    // under the control.
    if (field.kind != FieldKind::Line && !field.hint.isEmpty())
        column->addWidget(new QLabel(field.hint, box));
    return box;
}

QWidget* ObjectDialog::buildList(const FieldLayout& field) {
    auto* box = new QGroupBox(field.label, this);
    auto* row = new QHBoxLayout(box);
    // Each layout in the table has at most one List field, and m_list points at it for addEntry,
    // deleteEntry and addListEntry.
    m_list = new QListWidget(box);
    m_list->setObjectName(field.key);
    m_list->addItems(listEntries(m_filled.value(field.key)));
    m_controls.insert(field.key, m_list);
    row->addWidget(m_list, 1);
    auto* buttons = new QVBoxLayout;
    auto* add = new QPushButton(QStringLiteral("Add"), box);
    add->setObjectName(QStringLiteral("addbutton"));
    // With autoDefault off, Add and Delete do not become the default button when focused, so Enter
    // does not press them.
    add->setAutoDefault(false);
    auto* remove = new QPushButton(QStringLiteral("Delete"), box);
    remove->setObjectName(QStringLiteral("deletebutton"));
    remove->setAutoDefault(false);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    row->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, &ObjectDialog::addEntry);
    connect(remove, &QPushButton::clicked, this, &ObjectDialog::deleteEntry);
    return box;
}

QWidget* ObjectDialog::buildChoice(const FieldLayout& field) {
    auto* box = new QGroupBox(field.label, this);
    auto* column = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    bool known = false;
    // The saved value checks a button only when it parses as an integer equal to one of the codes;
    // otherwise no button starts checked.
    const int filled = m_filled.value(field.key).toInt(&known);
    for (const ChoiceOption& option : field.choices) {
        auto* radio = new QRadioButton(option.caption, box);
        // Named from key and code, e.g. "sendas3" for Channel Message; the group id is the code
        // itself, which checkedId() returns later.
        radio->setObjectName(field.key + QString::number(option.code));
        group->addButton(radio, option.code);
        column->addWidget(radio);
        if (known && filled == option.code) radio->setChecked(true);
    }
    // Choice fields go only into m_groups; keys() reaches them after every cast on the missing
    // m_controls entry has failed.
    m_groups.insert(field.key, group);
    return box;
}

QWidget* ObjectDialog::buildFile(const FieldLayout& field) {
    auto* box = new QGroupBox(field.label, this);
    auto* row = new QHBoxLayout(box);
    // The path is also recorded in m_controls, so keys() reads it back through the trimmed line
    // branch.
    m_file = new QLineEdit(m_filled.value(field.key), box);
    m_file->setObjectName(field.key);
    m_controls.insert(field.key, m_file);
    auto* find = new QPushButton(QStringLiteral("Find"), box);
    find->setObjectName(QStringLiteral("findbutton"));
    find->setAutoDefault(false);
    row->addWidget(m_file, 1);
    row->addWidget(find);
    connect(find, &QPushButton::clicked, this, &ObjectDialog::findFile);
    return box;
}

void ObjectDialog::findFile() {
    // The file browser starts in the folder of the path already typed.
    const QFileInfo current(m_file->text());
    auto* dialog =
        new QFileDialog(this, QStringLiteral("Find File for AutoSend"), current.absolutePath());
    dialog->setObjectName(QStringLiteral("findfiledialog"));
    // Opened with open() and freed on close, so no nested event loop runs; the chosen path arrives
    // later through fileSelected.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // The selected path is shown with the platform's native separators.
    connect(dialog, &QFileDialog::fileSelected, this,
            [this](const QString& path) { m_file->setText(QDir::toNativeSeparators(path)); });
    dialog->open();
}

void ObjectDialog::addEntry() {
    // The answer arrives later through textValueSelected; Cancel just closes the box, which is
    // freed on close.
    auto* box = new QInputDialog(this);
    box->setObjectName(QStringLiteral("entrybox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(m_layout.entryCaption);
    box->setLabelText(m_layout.entryCaption);
    box->setOkButtonText(QStringLiteral("Okay"));
    box->setCancelButtonText(QStringLiteral("Cancel"));
    connect(box, &QInputDialog::textValueSelected, this,
            [this](const QString& text) { addListEntry(text); });
    box->open();
}

bool ObjectDialog::addListEntry(const QString& text) {
    const QString entry = text.trimmed();
    // A comma would split the entry in two when the file is read again.
    if (!m_list || entry.isEmpty() || entry.contains(u',') || m_list->count() >= MaxListEntries)
        return false;
    // MatchFixedString compares without regard to case, so "Bob" is refused when "bob" is already
    // listed.
    if (!m_list->findItems(entry, Qt::MatchFixedString).isEmpty()) return false;
    m_list->addItem(entry);
    return true;
}

void ObjectDialog::deleteEntry() {
    // takeItem only detaches the row and delete frees it; with no current row nothing happens.
    if (m_list && m_list->currentRow() >= 0) delete m_list->takeItem(m_list->currentRow());
}

ObjectKeys ObjectDialog::keys() const {
    // Starting from the filled keys keeps every key that the layout has no field for.
    ObjectKeys keys = m_filled;
    for (const FieldLayout& field : m_layout.fields) {
        QWidget* control = m_controls.value(field.key);
        // The order of the casts matters: MessageMemo is a QPlainTextEdit, so it is tried before
        // the Words branch, and a choice has no control, so every cast fails and the group branch
        // is reached.
        if (auto* line = qobject_cast<QLineEdit*>(control)) {
            keys.setValue(field.key, line->text().trimmed());
        } else if (auto* list = qobject_cast<QListWidget*>(control)) {
            QStringList entries;
            for (int row = 0; row < list->count(); ++row)
                entries << list->item(row)->text();
            keys.setValue(field.key, listValue(entries));
        } else if (auto* memo = qobject_cast<MessageMemo*>(control)) {
            keys.setValue(field.key, memo->toPlainText());
        } else if (auto* words = qobject_cast<QPlainTextEdit*>(control)) {
            QStringList entries;
            // Commas are stripped, blank lines are dropped and at most 101 entries are kept: "hi\n
            // \nyo,u" gives "hi,you,".
            for (const QString& word : words->toPlainText().split(u'\n')) {
                const QString entry = QString(word).remove(u',').trimmed();
                if (!entry.isEmpty() && entries.size() < MaxListEntries) entries << entry;
            }
            keys.setValue(field.key, listValue(entries));
        } else if (QButtonGroup* group = m_groups.value(field.key)) {
            // With no button checked, the value the choice was filled with stays in place.
            if (group->checkedId() >= 0)
                keys.setValue(field.key, QString::number(group->checkedId()));
        }
    }
    return keys;
}

void ObjectDialog::okay() {
    // The keys and the callback are copied before accept() closes the dialog, so the callback uses
    // none of the closed dialog's members.
    const ObjectKeys edited = keys();
    Okayed okayed = m_okayed;
    accept();
    if (okayed) okayed(edited);
}

} // namespace zephlin
