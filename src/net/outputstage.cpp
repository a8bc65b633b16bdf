#include "net/outputstage.h"

#include <QElapsedTimer>
#include <algorithm>

namespace zephlin {

namespace {
bool neverWaits(const QByteArray& line) {
    return line.startsWith("PONG") || line.startsWith("QUIT");
}
} // namespace

OutputStage::OutputStage(QObject* parent) : QObject(parent) {
    m_drainTimer.setSingleShot(true);
    connect(&m_drainTimer, &QTimer::timeout, this, &OutputStage::drain);
}

qint64 OutputStage::now() const {
    if (m_clock)
        return m_clock();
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

void OutputStage::refill() {
    const qint64 t = now();
    if (m_lastRefill >= 0 && m_intervalMs > 0)
        m_tokens = std::min(double(m_burst), m_tokens + double(t - m_lastRefill) / m_intervalMs);
    else if (m_intervalMs == 0)
        m_tokens = m_burst;
    m_lastRefill = t;
}

void OutputStage::write(const QByteArray& line) {
    if (m_writer)
        m_writer(line + "\r\n");
}

void OutputStage::deliver(const QByteArray& line) {
    if (neverWaits(line)) {
        write(line);
        return;
    }
    refill();
    if (m_queue.empty() && m_tokens >= 1) {
        m_tokens -= 1;
        write(line);
        return;
    }
    m_queue.push_back(line);
    if (!m_drainTimer.isActive())
        m_drainTimer.start(int(std::max(0.0, (1 - m_tokens) * m_intervalMs)));
}

void OutputStage::drain() {
    refill();
    while (!m_queue.empty() && m_tokens >= 1) {
        m_tokens -= 1;
        const QByteArray line = m_queue.front();
        m_queue.pop_front();
        write(line);
    }
    if (!m_queue.empty())
        m_drainTimer.start(int(std::max(1.0, (1 - m_tokens) * m_intervalMs)));
}

void OutputStage::clearQueue() {
    m_queue.clear();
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
