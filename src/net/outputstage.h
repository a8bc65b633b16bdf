#pragma once

#include <QByteArray>
#include <deque>
#include <functional>

namespace zephlin {

// Every line to the server passes here, once cut. Rate limits and the send
// queue belong in this stage.
class OutputStage {
public:
    using Writer = std::function<void(const QByteArray& wireLine)>;

    void setWriter(Writer writer) { m_writer = std::move(writer); }
    // line is one cut line without CR LF.
    void deliver(const QByteArray& line);

    // CTCP answers: at most this many in any window of this length, so a
    // CTCP flood can't get the user killed for excess flood.
    static constexpr int CtcpAnswersPerWindow = 4;
    static constexpr qint64 CtcpWindowMs = 10000;
    bool admitCtcpAnswer(qint64 nowMs);

private:
    Writer m_writer;
    std::deque<qint64> m_ctcpAnswers;
};

} // namespace zephlin
