/*
 * Token-bucket sender with two lanes. deliver queues a command's pieces as one Waiting entry in
 * its lane, then calls drain. drain refills tokens from the elapsed time, one per interval and
 * capped at the burst, and writes one piece per whole token, taking the user lane before the
 * automatic one. When tokens run out while lines still wait, schedule arms a single-shot timer for
 * the time to the next token, and the timer calls drain again. Entries dropped by the automatic
 * limit or cancelled before any piece went out run their Dropped callback after the lanes are
 * settled.
 */
#include "net/outputstage.h"

#include <QElapsedTimer>
#include <algorithm>
#include <vector>

namespace zephlin {

namespace {
bool neverWaits(const QByteArray& line) {
    // The capability talk is a handful of lines at login; it must not use up
    // the burst that the login's own lines and the first JOIN need.
    return line.startsWith("PONG") || line.startsWith("QUIT") || line.startsWith("CAP ") ||
           line.startsWith("AUTHENTICATE ");
}

constexpr int UserIndex = int(SendLane::User);
constexpr int AutomaticIndex = int(SendLane::Automatic);
} // namespace

OutputStage::OutputStage(QObject* parent) : QObject(parent) {
    m_drainTimer.setSingleShot(true);
    connect(&m_drainTimer, &QTimer::timeout, this, &OutputStage::drain);
}

qint64 OutputStage::now() const {
    if (m_clock)
        return m_clock();
    // Without an injected clock, time is milliseconds since the first call here. The static timer
    // is shared by every stage, but only differences between readings are used.
    static QElapsedTimer since;
    if (!since.isValid())
        since.start();
    return since.elapsed();
}

void OutputStage::setRate(int burst, int intervalMs) {
    m_burst = std::max(1, burst);
    m_intervalMs = std::max(0, intervalMs);
    m_tokens = std::min(m_tokens, double(m_burst));
}

void OutputStage::setAutomaticLimit(int lines) {
    m_automaticLimit = std::max(1, lines);
    trimAutomatic();
}

void OutputStage::refill() {
    const qint64 t = now();
    // A clock put in later may stand behind the last refill.
    if (m_lastRefill >= 0 && m_intervalMs > 0) {
        // Burst 5, interval 2000 ms, 1.5 tokens and 3000 ms elapsed give 1.5 + 1.5 = 3 tokens. An
        // elapsed time below zero counts as zero.
        const qint64 elapsed = std::max<qint64>(0, t - m_lastRefill);
        m_tokens = std::min(double(m_burst), m_tokens + double(elapsed) / m_intervalMs);
    } else if (m_intervalMs == 0) {
        // An interval of zero means no pacing: the bucket is always full.
        m_tokens = m_burst;
    }
    m_lastRefill = t;
}

void OutputStage::write(const QByteArray& line) {
    if (m_writer)
        m_writer(line + "\r\n");
}

void OutputStage::deliver(const QByteArray& line, SendLane lane) {
    deliver(QList<QByteArray>{line}, lane);
}

void OutputStage::deliver(const QList<QByteArray>& pieces, SendLane lane, Dropped dropped) {
    if (pieces.isEmpty())
        return;
    // Only a single-piece delivery can skip the queue. It then goes straight to the writer without
    // spending a token.
    if (pieces.size() == 1 && neverWaits(pieces.front())) {
        write(pieces.front());
        return;
    }
    Waiting waiting;
    waiting.pieces.assign(pieces.begin(), pieces.end());
    waiting.dropped = std::move(dropped);
    m_lanes[int(lane)].push_back(std::move(waiting));
    m_queued[int(lane)] += pieces.size();
    drain();
    if (lane == SendLane::Automatic)
        trimAutomatic();
}

OutputStage::Lane* OutputStage::nextLane() {
    for (int index : {UserIndex, AutomaticIndex})
        if (!m_lanes[index].empty())
            return &m_lanes[index];
    return nullptr;
}

void OutputStage::drain() {
    refill();
    while (m_tokens >= 1) {
        Lane* lane = nextLane();
        if (!lane)
            break;
        m_tokens -= 1;
        Waiting& front = lane->front();
        const QByteArray line = std::move(front.pieces.front());
        front.pieces.pop_front();
        front.started = true;
        // m_queued counts wire pieces, not entries, so it falls by one for each piece written.
        --m_queued[lane == &m_lanes[UserIndex] ? UserIndex : AutomaticIndex];
        if (front.pieces.empty())
            lane->pop_front();
        // The writer may come back here (a raw view that sends); the lanes
        // are settled by now.
        write(line);
    }
    schedule();
}

void OutputStage::schedule() {
    if (queued() == 0) {
        m_drainTimer.stop();
        return;
    }
    if (!m_drainTimer.isActive())
        m_drainTimer.start(int(std::max(1.0, (1 - m_tokens) * m_intervalMs)));
}

void OutputStage::trimAutomatic() {
    Lane& lane = m_lanes[AutomaticIndex];
    std::vector<Dropped> dropped;
    // The limit counts entries, not pieces: a PRIVMSG cut into five pieces takes one place. An
    // entry that already started sending is removed as well, but its callback does not run.
    while (lane.size() > std::size_t(m_automaticLimit)) {
        Waiting& oldest = lane.front();
        m_queued[AutomaticIndex] -= qsizetype(oldest.pieces.size());
        if (oldest.dropped && !oldest.started)
            dropped.push_back(std::move(oldest.dropped));
        lane.pop_front();
    }
    schedule();
    // Told only now: a handler may send again.
    for (const Dropped& handler : dropped)
        handler();
}

int OutputStage::cancelUserLines() {
    Lane cancelled;
    cancelled.swap(m_lanes[UserIndex]);
    m_queued[UserIndex] = 0;
    schedule();
    for (Waiting& waiting : cancelled)
        if (waiting.dropped && !waiting.started)
            waiting.dropped();
    return int(cancelled.size());
}

void OutputStage::clearQueue() {
    for (Lane& lane : m_lanes)
        lane.clear();
    m_queued[UserIndex] = m_queued[AutomaticIndex] = 0;
    m_drainTimer.stop();
    m_tokens = m_burst;
    m_lastRefill = -1;
}

bool OutputStage::admitCtcpAnswer(qint64 nowMs) {
    while (!m_ctcpAnswers.empty() && nowMs - m_ctcpAnswers.front() >= CtcpWindowMs)
        m_ctcpAnswers.pop_front();
    if (int(m_ctcpAnswers.size()) >= CtcpAnswersPerWindow)
        return false;
    m_ctcpAnswers.push_back(nowMs);
    return true;
}

} // namespace zephlin
