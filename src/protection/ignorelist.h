#pragma once

#include "net/laterparts.h"
#include "protection/floodlist.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <vector>

namespace zephlin {

class IniFile;
class ProtectionHost;

// Section IGNORE apart from the entries.
struct IgnoreSettings {
    int ignoretime = 3;           // ComboBox1 index: "10 minutes"
    bool floodprotection = false; // CheckBox3
    int floodlines = 10;          // SpinEdit2, 1 to 100
};

// One row of ignorelistview.
struct IgnoreEntry {
    QString nick;
    QString address;     // user@host; empty for entries read at start-up
    int minutesLeft = 0; // 0: permanent
    bool permanent() const { return minutesLeft == 0; }
};

// The Time Left column: "Permanent", "1 minute", "N minutes".
QString timeLeftText(int minutes);
// The choices of ComboBox1, in order, and their minutes (0 permanent).
QStringList ignoreTimeChoices();
int ignoreTimeMinutes(int choice);

// The ignore list with its minute timer, and flood protection.
class IgnoreList : public QObject, public ProtectionChecks {
    Q_OBJECT
public:
    static constexpr int Capacity = 500;
    static constexpr int TimerIntervalMs = 60000;
    static constexpr int MinFloodLines = 1;
    static constexpr int MaxFloodLines = 100;
    // Milliseconds that only move forward.
    using Clock = std::function<qint64()>;

    explicit IgnoreList(ProtectionHost& host, Clock clock = {}, QObject* parent = nullptr);

    // minutes: -1 the default time of ComboBox1, 0 permanent, else minutes.
    void addIgnore(const QString& nick, const QString& address, int minutes) override;
    bool isIgnored(const QString& nick, const QString& address) override;
    bool floodProtectionOn() override { return m_settings.floodprotection; }
    bool checkFlood(const QString& target, const QString& nick, const QString& address) override;
    void removeIgnore(int index);
    // "Delete All": no events, no status lines.
    void removeAll();

    const std::vector<IgnoreEntry>& entries() const { return m_entries; }
    IgnoreSettings& settings() { return m_settings; }
    void setFloodLines(int lines);
    const FloodList& floodList() const { return m_flood; }

    // One minute has passed.
    void ignoretimerTimer();
    const QTimer& ignoretimer() const { return m_ignoretimer; }

    // Section IGNORE: read at start-up (permanent entries through
    // addIgnore), erased and written at exit.
    void load(const IniFile& ini);
    void save(IniFile& ini) const;

signals:
    void entriesChanged();

private:
    void floodTripped(const QString& target, const QString& nick, const QString& address);

    ProtectionHost& m_host;
    Clock m_clock;
    IgnoreSettings m_settings;
    std::vector<IgnoreEntry> m_entries;
    FloodList m_flood;
    QTimer m_ignoretimer;
};

} // namespace zephlin
