// Drives the whole program's window the way a user does, by control name.
// Header only: the tests that use it link zephlin_app themselves.
#pragma once

#include "app/application.h"
#include "ui/connectionpage.h"
#include "ui/mainwindow.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace zephlin::test {

// A fresh home folder the program starts from, as often as a test likes.
struct ProgramHome {
    QTemporaryDir dir;
    // Ends in a slash so file names can be appended directly; it is set after dir because members
    // initialize in declaration order.
    QString root = dir.path() + QLatin1Char('/');

    QString ini() const { return root + QStringLiteral("zephlin.ini"); }
    // Each call builds a new Application on the same folder, so a test can restart the program and
    // see what the previous run left there; returns null when start fails.
    std::unique_ptr<Application> start() const {
        CommandLine line;
        line.home = root;
        line.identPort = 0;
        auto app = std::make_unique<Application>(line);
        if (!app->start(root)) return nullptr;
        return app;
    }
};

// Searches every descendant of the main window by object name; when none matches it warns with the
// name and returns null.
template <typename T> T* control(Application& app, const char* name) {
    T* found = app.window()->findChild<T*>(QLatin1String(name));
    if (!found) qWarning("no control %s", name);
    return found;
}

// Clearing first makes the text replace what was there; keyClicks sends real key events, so the
// edit's signals fire as they would for a user.
inline void type(Application& app, const char* name, const QString& text) {
    QLineEdit* edit = control<QLineEdit>(app, name);
    edit->clear();
    QTest::keyClicks(edit, text);
}

inline void click(Application& app, const char* name) {
    control<QAbstractButton>(app, name)->click();
}

// Matches the visible title; no match leaves the current tab, and with duplicate titles the last
// one wins.
inline void showTab(Application& app, const QString& title) {
    QTabWidget* tabs = app.window()->connectionPage()->tabs();
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == title) tabs->setCurrentIndex(i);
}

// Scrolling first puts the item inside the viewport so the click at its centre lands on it;
// QVERIFY2 fails the test with the text and returns when nothing matches exactly.
inline void clickListItem(QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!items.isEmpty(), qPrintable(text));
    list->scrollToItem(items.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(items.first()).center());
}

inline QStringList listTexts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

} // namespace zephlin::test
