/*
 * Builds a ScriptingPage over a ScriptLibrary rooted in a temporary folder, plus helpers that
 * write script and object files in a [DATA] section form and read back widget and file state. The
 * fields are declared so the folder and root path exist before the library and page are built from
 * them, and the constructor then creates scripts/objects. threeObjects and editOneObject follow
 * one order: write the object files, write the script, load it into the library, then refresh the
 * page. Tests then press tool buttons found by object name and check the list, the label, the
 * files or the engine's channels.
 */
#pragma once

// The Scripting page on a temporary program folder, with hand-written
// script and object files, and the helpers its tests read it with.
#include "scripts/scriptlibrary.h"
#include "settings/inifile.h"
#include "support/recorders.h"
#include "ui/scripts/objectdialog.h"
#include "ui/scripts/scriptingpage.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <variant>

// Returns the first visible child with this type and object name, or null when every match is
// hidden or none exists.
template <typename T> T* openChild(QObject* parent, const QString& name) {
    // Closed dialogs linger until their deferred deletion; only the shown one counts.
    for (T* found : parent->findChildren<T*>(name))
        if (found->isVisible()) return found;
    return nullptr;
}

// Picks the file as the user would and presses the dialog's accepting button.
inline void chooseFile(QFileDialog* dialog, const QString& path) {
    dialog->selectFile(path);
    // Calls the dialog's accept slot by name, so it closes with the Accepted result after the
    // selection above.
    QMetaObject::invokeMethod(dialog, "accept");
}

inline void flushDeletes() {
    // Delivers pending deferred-delete events now, so widgets closed with deleteLater are
    // destroyed before a test searches for children again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline QString readText(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

inline QString iniValue(const QString& path, const QString& key) {
    zephlin::IniFile ini;
    ini.load(path);
    // "(missing)" is passed as the default so an absent key can be told apart from an empty value.
    return ini.value(QStringLiteral("DATA"), key, QStringLiteral("(missing)"));
}

inline QStringList listTexts(const QListWidget* list) {
    QStringList texts;
    // One entry per row, in row order.
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

inline QList<bool> listTicks(const QListWidget* list) {
    QList<bool> ticks;
    // Only a fully Checked item counts as ticked, so PartiallyChecked reads as false.
    for (int row = 0; row < list->count(); ++row)
        ticks << (list->item(row)->checkState() == Qt::Checked);
    return ticks;
}

// Member order matters: dir must exist before root is taken from its path, and library must exist
// before page, which is built on it.
struct ScriptingFixture {
    QTemporaryDir dir;
    // Ends in a slash so the path helpers can append relative names directly.
    QString root = dir.path() + u'/';
    zephlin::ScriptLibrary library{root};
    RecordingFrontEnd frontEnd;
    zephlin::ScriptingPage page{library, &frontEnd};

    // mkpath creates every missing parent, so scripts/ and scripts/objects/ both come into being
    // here.
    ScriptingFixture() { QDir().mkpath(root + QStringLiteral("scripts/objects")); }
    QString objectPath(const QString& name) const {
        return root + QStringLiteral("scripts/objects/") + name + QStringLiteral(".obj");
    }
    QString scriptPath(const QString& name) const {
        return root + QStringLiteral("scripts/") + name;
    }
    void write(const QString& path, const QString& text) {
        QFile file(path);
        // On failure QVERIFY returns only from this void helper, so the calling test carries on
        // unless it checks QTest::currentTestFailed.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }
    void object(const QString& name, const QString& type, const QString& keys = {}) {
        // keys is appended verbatim after the type line, so each key in it must end with its own
        // newline.
        write(objectPath(name), QStringLiteral("[DATA]\ntype=") + type + u'\n' + keys);
    }
    void script(const QString& name, const QStringList& entries) {
        QString text =
            QStringLiteral("[DATA]\nmaxobject=") + QString::number(entries.size() - 1) + u'\n';
        for (int i = 0; i < entries.size(); ++i)
            text += QString::number(i) + u'=' + entries[i] + u'\n';
        write(scriptPath(name), text);
    }
    // Three objects, the middle one unticked, loaded as the current script.
    void threeObjects() {
        object(QStringLiteral("greet"), QStringLiteral("channelautogreet"),
               QStringLiteral("channel=#a\n"));
        object(QStringLiteral("op"), QStringLiteral("channelautoop"),
               QStringLiteral("channel=#b\n"));
        object(QStringLiteral("voice"), QStringLiteral("channelautovoice"),
               QStringLiteral("channel=#c\n"));
        script(QStringLiteral("main.sct"),
               {QStringLiteral("1,greet"), QStringLiteral("0,op"), QStringLiteral("1,voice")});
        // The page shows only what refresh reads from the library, so the refresh must follow
        // LoadScript.
        library.LoadScript(QStringLiteral("main.sct"));
        page.refresh();
    }
    QListWidget* list() { return page.findChild<QListWidget*>(QStringLiteral("objectlistbox")); }
    QString label() { return page.findChild<QLabel*>(QStringLiteral("Label44"))->text(); }
    void press(const char* button) {
        auto* found = page.findChild<QToolButton*>(QLatin1String(button));
        // On failure this prints the button's object name and leaves press before the click.
        QVERIFY2(found, button);
        found->click();
    }
    QStringList engineChannels() {
        QStringList channels;
        for (const zephlin::ScriptObjectItem& item : library.objects())
            std::visit([&](const auto& object) { channels << object.channel; }, item.object);
        return channels;
    }
    // Selects the row, presses "Edit Object" and gives the dialog shown.
    zephlin::ObjectDialog* edit(int row) {
        // The row is selected first because the edit button acts on the current row.
        list()->setCurrentRow(row);
        press("ToolButton61");
        // openChild skips a closed dialog from an earlier edit that is still waiting for deferred
        // deletion.
        return openChild<zephlin::ObjectDialog>(&page, QStringLiteral("objectdialog"));
    }
    // One object "obj" of type in main.sct, loaded, and its dialog opened.
    zephlin::ObjectDialog* editOneObject(const QString& type, const QString& content) {
        object(QStringLiteral("obj"), type, content);
        script(QStringLiteral("main.sct"), {QStringLiteral("0,obj")});
        library.LoadScript(QStringLiteral("main.sct"));
        page.refresh();
        return edit(0);
    }
};
