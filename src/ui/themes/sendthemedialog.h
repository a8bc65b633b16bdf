#pragma once

#include "commands/themesending.h"

#include <QDialog>

namespace zephlin {

// "Send Theme" (Tsendthemeform): names the theme and the nick; "Send" accepts.
class SendThemeDialog : public QDialog {
    Q_OBJECT
public:
    SendThemeDialog(const QString& nick, const QString& themeName, QWidget* parent = nullptr);
};

// The confirmation ThemeSending asks for: the dialog, opened without blocking.
ThemeSending::Confirm sendThemeDialogs(QWidget* parent);

} // namespace zephlin
