/*
 * Shows the settings' alias list in a fixed-width memo and writes every edit back at once. refresh
 * reloads the memo from the settings when the two differ, both on construction and each time the
 * page is shown.
 */
#include "ui/aliaspage.h"

#include "settings/settings.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace zephlin {

namespace {
// Empty lines are kept: the stored list holds them too.
QStringList memoLines(const QString& text) {
    // An empty memo is an empty list rather than one empty line; otherwise "a\n\nb" gives "a", "",
    // "b".
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}
} // namespace

AliasPage::AliasPage(Settings& settings, QWidget* parent) : QWidget(parent), m_settings(settings) {
    setObjectName(QStringLiteral("aliaspage"));
    auto* layout = new QVBoxLayout(this);
    auto* hint = new QLabel(
        QStringLiteral("One alias a line: /name, a blank, then commands separated by \"  /\". "
                       "$1 to $5 take the arguments, [box caption] asks for a text."),
        this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    m_aliaslist = new QPlainTextEdit(this);
    m_aliaslist->setObjectName(QStringLiteral("aliaslist"));
    m_aliaslist->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_aliaslist->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(m_aliaslist, 1);
    connect(m_aliaslist, &QPlainTextEdit::textChanged, this, &AliasPage::memoEdited);
    refresh();
}

void AliasPage::refresh() {
    // When the lines already match, the memo is not reset, so the user's cursor and undo history
    // stay as they are.
    if (memoLines(m_aliaslist->toPlainText()) == m_settings.aliases) return;
    // setPlainText emits textChanged. The flag stops memoEdited from writing the text back while
    // the settings fill the memo.
    m_refreshing = true;
    m_aliaslist->setPlainText(m_settings.aliases.join(u'\n'));
    m_refreshing = false;
}

void AliasPage::showEvent(QShowEvent* event) {
    refresh();
    QWidget::showEvent(event);
}

void AliasPage::memoEdited() {
    if (!m_refreshing) m_settings.aliases = memoLines(m_aliaslist->toPlainText());
}

} // namespace zephlin
