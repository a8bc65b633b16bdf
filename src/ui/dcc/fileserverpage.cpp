/*
 * Builds the file-server settings page. The constructor lays out four boxes and then calls
 * refresh, which copies the settings into the controls. From then on, each control writes its own
 * field back into settings.fileServer. setProgramFolder must be called before the greeting list
 * can fill, since the list is read from a "fileserver" folder under the program folder. It reruns
 * refresh, which picks a greeting again and clears a stored greeting whose file is gone.
 */
#include "ui/dcc/fileserverpage.h"

#include "settings/settings.h"

#include <QButtonGroup>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace zephlin {

FileServerPage::FileServerPage(Settings& settings, QWidget* parent)
    : QWidget(parent), m_settings(settings) {
    setObjectName(QStringLiteral("fileserverpage"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildSwitch());
    layout->addWidget(buildLimits());
    layout->addWidget(buildFolder());
    layout->addWidget(buildGreeting(), 1);
    refresh();
}

QWidget* FileServerPage::buildSwitch() {
    auto* box = new QGroupBox(QStringLiteral("File Server"), this);
    auto* row = new QHBoxLayout(box);
    m_on = new QRadioButton(QStringLiteral("On"), box);
    m_on->setObjectName(QStringLiteral("RadioButton1"));
    m_off = new QRadioButton(QStringLiteral("Off"), box);
    m_off->setObjectName(QStringLiteral("RadioButton2"));
    auto* group = new QButtonGroup(box);
    group->addButton(m_on);
    group->addButton(m_off);
    // Only On has a handler. Because the two buttons share a group, checking Off unchecks On,
    // which writes false.
    connect(m_on, &QRadioButton::toggled, this, [this](bool on) { m_settings.fileServer.on = on; });
    row->addWidget(m_on);
    row->addWidget(m_off);
    row->addStretch(1);
    return box;
}

QWidget* FileServerPage::buildLimits() {
    auto* box = new QGroupBox(QStringLiteral("Limits"), this);
    auto* form = new QFormLayout(box);
    FileServerSettings& server = m_settings.fileServer;
    const struct {
        // The member pointer is held by reference, so creating the slider in the loop also sets
        // m_users or m_gets.
        QSlider*& slider;
        const char* name;
        const char* label;
        const char* caption;
        int* field;
    } bars[] = {{m_users, "TrackBar2", "Label36", "Max. Simultaneous Users", &server.maxUsers},
                {m_gets, "TrackBar3", "Label37", "Max. Gets per User", &server.maxGets}};
    for (const auto& bar : bars) {
        auto* row = new QHBoxLayout;
        bar.slider = new QSlider(Qt::Horizontal, box);
        bar.slider->setObjectName(QLatin1String(bar.name));
        // Sliders stay between 1 and MaxTrackBar, and both keys and clicks move them one step at a
        // time.
        bar.slider->setRange(1, MaxTrackBar);
        bar.slider->setPageStep(1);
        auto* shown = new QLabel(box);
        shown->setObjectName(QLatin1String(bar.label));
        // The label is at least three digits wide, so the row keeps its width as the number
        // changes.
        shown->setMinimumWidth(shown->fontMetrics().horizontalAdvance(QStringLiteral("000")));
        connect(bar.slider, &QSlider::valueChanged, this, [field = bar.field, shown](int value) {
            *field = value;
            shown->setNum(value);
        });
        row->addWidget(bar.slider, 1);
        row->addWidget(shown);
        form->addRow(QLatin1String(bar.caption), row);
    }
    return box;
}

QWidget* FileServerPage::buildFolder() {
    auto* box = new QGroupBox(QStringLiteral("FileServer Root Folder"), this);
    auto* form = new QVBoxLayout(box);
    FileServerSettings& server = m_settings.fileServer;
    m_root = new QLineEdit(box);
    m_root->setObjectName(QStringLiteral("Edit22"));
    // textEdited fires only for the user's own edits, not for setText, so refresh doesn't write
    // the text back.
    connect(m_root, &QLineEdit::textEdited, this,
            [&server](const QString& text) { server.root = text; });
    auto* note = new QLabel(QStringLiteral("Users will be allowed to access this Folder and its "
                                           "subfolders.  No folders above this Root Folder can be "
                                           "accessed by users."),
                            box);
    note->setWordWrap(true);
    form->addWidget(m_root);
    form->addWidget(note);
    auto* triggerRow = new QFormLayout;
    m_trigger = new QLineEdit(box);
    m_trigger->setObjectName(QStringLiteral("Edit23"));
    connect(m_trigger, &QLineEdit::textEdited, this,
            [&server](const QString& text) { server.trigger = text; });
    triggerRow->addRow(QStringLiteral("Keyword Trigger"), m_trigger);
    form->addLayout(triggerRow);
    return box;
}

QWidget* FileServerPage::buildGreeting() {
    auto* box = new QGroupBox(QStringLiteral("Greet Message"), this);
    auto* layout = new QVBoxLayout(box);
    m_greet = new QListWidget(box);
    m_greet->setObjectName(QStringLiteral("greet"));
    // The current greeting file name is stored as it changes. listGreetings blocks this signal
    // while it rebuilds the list, so clearing the list doesn't wipe the setting.
    connect(m_greet, &QListWidget::currentTextChanged, this,
            [this](const QString& text) { m_settings.fileServer.greeting = text; });
    layout->addWidget(m_greet);
    return box;
}

void FileServerPage::setProgramFolder(const QString& folder) {
    m_programFolder = folder;
    refresh();
}

// Works from a copy, since each setter below can fire a handler that writes into the same
// settings.
void FileServerPage::refresh() {
    const FileServerSettings server = m_settings.fileServer;
    (server.on ? m_on : m_off)->setChecked(true);
    m_users->setValue(server.maxUsers);
    m_gets->setValue(server.maxGets);
    // setValue says nothing when the value stays; the labels are set anyway.
    findChild<QLabel*>(QStringLiteral("Label36"))->setNum(m_users->value());
    findChild<QLabel*>(QStringLiteral("Label37"))->setNum(m_gets->value());
    // The sliders clamp to 1..MaxTrackBar, so the clamped values are stored back. For example, a
    // stored 0 shows as 1 and is saved as 1.
    m_settings.fileServer.maxUsers = m_users->value();
    m_settings.fileServer.maxGets = m_gets->value();
    // setText doesn't emit textEdited, so these two lines change only the edits.
    m_root->setText(server.root);
    m_trigger->setText(server.trigger);
    listGreetings();
}

// Lists .txt files of any letter case, sorted by name, and reselects the stored greeting by exact
// name. The program folder is joined to "fileserver" with no separator, so it is expected to end
// in one.
void FileServerPage::listGreetings() {
    const QString greeting = m_settings.fileServer.greeting;
    const QSignalBlocker quiet(m_greet);
    m_greet->clear();
    // Without a program folder the list stays empty and the stored greeting is kept, because this
    // returns before the line that clears it.
    if (m_programFolder.isEmpty()) return;
    const QDir folder(m_programFolder + QStringLiteral("fileserver"));
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name))
        if (name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive)) m_greet->addItem(name);
    const QList<QListWidgetItem*> chosen = m_greet->findItems(greeting, Qt::MatchExactly);
    if (!chosen.isEmpty()) m_greet->setCurrentItem(chosen.first());
    // A greeting whose file went is no longer chosen.
    m_settings.fileServer.greeting = chosen.isEmpty() ? QString() : greeting;
}

} // namespace zephlin
