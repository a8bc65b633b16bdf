/*
 * Shows an IgnoreList as a table of nick, address and time left, with Delete and Delete All
 * buttons, the default ignore time and the flood protection settings. The page stays disabled
 * until attach gives it a list; attach loads the controls from the list's settings and then wires
 * each control to write back at once. entriesChanged rebuilds the table, so deletes go through the
 * list and the table follows it rather than dropping rows itself.
 */
#include "ui/ignorepage.h"

#include "protection/ignorelist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zephlin {

IgnorePage::IgnorePage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ignorepage"));
    auto* layout = new QVBoxLayout(this);
    m_ignorelistview = new QTreeWidget(this);
    m_ignorelistview->setObjectName(QStringLiteral("ignorelistview"));
    m_ignorelistview->setHeaderLabels(
        {QStringLiteral("Nickname"), QStringLiteral("Address"), QStringLiteral("Time Left")});
    m_ignorelistview->setRootIsDecorated(false);
    m_ignorelistview->setAllColumnsShowFocus(true);
    m_ignorelistview->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_ignorelistview, 1);

    auto* buttons = new QHBoxLayout;
    m_delete = new QPushButton(QStringLiteral("Delete"), this);
    m_delete->setObjectName(QStringLiteral("Button10"));
    m_deleteAll = new QPushButton(QStringLiteral("Delete All"), this);
    m_deleteAll->setObjectName(QStringLiteral("Button4"));
    // Both stay disabled until refresh finds entries.
    m_delete->setEnabled(false);
    m_deleteAll->setEnabled(false);
    buttons->addWidget(m_delete);
    buttons->addWidget(m_deleteAll);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(m_delete, &QPushButton::clicked, this, &IgnorePage::deleteSelected);
    connect(m_deleteAll, &QPushButton::clicked, this, &IgnorePage::deleteAll);

    auto* time = new QHBoxLayout;
    time->addWidget(
        new QLabel(QStringLiteral("When a user is added to the list, ignore them for"), this));
    m_defaultTime = new QComboBox(this);
    m_defaultTime->setObjectName(QStringLiteral("ComboBox1"));
    // The combo's index is the number stored in ignoretime.
    m_defaultTime->addItems(ignoreTimeChoices());
    time->addWidget(m_defaultTime);
    time->addStretch(1);
    layout->addLayout(time);
    layout->addWidget(buildFloodBox());
    // Disabled until attach supplies a list.
    setEnabled(false);
}

QWidget* IgnorePage::buildFloodBox() {
    auto* box = new QGroupBox(QStringLiteral("Flood Protection"), this);
    auto* layout = new QVBoxLayout(box);
    m_floodOn = new QCheckBox(QStringLiteral("Enable Flood Protection.  Users who flood you will "
                                             "automatically be added to the ignore list."),
                              box);
    m_floodOn->setObjectName(QStringLiteral("CheckBox3"));
    layout->addWidget(m_floodOn);
    auto* lines = new QHBoxLayout;
    lines->addWidget(new QLabel(QStringLiteral("A Flood is"), box));
    m_floodLines = new QSpinBox(box);
    m_floodLines->setObjectName(QStringLiteral("SpinEdit2"));
    // The spin box's bounds come from IgnoreList's own limits.
    m_floodLines->setRange(IgnoreList::MinFloodLines, IgnoreList::MaxFloodLines);
    lines->addWidget(m_floodLines);
    lines->addWidget(
        new QLabel(QStringLiteral("lines of data received from a user in 5 seconds."), box));
    lines->addStretch(1);
    layout->addLayout(lines);
    return box;
}

void IgnorePage::attach(IgnoreList* list) {
    m_list = list;
    // A null list disables the page and returns before any control is loaded or wired.
    setEnabled(list != nullptr);
    if (!list) return;
    IgnoreSettings& settings = list->settings();
    // The controls are loaded before their handlers are connected, so loading writes nothing back.
    m_defaultTime->setCurrentIndex(settings.ignoretime);
    m_floodOn->setChecked(settings.floodprotection);
    m_floodLines->setValue(settings.floodlines);
    connect(m_defaultTime, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index -1, given when the combo has no current item, is not stored.
        if (index >= 0) m_list->settings().ignoretime = index;
    });
    connect(m_floodOn, &QCheckBox::toggled, this,
            [this](bool on) { m_list->settings().floodprotection = on; });
    connect(m_floodLines, &QSpinBox::valueChanged, this,
            [this](int lines) { m_list->setFloodLines(lines); });
    connect(list, &IgnoreList::entriesChanged, this, &IgnorePage::refresh);
    refresh();
}

void IgnorePage::refresh() {
    // The table is rebuilt from scratch on each change; the first row becomes current so Delete
    // has a target.
    m_ignorelistview->clear();
    const auto& entries = m_list->entries();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(qsizetype(entries.size()));
    for (const IgnoreEntry& entry : entries)
        rows << new QTreeWidgetItem({entry.nick, entry.address, timeLeftText(entry.minutesLeft)});
    m_ignorelistview->addTopLevelItems(rows);
    const bool any = !rows.isEmpty();
    m_delete->setEnabled(any);
    m_deleteAll->setEnabled(any);
    if (any) m_ignorelistview->setCurrentItem(rows.first());
}

void IgnorePage::deleteSelected() {
    QTreeWidgetItem* current = m_ignorelistview->currentItem();
    if (!current || !m_list) return;
    // The item's row is the list's entry index, because rows are added in entries' order and never
    // sorted.
    m_list->removeIgnore(m_ignorelistview->indexOfTopLevelItem(current));
}

void IgnorePage::deleteAll() {
    if (m_list) m_list->removeAll();
}

} // namespace zephlin
