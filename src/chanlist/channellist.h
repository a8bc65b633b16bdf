#pragma once

#include "chanlist/channelentry.h"
#include "chanlist/channellistmodel.h"
#include "net/laterparts.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>

#include <functional>
#include <vector>

namespace zephlin {

// What the channel list needs of the rest of the program.
class ChannelListHost {
public:
    virtual ~ChannelListHost() = default;
    virtual void sendLine(const QString& line) = 0;
    virtual void setStatus(const QString& text) = 0;
    // The current server's host name.
    virtual QString serverName() = 0;
    virtual void addFavoriteChannel(const QString& channel) = 0;
};

// The server's channel list: the raw entries, the filter, the sorted rows
// of `channellist` and the state of the list buttons. Entries are
// published to the model in batches, at most one per event-loop turn.
class ChannelList : public QObject, public ChannelListSink {
    Q_OBJECT
public:
    // A re-filter returns to the event loop after this much work.
    static constexpr int RefilterSliceMs = 10;
    // Rows sorted into the model in one turn at most: sorting and merging
    // more would keep the event loop away too long.
    static constexpr int MaxBatchRows = 4096;

    explicit ChannelList(ChannelListHost& host, QObject* parent = nullptr);

    ChannelListModel* model() { return &m_model; }
    // Milliseconds from any start; tests step it to see the slices.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    void startChannelList() override;
    void addChannelEntry(const QString& row) override;
    void endChannelList() override;
    void setExpectedChannelCount(int count) override;
    void enableChannelListButtons() override;

    // chtoolbar with ToolButton8 and smutcheck, while logged in.
    void setConnected(bool connected);
    const ChannelFilter& filter() const { return m_filter.filter(); }
    void setFilter(const ChannelFilter& filter) { m_filter.setFilter(filter); }
    // ToolButton41 "Use Special Channel List Processing".
    void setSpecialProcessing(bool on) { m_special = on; }
    // ToolButton20 "Short List".
    void setShortList(bool on);
    bool shortList() const { return m_shortList; }

    // ToolButton8 "Get Channel List".
    void getChannelList();
    // ToolButton10 "Re-Filter Channel List": batches continued by a
    // zero-time timer; startChannelList cancels one still running.
    void refilter();
    // ToolButton21 and a double click; ToolButton12.
    void joinSelected(int row);
    void addSelectedToFavorites(int row);

    bool connected() const { return m_connected; }
    bool getEnabled() const { return m_connected && m_getEnabled; }
    bool listButtonsEnabled() const { return m_connected && m_listEnabled; }
    bool viewEnabled() const { return m_viewEnabled; }
    bool receiving() const { return m_receiving; }
    bool refiltering() const { return m_refiltering; }
    int receivedCount() const { return m_received; }
    int shownCount() const { return m_shown; }
    // The announced total, or the raw entries while re-filtering.
    int gaugeMaximum() const { return m_refiltering ? m_refilterEnd : m_expected; }
    int gaugeValue() const { return m_gauge; }
    const QStringList& rawList() const { return m_raw; }
    // How many times rows reached the model; tests see the batching.
    int publishCount() const { return m_publishCount; }

signals:
    void stateChanged();
    void progressChanged();
    void shortListChanged(bool on);

private:
    void takeEntry(const QString& raw, quint32 index);
    void schedulePublish();
    void publish();
    void publishAll();
    void refilterSlice(quint64 generation);
    void finishFill();
    void setButtons(bool enabled);
    void setGauge(int value);

    ChannelListHost& m_host;
    QElapsedTimer m_started;
    std::function<qint64()> m_clock;
    ChannelEntryFilter m_filter;
    ChannelListModel m_model;
    QStringList m_raw;
    std::vector<ChannelRow> m_pending;
    int m_received = 0;
    int m_shown = 0;
    int m_expected = 0;
    int m_gauge = 0;
    int m_refilterNext = 0;
    int m_refilterEnd = 0;
    quint64 m_generation = 0;
    int m_publishCount = 0;
    bool m_publishScheduled = false;
    bool m_connected = false;
    bool m_getEnabled = false;
    bool m_listEnabled = false;
    bool m_viewEnabled = true;
    bool m_receiving = false;
    bool m_refiltering = false;
    bool m_special = false;
    bool m_shortList = false;
};

} // namespace zephlin
