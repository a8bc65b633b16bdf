#pragma once

#include "core/linehistory.h"
#include "net/connectionhooks.h"

#include <QFile>
#include <QStringList>
#include <functional>

namespace zephlin {

class FrontEnd;

// The page that shows raw lines: rawtext and the log toggle.
class RawDataView {
public:
    virtual ~RawDataView() = default;
    virtual void appendRawLine(const QString& text, bool bold) = 0;
    virtual void clearRawText() = 0;
    // The log toggle follows a log ended by a disconnect or shutdown.
    virtual void setLogToggle(bool on) = 0;
};

// Every line the connection sends or receives, shown while "Show Raw Data"
// is down and written to logs/Zephlinraw.txt while logging is on.
class RawDataFacility : public RawDataSink {
public:
    static constexpr int MaxInputLength = 250;

    RawDataFacility(FrontEnd& ui, const QString& programFolder);
    ~RawDataFacility() override;

    void setView(RawDataView* view) { m_view = view; }
    void setSender(std::function<void(const QString&)> send) { m_send = std::move(send); }
    void setShown(bool shown) { m_shown = shown; }
    bool isShown() const { return m_shown; }
    bool isLogging() const { return m_log.isOpen(); }
    QString logPath() const;
    LineHistory& history() { return m_history; }

    void rawLine(const QString& text, RawTag tag) override;
    void clearRawView() override;
    // Disconnect and shutdown: ends the log with the shutdown wording.
    void endRawLog() override;

    // The log toggle. False when the log can't be opened.
    bool startRawLog();
    void stopRawLog();

    // Enter in the raw input: the history takes it and "|" goes out as 0x01.
    // False when there was nothing to send.
    bool submitRawInput(const QString& text);

private:
    void finishLog(const QString& terminatedWording);
    void writeLogLine(const QString& line);

    FrontEnd& m_ui;
    QString m_folder;
    RawDataView* m_view = nullptr;
    std::function<void(const QString&)> m_send;
    LineHistory m_history;
    QFile m_log;
    bool m_shown = false;
};

} // namespace zephlin
