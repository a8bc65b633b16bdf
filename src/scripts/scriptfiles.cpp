/*
 * Reads and writes script object files and script files as ini DATA sections. typeTable lists each
 * object type's keys in file order with the values a new object starts with. readObjectKeys fills
 * a ScriptObjectKeys in that order, and loadScriptObject turns it into the matching variant
 * through builderFor. Script files hold numbered "flag,name" entries plus maxobject, the highest
 * index. The comma-list helpers define how word and nick lists are split for the engine.
 */
#include "scripts/scriptfiles.h"

#include "settings/inifile.h"

#include <algorithm>
#include <QFileInfo>

namespace zephlin {

namespace {

const QString Data = QStringLiteral("DATA");
// Default for any absent key or entry; it reaches the objects unchanged, so a missing code such as
// sendas or response selects no action in the engine.
const QString Missing = QStringLiteral("x");

struct TypeRow {
    const QString* type;
    // Keys in file order, each with its creation value.
    std::vector<std::pair<QString, QString>> keys;
};

// Must list the same types as builderFor: loadScriptObject calls the builder of any type found
// here without checking for null.
const std::vector<TypeRow>& typeTable() {
    static const QString greeting = QStringLiteral(
        "Welcome to <channel>, <nick>!  Thanks for stopping by! If you have any questions "
        "about our channel, just ask <yournick>.");
    static const std::vector<TypeRow> table = {
        {&GreetType,
         {{"channel", ""},
          {"message", greeting},
          {"sendto", "0"},
          {"sendnicklist", ""},
          {"sendas", "0"}}},
        {&FarewellType,
         {{"channel", ""},
          {"message", "Thanks for visiting <channel>, <nick>!"},
          {"sendto", "0"},
          {"sendnicklist", ""},
          {"sendas", "0"}}},
        {&AutoOpType, {{"channel", ""}, {"addresslist", "0"}}},
        {&AutoVoiceType, {{"channel", ""}, {"addresslist", "0"}}},
        {&AutoProtectType,
         {{"channel", ""}, {"nicklist", "0"}, {"response", "0"}, {"kickmsg", "0"}}},
        {&AutoSendType,
         {{"channel", ""}, {"file", ""}, {"nicklist", ""}, {"keyword", ""}, {"useroption", "0"}}},
        {&OnTextType, {{"channel", ""}, {"message", ""}, {"wordlist", ""}, {"messageoption", "0"}}},
    };
    return table;
}

const TypeRow* findType(const QString& type) {
    for (const TypeRow& row : typeTable())
        if (*row.type == type) return &row;
    return nullptr;
}

// Builds the in-memory object from the keys read; one row per type.
using ObjectBuilder = ScriptObject (*)(const ScriptObjectKeys&);

// The braced values follow the struct's field order, so the order of these lines must match the
// fields, not the file.
template <typename Greeting> ScriptObject buildGreeting(const ScriptObjectKeys& k) {
    return Greeting{k.type,
                    k.value("channel"),
                    k.value("message"),
                    k.value("sendto"),
                    k.value("sendnicklist"),
                    k.value("sendas")};
}
template <typename Status> ScriptObject buildStatus(const ScriptObjectKeys& k) {
    return Status{k.type, k.value("channel"), k.value("addresslist")};
}
// kickmsg comes before response here because that is the struct's field order; the file stores
// response first.
ScriptObject buildProtect(const ScriptObjectKeys& k) {
    return tscriptautoprotectobject{k.type, k.value("channel"), k.value("nicklist"),
                                    k.value("kickmsg"), k.value("response")};
}
ScriptObject buildSend(const ScriptObjectKeys& k) {
    return tscriptautosendobject{k.type,          k.value("channel"), k.value("nicklist"),
                                 k.value("file"), k.value("keyword"), k.value("useroption")};
}
// The word list is split once when loading, so the engine doesn't reparse it for each event.
ScriptObject buildOnText(const ScriptObjectKeys& k) {
    return tscriptautoontext{k.type, k.value("channel"), splitOnTextWords(k.value("wordlist")),
                             k.value("message"), k.value("messageoption")};
}

ObjectBuilder builderFor(const QString& type) {
    static const std::vector<std::pair<const QString*, ObjectBuilder>> builders = {
        {&GreetType, buildGreeting<tscriptgreetobject>},
        {&FarewellType, buildGreeting<tscriptfarewellobject>},
        {&AutoOpType, buildStatus<tscriptautoopobject>},
        {&AutoVoiceType, buildStatus<tscriptautovoiceobject>},
        {&AutoProtectType, buildProtect},
        {&AutoSendType, buildSend},
        {&OnTextType, buildOnText},
    };
    for (const auto& [name, builder] : builders)
        if (*name == type) return builder;
    return nullptr;
}

} // namespace

// Linear search; the first pair with the key wins.
QString ScriptObjectKeys::value(const QString& key) const {
    for (const auto& [name, text] : values)
        if (name == key) return text;
    return Missing;
}

// Only existing keys change, which works because values from scriptObjectCreationValues or
// readObjectKeys already carry every key of the type; an unknown key is dropped without error.
void ScriptObjectKeys::setValue(const QString& key, const QString& text) {
    for (auto& [name, stored] : values)
        if (name == key) stored = text;
}

bool isScriptObjectType(const QString& type) {
    return findType(type) != nullptr;
}

QStringList scriptObjectKeyNames(const QString& type) {
    QStringList names;
    if (const TypeRow* row = findType(type))
        for (const auto& key : row->keys)
            names << key.first;
    return names;
}

ScriptObjectKeys scriptObjectCreationValues(const QString& type) {
    ScriptObjectKeys keys;
    keys.type = type;
    if (const TypeRow* row = findType(type)) keys.values = row->keys;
    return keys;
}

// Accepts 1 to 100 ASCII letters, digits, "_" and "-"; accented letters and spaces fail, because
// the checks compare single code units.
bool isPlainObjectName(const QString& name) {
    if (name.isEmpty() || name.size() > 100) return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
               c == u'_' || c == u'-';
    });
}

// Pieces before each comma are kept as they are, with spaces and empty pieces; the part after the
// last comma is kept only when not blank. Example: "hi, bye,  " gives "hi" and " bye"; "a,,b"
// gives "a", "" and "b".
QStringList splitOnTextWords(const QString& wordlist) {
    QStringList words;
    QString rest = wordlist;
    while (!rest.trimmed().isEmpty()) {
        const qsizetype comma = rest.indexOf(u',');
        if (comma < 0) {
            words << rest;
            break;
        }
        words << rest.left(comma);
        rest = rest.mid(comma + 1);
    }
    return words;
}

// split always yields at least one piece, so removeLast has something to remove; "" gives no
// entries and "a,b" gives only "a".
QStringList commaListEntries(const QString& list) {
    QStringList entries = list.split(u',');
    entries.removeLast(); // the text after the last comma is no entry
    return entries;
}

// On success the values are rebuilt in table order: keys the type lacks are dropped and absent
// keys read as "x". On failure keys is left untouched.
bool readObjectKeys(const QString& path, ScriptObjectKeys& keys) {
    if (!QFileInfo(path).isFile()) return false;
    IniFile ini;
    if (!ini.load(path)) return false;
    const TypeRow* row = findType(ini.value(Data, QStringLiteral("type"), Missing));
    if (!row) return false;
    keys.type = *row->type;
    keys.values.clear();
    for (const auto& key : row->keys)
        keys.values.emplace_back(key.first, ini.value(Data, key.first, Missing));
    return true;
}

// The existing file is loaded first, so keys and sections not written here survive; a failed load
// is ignored and only save's result is returned.
bool writeObjectKeys(const QString& path, const ScriptObjectKeys& keys) {
    IniFile ini;
    ini.load(path);
    ini.setValue(Data, QStringLiteral("type"), keys.type);
    for (const auto& [key, value] : keys.values)
        ini.setValue(Data, key, value);
    return ini.save(path);
}

bool loadScriptObject(const QString& path, ScriptObjectItem& item) {
    ScriptObjectKeys keys;
    if (!readObjectKeys(path, keys)) return false;
    item.typeName = keys.type;
    // builderFor can't return null here, because readObjectKeys only accepts types found in
    // typeTable.
    item.object = builderFor(keys.type)(keys);
    return true;
}

// Reads indices 0 to maxobject, capped at IniFile::MaxListTop. The name starts after the first two
// characters, and only a leading "0" means disabled. A missing maxobject reads index 0 once; an
// absent index gives "x", hence an enabled entry with an empty name. A negative maxobject gives no
// entries.
std::vector<ScriptEntry> readScriptFile(const QString& path) {
    std::vector<ScriptEntry> entries;
    IniFile ini;
    if (!QFileInfo(path).isFile() || !ini.load(path)) return entries;
    const int top =
        std::min(ini.intValue(Data, QStringLiteral("maxobject"), 0), IniFile::MaxListTop);
    for (int i = 0; i <= top; ++i) {
        const QString entry = ini.value(Data, QString::number(i), Missing);
        entries.push_back({entry.mid(2), !entry.startsWith(u'0')});
    }
    return entries;
}

// The section is erased first so entries above the new count vanish; maxobject is the last index,
// -1 for an empty list, which reads back as no entries.
bool writeScriptFile(const QString& path, const std::vector<ScriptEntry>& entries) {
    IniFile ini;
    ini.load(path);
    ini.eraseSection(Data);
    ini.setValue(Data, QStringLiteral("maxobject"), int(entries.size()) - 1);
    for (std::size_t i = 0; i < entries.size(); ++i)
        ini.setValue(Data, QString::number(i),
                     (entries[i].enabled ? QStringLiteral("1,") : QStringLiteral("0,")) +
                         entries[i].name);
    return ini.save(path);
}

} // namespace zephlin
