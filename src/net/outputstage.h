#pragma once

#include <QByteArray>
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

private:
    Writer m_writer;
};

} // namespace zephlin
