#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace zephlin {

// The minute timer that runs from login completion to disconnect. Its
// second ticks poll the notify list and expire old inquiries and offers.
class LagIsonTimer : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultIntervalMs = 60000;
    using Clock = std::function<qint64()>; // milliseconds

    explicit LagIsonTimer(QObject* parent = nullptr);

    void setInterval(int ms) { m_timer.setInterval(ms); }
    int interval() const { return m_timer.interval(); }
    void setClock(Clock clock) { m_clock = std::move(clock); }
    qint64 now() const;

    void start() { m_timer.start(); }
    void stop() { m_timer.stop(); }
    bool isActive() const { return m_timer.isActive(); }
    void resetTicks() { m_ticks = 0; }
    int tickCount() const { return m_ticks; }

signals:
    void ticked(int tickCount);
    // Every second tick.
    void pollDue();

private:
    void onTimeout();

    QTimer m_timer;
    Clock m_clock;
    int m_ticks = 0;
};

} // namespace zephlin
