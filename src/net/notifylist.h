#pragma once

#include <QString>
#include <functional>

namespace zephlin {

// The friends polled with ISON while logged in. Entries, their columns and
// the replies come with the notify page; the connection drives it already.
class NotifyList {
public:
    using Send = std::function<void(const QString&)>;

    void setSender(Send send) { m_send = std::move(send); }
    // Login completion and every second lagisontimer tick.
    void poll() {}
    // Disconnect: poll state, every entry's mark and detail columns.
    void reset() {}
    // The server's ISON answer.
    void update(const QString&) {}

private:
    Send m_send;
};

} // namespace zephlin
