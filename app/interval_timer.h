#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdint>

// A timer with an enabled flag and an interval that can be set in any order:
// an enabled timer runs while its interval is above zero, and a new interval
// restarts it, counted from that moment.
//
// Its ticks keep to a fixed grid, the start plus whole intervals, since a
// recording's interval is its time base: neither a late tick nor a long
// handler moves the ticks after it. A tick held up by other work on the
// thread comes once, late; the ticks whose time passed meanwhile are
// dropped, not made up in a burst.
class IntervalTimer : public QObject {
    Q_OBJECT

  public:
    explicit IntervalTimer(int intervalMs, QObject* parent = nullptr);

    bool Enabled() const { return enabled_; }
    int Interval() const { return interval_; }
    void SetEnabled(bool enabled);
    void SetInterval(int intervalMs);
    const QTimer& Clock() const { return clock_; }

    // Called from within the handler of a tick once the handler's own work is
    // done but before its emission returns, as when the report of its error
    // is about to show: the next tick is armed now, so that the timer ticks
    // on while the report is open. Does nothing outside the timer's handler,
    // or when the handler has stopped or restarted its own timer.
    void HandlerDone();

  signals:
    void OnTimer();

  private:
    void Update();
    void ArmNextTick();
    void Fire();

    QTimer clock_;
    bool enabled_ = false;
    int interval_;
    std::chrono::steady_clock::time_point start_;
    std::int64_t nextTick_ = 0;
    std::chrono::steady_clock::time_point nextDue_;
    // Changes with every start and stop, so that a handler that restarts or
    // stops its own timer is not overruled when it returns.
    std::uint64_t run_ = 0;
    // Whether the latest tick's handler still runs, and the run it was called
    // in. No tick is armed while it runs, so that a handler with an event
    // loop of its own is not entered again.
    bool handlerRunning_ = false;
    std::uint64_t runOfTick_ = 0;
};

// The tick of a timer's grid that comes after lastTick, sinceStart into the
// run: the next one, or when its time has passed, the first one whose time
// has not.
std::int64_t NextTickIndex(std::chrono::nanoseconds sinceStart, std::chrono::nanoseconds interval,
                           std::int64_t lastTick);
