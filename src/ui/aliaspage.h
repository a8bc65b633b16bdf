#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace zephlin {

struct Settings;

// The "Aliases" settings tab: the alias list memo, one alias a line.
class AliasPage : public QWidget {
    Q_OBJECT
public:
    explicit AliasPage(Settings& settings, QWidget* parent = nullptr);
    // Takes the lines /alias definitions appended since the memo was filled.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void memoEdited();

    Settings& m_settings;
    QPlainTextEdit* m_aliaslist = nullptr;
    bool m_refreshing = false;
};

} // namespace zephlin
