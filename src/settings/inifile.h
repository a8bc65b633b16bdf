#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace zephlin {

// Ini text with the profile semantics stored files rely on: section and key
// names match without regard to case, a missing key yields the caller's
// default, values are trimmed, and sections, keys and comments this program
// does not know survive a load and save unchanged.
class IniFile {
public:
    // Reads the file as UTF-8 (Latin-1 for a file that is not valid UTF-8).
    // A missing file is an empty ini; false only when it exists and can't be read.
    bool load(const QString& path);
    // Writes through a temporary file and a rename that keeps the file's mode.
    bool save(const QString& path, bool ownerOnly = false) const;

    void parse(const QString& text);
    QString toText() const;

    bool contains(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key,
                  const QString& defaultValue = QString()) const;
    // Decimal value; garbage or a missing key gives the default.
    int intValue(const QString& section, const QString& key, int defaultValue) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    void setValue(const QString& section, const QString& key, int value);
    void eraseSection(const QString& section);
    bool hasSection(const QString& section) const;

    // Lists stored as keys "0".."top" with `top` the last index. Missing keys
    // read as empty lines; writing erases the section first. With
    // writeEmptyLines false, `top` still counts every line but empty ones get
    // no key.
    QStringList numberedList(const QString& section, const QString& topKey = QStringLiteral("top"),
                             const QString& prefix = QString()) const;
    void setNumberedList(const QString& section, const QStringList& lines,
                         const QString& topKey = QStringLiteral("top"),
                         const QString& prefix = QString(), bool writeEmptyLines = true);

    // Bounds `top` so a corrupt value can't allocate without limit.
    static constexpr int MaxListTop = 99999;

private:
    struct Line {
        QString key; // empty for comments, blank lines and other text
        QString value;
        QString raw; // the line as read; empty once the value was set
    };
    struct Section {
        QString name;
        QString header;        // the section line as read; empty for a new section
        bool preamble = false; // the lines before the first section
        std::vector<Line> lines;
    };
    Section* findSection(const QString& name);
    const Section* findSection(const QString& name) const;
    static const Line* findLine(const Section& section, const QString& key);
    std::vector<Section> m_sections; // the first may be the preamble
};

} // namespace zephlin
