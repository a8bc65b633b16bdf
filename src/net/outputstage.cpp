#include "net/outputstage.h"

namespace zephlin {

void OutputStage::deliver(const QByteArray& line) {
    if (m_writer)
        m_writer(line + "\r\n");
}

} // namespace zephlin

namespace zephlin {

bool OutputStage::admitCtcpAnswer(qint64 nowMs) {
    while (!m_ctcpAnswers.empty() && nowMs - m_ctcpAnswers.front() >= CtcpWindowMs)
        m_ctcpAnswers.pop_front();
    if (int(m_ctcpAnswers.size()) >= CtcpAnswersPerWindow)
        return false;
    m_ctcpAnswers.push_back(nowMs);
    return true;
}

} // namespace zephlin
