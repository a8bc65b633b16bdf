#pragma once

#include "themes/themefile.h"

#include <functional>
#include <QString>

namespace zephlin {

class ChatAccess;
class DccActions;
class Tpickeritem;

// "Send Theme..." and "Show Theme Info" for a chat's theme.
class ThemeSending {
public:
    // Shows the "Send Theme" dialog for nick and theme name without
    // blocking; answered(true) when the user pressed "Send".
    using Confirm = std::function<void(const QString& nick, const QString& themeName,
                                       std::function<void(bool)> answered)>;

    // themes: the themes folder, ending in "/".
    ThemeSending(DccActions& dcc, ChatAccess& writer, QString themes, Confirm confirm);

    // Offers the theme file, then its picture, after the dialog says "Send".
    // The record is copied, so a chat closed meanwhile does not matter.
    void sendTheme(const theme& record, const QString& nick);
    void showThemeInfo(Tpickeritem& chat, const LoadedTheme& loaded);

private:
    DccActions& m_dcc;
    ChatAccess& m_writer;
    QString m_themes;
    Confirm m_confirm;
};

} // namespace zephlin
