/*
 * Collects a server's channel list and feeds the rows that pass the filter to the model in
 * batches. Entries arrive through addChannelEntry between startChannelList and endChannelList.
 * Each entry is kept raw, tested at once and queued, and a zero-time timer publishes at most
 * MaxBatchRows rows per event-loop turn. Refilter walks the kept raw entries again in timed
 * slices, and a generation counter stops any slice from an older pass. Both paths end in
 * finishFill, which reports the counts and turns the buttons back on.
 */
#include "chanlist/channellist.h"

#include <QTimer>

#include <algorithm>

namespace zephlin {

ChannelList::ChannelList(ChannelListHost& host, QObject* parent)
    : QObject(parent), m_host(host), m_model(this) {
    m_started.start();
    // The default clock counts from construction; setClock can replace it.
    m_clock = [this] { return m_started.elapsed(); };
}

void ChannelList::startChannelList() {
    // A re-filter still running would walk a raw list that is going away.
    ++m_generation;
    m_refiltering = false;
    m_viewEnabled = false;
    m_receiving = true;
    m_pending.clear();
    m_model.clear();
    m_raw.clear();
    m_received = 0;
    m_shown = 0;
    setGauge(0);
    m_host.setStatus(QStringLiteral("Receiving Channel List..."));
    emit stateChanged();
}

void ChannelList::addChannelEntry(const QString& row) {
    ++m_received;
    m_raw.append(row);
    // The index is the entry's place in m_raw, later the sort tie-break.
    takeEntry(row, quint32(m_raw.size() - 1));
    schedulePublish();
}

// The raw index breaks ties, so a re-filter keeps the order of arrival.
void ChannelList::takeEntry(const QString& raw, quint32 index) {
    // Entries that fail stay in m_raw only, so a later re-filter with other settings can still
    // show them.
    if (std::optional<ChannelEntryParts> parts = m_filter.test(raw)) {
        m_pending.push_back(makeChannelRow(raw, *parts, index));
        ++m_shown;
    }
}

void ChannelList::schedulePublish() {
    // At most one publish is queued, however many entries arrive before the loop runs.
    if (m_publishScheduled) return;
    m_publishScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_publishScheduled = false;
        publish();
    });
}

void ChannelList::publish() {
    // During a re-filter the gauge is set by refilterSlice instead.
    if (!m_refiltering) setGauge(m_received);
    if (m_pending.empty()) return;
    ++m_publishCount;
    std::vector<ChannelRow> batch;
    // E.g. 10000 pending rows go out as 4096, 4096 and 1808 over three turns, each remainder
    // scheduling the next turn.
    if (m_pending.size() <= size_t(MaxBatchRows)) {
        batch.swap(m_pending);
    } else {
        const auto end = m_pending.begin() + MaxBatchRows;
        batch.assign(std::make_move_iterator(m_pending.begin()), std::make_move_iterator(end));
        m_pending.erase(m_pending.begin(), end);
        schedulePublish();
    }
    m_model.addBatch(std::move(batch));
}

void ChannelList::publishAll() {
    // Drains everything now, batch after batch, without returning to the event loop.
    while (!m_pending.empty())
        publish();
}

void ChannelList::endChannelList() {
    publishAll();
    // setGauge caps at the maximum, here the announced total, so the gauge ends at that total.
    setGauge(m_expected);
    finishFill();
}

void ChannelList::finishFill() {
    m_host.setStatus(QStringLiteral("Channel List Ready (") + QString::number(m_shown) +
                     QStringLiteral(" of ") + QString::number(m_received) +
                     QStringLiteral(" Channels shown)."));
    m_receiving = false;
    m_viewEnabled = true;
    setButtons(true);
}

void ChannelList::setExpectedChannelCount(int count) {
    // A negative count becomes 0, which turns off the gauge's cap.
    m_expected = std::max(0, count);
    emit progressChanged();
}

void ChannelList::enableChannelListButtons() {
    setButtons(true);
}

void ChannelList::setConnected(bool connected) {
    m_connected = connected;
    // Connecting enables Get; disconnecting leaves the flag, but getEnabled also needs the
    // connection.
    if (connected) m_getEnabled = true;
    emit stateChanged();
}

void ChannelList::setShortList(bool on) {
    if (m_shortList == on) return;
    m_shortList = on;
    emit shortListChanged(on);
}

void ChannelList::setButtons(bool enabled) {
    m_getEnabled = enabled;
    m_listEnabled = enabled;
    emit stateChanged();
}

void ChannelList::setGauge(int value) {
    const int maximum = gaugeMaximum();
    // With no maximum the value shows uncapped; e.g. maximum 300 and value 450 shows 300.
    const int shown = maximum > 0 ? std::min(value, maximum) : value;
    if (shown == m_gauge) return;
    m_gauge = shown;
    emit progressChanged();
}

void ChannelList::getChannelList() {
    setButtons(false);
    const ChannelFilter& filter = m_filter.filter();
    // With special processing, or a server name containing "undernet" in any case, the range is
    // sent as e.g. "LIST >1,<500"; other servers get a plain LIST.
    if (m_special || m_host.serverName().toLower().contains(QLatin1String("undernet")))
        m_host.sendLine(QStringLiteral("LIST >") + QString::number(filter.minUsers) +
                        QStringLiteral(",<") + QString::number(filter.maxUsers));
    else
        m_host.sendLine(QStringLiteral("LIST"));
}

void ChannelList::refilter() {
    setButtons(false);
    m_viewEnabled = false;
    m_refiltering = true;
    // The kept raw list is now the whole set, so the counts start from it.
    m_received = int(m_raw.size());
    m_shown = 0;
    m_pending.clear();
    m_host.setStatus(QStringLiteral("Sorting Channel List..."));
    m_model.clear();
    // Entries arriving meanwhile are filtered as they come, not twice.
    m_refilterNext = 0;
    m_refilterEnd = int(m_raw.size());
    setGauge(0);
    emit stateChanged();
    // Incrementing first makes any slice still queued from an earlier pass return without work.
    refilterSlice(++m_generation);
}

void ChannelList::refilterSlice(quint64 generation) {
    if (generation != m_generation || !m_refiltering) return;
    constexpr int EntriesPerClockCheck = 256;
    const qint64 sliceStart = m_clock();
    while (m_refilterNext < m_refilterEnd) {
        // The clock is read once per 256 entries rather than per entry.
        const int stop = std::min(m_refilterEnd, m_refilterNext + EntriesPerClockCheck);
        for (; m_refilterNext < stop; ++m_refilterNext)
            takeEntry(m_raw[m_refilterNext], quint32(m_refilterNext));
        // A slice ends after 10 ms or once a full batch is pending, so each turn publishes at most
        // one batch.
        if (m_clock() - sliceStart >= RefilterSliceMs || m_pending.size() >= size_t(MaxBatchRows))
            break;
    }
    // Mid-way one batch goes out; at the end all that is left goes out before finishFill.
    if (m_refilterNext < m_refilterEnd)
        publish();
    else
        publishAll();
    setGauge(m_refilterNext);
    if (m_refilterNext < m_refilterEnd) {
        // The generation travels with the timer, so a newer pass makes this one stop.
        QTimer::singleShot(0, this, [this, generation] { refilterSlice(generation); });
        return;
    }
    // Cleared before setGauge so the maximum switches back to the announced total.
    m_refiltering = false;
    setGauge(m_expected);
    finishFill();
}

void ChannelList::joinSelected(int row) {
    // An out-of-range row gives an empty name, and then nothing is sent.
    const QString channel = m_model.channelAt(row);
    if (!channel.isEmpty()) m_host.sendLine(QStringLiteral("JOIN ") + channel);
}

void ChannelList::addSelectedToFavorites(int row) {
    const QString channel = m_model.channelAt(row);
    if (!channel.isEmpty()) m_host.addFavoriteChannel(channel);
}

} // namespace zephlin
