#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <variant>
#include <vector>

namespace zephlin {

// The seven object types, as their files name them.
inline const QString GreetType = QStringLiteral("channelautogreet");
inline const QString FarewellType = QStringLiteral("channelautofarewell");
inline const QString AutoOpType = QStringLiteral("channelautoop");
inline const QString AutoVoiceType = QStringLiteral("channelautovoice");
inline const QString AutoProtectType = QStringLiteral("channelautoprotect");
inline const QString AutoSendType = QStringLiteral("channelautosend");
inline const QString OnTextType = QStringLiteral("channelautoontext");

// In-memory objects: values exactly as stored, "x" for a missing key.
struct tscriptgreetobject {
    QString type, channel, message, sendto, sendnicklist, sendas;
};
struct tscriptfarewellobject {
    QString type, channel, message, sendto, sendnicklist, sendas;
};
struct tscriptautoopobject {
    QString type, channel, addresslist;
};
struct tscriptautovoiceobject {
    QString type, channel, addresslist;
};
struct tscriptautoprotectobject {
    QString type, channel, nicklist, kickmsg, response;
};
struct tscriptautosendobject {
    QString type, channel, nicklist, file, keyword, useroption;
};
struct tscriptautoontext {
    QString type, channel;
    QStringList words;
    QString message, messageoption;
};

using ScriptObject = std::variant<tscriptgreetobject, tscriptfarewellobject, tscriptautoopobject,
                                  tscriptautovoiceobject, tscriptautoprotectobject,
                                  tscriptautosendobject, tscriptautoontext>;

// One enabled object of the current script, in script order.
struct ScriptObjectItem {
    QString typeName;
    ScriptObject object;
};
using ScriptObjectList = std::vector<ScriptObjectItem>;

// An object file's keys as its dialog edits them: the type, then the type's
// keys in file order.
struct ScriptObjectKeys {
    QString type;
    std::vector<std::pair<QString, QString>> values;

    // "x" for a key the object doesn't have.
    QString value(const QString& key) const;
    // Sets a key of the type; a key the type doesn't have is ignored.
    void setValue(const QString& key, const QString& value);
};

// One line of a script: the object's name and whether it runs.
struct ScriptEntry {
    QString name;
    bool enabled = false;
    bool operator==(const ScriptEntry&) const = default;
};

bool isScriptObjectType(const QString& type);
// The type's keys in file order; empty for an unknown type.
QStringList scriptObjectKeyNames(const QString& type);
// The values a new object of the type is written with.
ScriptObjectKeys scriptObjectCreationValues(const QString& type);

// Object names become file names: only letters, digits, "_" and "-".
bool isPlainObjectName(const QString& name);

// The on-text word list split as the engine takes it.
QStringList splitOnTextWords(const QString& wordlist);
// Entries of a comma list: the text before each ","; the rest is no entry.
QStringList commaListEntries(const QString& list);

// Object files. Reading gives nothing for a missing file or an unknown type.
bool readObjectKeys(const QString& path, ScriptObjectKeys& keys);
bool writeObjectKeys(const QString& path, const ScriptObjectKeys& keys);
bool loadScriptObject(const QString& path, ScriptObjectItem& item);

// Script files: every entry as stored, whether its object exists or not.
std::vector<ScriptEntry> readScriptFile(const QString& path);
bool writeScriptFile(const QString& path, const std::vector<ScriptEntry>& entries);

} // namespace zephlin
