#pragma once

#include <QObject>
#include <QTimer>
#include <list>

namespace zephlin {

class TimeoutClient {
public:
    virtual ~TimeoutClient() = default;
    virtual void timeOutExpired() = 0;
};

// One shared tick for every armed socket; it runs only while one is armed.
class SocketTimeouts : public QObject {
    Q_OBJECT
public:
    explicit SocketTimeouts(int tickMs = 1000, QObject* parent = nullptr);
    static SocketTimeouts& shared();

    void arm(TimeoutClient* client, int seconds);
    void disarm(TimeoutClient* client);
    bool isArmed(const TimeoutClient* client) const;
    bool isTicking() const { return m_timer.isActive(); }

private:
    void tick();
    struct Entry {
        TimeoutClient* client;
        int remaining;
    };
    std::list<Entry> m_armed;
    QTimer m_timer;
};

} // namespace zephlin
