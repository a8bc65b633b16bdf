#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace zephlin {

class FrontEnd;

// One line of a menu mod after its first.
struct Tmenuspec {
    QString caption;
    QString command;
    int depth = 0;
    int parent = -1; // index of the record it hangs under; -1 for the root
    bool attached = false;
};

// The custom submenu built from the menu text: its root caption and its
// records in line order. No root means no custom menu.
struct CompiledMenu {
    QString root;
    std::vector<Tmenuspec> specs;
    bool empty() const { return root.isEmpty(); }
};

// Deeper lines are never shown.
constexpr int MaxMenuDepth = 14;

CompiledMenu compileMenu(const QStringList& memo);

// The lines of a .mod file; a missing file has none. Empty values are skipped.
QStringList loadMenuMod(const QString& path);
// Writes every line, empty ones too. False when the file can't be written.
bool saveMenuMod(const QString& path, const QStringList& lines);

// The example mod a new home folder starts with, written into `folder`
// (ending in "/") as the default mod name unless a file is already there.
QString shippedMenuModName();
bool installShippedMenuMod(const QString& folder);

// Where the menu was opened: the chat is found again by kind and target when
// the prompts are answered, so none is held across them.
struct MenuContext {
    int kind = 0;
    QString target;
    QString nick; // the first selected user, or the partner; may be empty
    QString ownNick;
};

// Runs a custom entry's command: its prompts, its placeholders, then each of
// its commands through `run` (kind, target, command), in order.
class MenuModRunner {
public:
    using Run = std::function<void(int kind, const QString& target, const QString& command)>;
    MenuModRunner(FrontEnd& ui, Run run) : m_ui(ui), m_run(std::move(run)) {}

    void runMenuCommand(const CompiledMenu& menu, const QString& caption,
                        const MenuContext& context);

    static QString fillPlaceholders(const QString& command, const MenuContext& context);
    static QStringList splitCommands(const QString& text);

private:
    void askNext(QString command, qsizetype from, const MenuContext& context);

    FrontEnd& m_ui;
    Run m_run;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace zephlin
