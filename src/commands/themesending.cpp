/*
 * Offers a chat's theme files over DCC only once a non-blocking confirmation says yes, and writes
 * a loaded theme's info lines into a chat window at style 0.
 */
#include "commands/themesending.h"

#include "commands/dccactions.h"
#include "net/chataccess.h"
#include "themes/themeinfo.h"

namespace zephlin {

ThemeSending::ThemeSending(DccActions& dcc, ChatAccess& writer, QString themes, Confirm confirm)
    : m_dcc(dcc), m_writer(writer), m_themes(std::move(themes)), m_confirm(std::move(confirm)) {}

void ThemeSending::sendTheme(const theme& record, const QString& nick) {
    if (nick.isEmpty() || !m_confirm) return;
    const QStringList files = themefilestosend(record);
    // The callback copies the file list and nick, but it calls through this, so the object must
    // still exist when the dialog answers.
    m_confirm(nick, record.name, [this, files, nick](bool send) {
        if (!send) return;
        for (const QString& file : files)
            m_dcc.offerThemeFile(nick, file, m_themes);
    });
}

void ThemeSending::showThemeInfo(Tpickeritem& chat, const LoadedTheme& loaded) {
    for (const QString& line : themeinfolines(loaded))
        m_writer.writeChatLine(&chat, line, 0);
}

} // namespace zephlin
