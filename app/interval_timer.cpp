#include "app/interval_timer.h"

#include <algorithm>
#include <thread>

using SteadyClock = std::chrono::steady_clock;

std::int64_t NextTickIndex(std::chrono::nanoseconds sinceStart, std::chrono::nanoseconds interval,
                           std::int64_t lastTick) {
    const std::int64_t firstNotPassed =
        (sinceStart + interval - std::chrono::nanoseconds(1)) / interval;
    return std::max<std::int64_t>(lastTick + 1, firstNotPassed);
}

IntervalTimer::IntervalTimer(int intervalMs, QObject* parent)
    : QObject(parent), interval_(intervalMs) {
    clock_.setTimerType(Qt::PreciseTimer);
    clock_.setSingleShot(true);
    connect(&clock_, &QTimer::timeout, this, &IntervalTimer::Fire);
}

void IntervalTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Update();
}

void IntervalTimer::SetInterval(int intervalMs) {
    if (intervalMs == interval_) return;
    interval_ = intervalMs;
    Update();
}

void IntervalTimer::Update() {
    ++run_;
    if (enabled_ && interval_ > 0) {
        start_ = SteadyClock::now();
        nextTick_ = 0;
        ArmNextTick();
    } else {
        clock_.stop();
    }
}

void IntervalTimer::ArmNextTick() {
    const std::chrono::milliseconds interval(interval_);
    const SteadyClock::time_point now = SteadyClock::now();
    nextTick_ = NextTickIndex(now - start_, interval, nextTick_);
    nextDue_ = start_ + nextTick_ * interval;
    // The event loop wakes on whole milliseconds and up to one late; waking
    // up to one early and sleeping out the rest keeps the tick on its time.
    const auto wait = std::chrono::floor<std::chrono::milliseconds>(nextDue_ - now);
    clock_.start(std::max(wait, std::chrono::milliseconds(0)));
}

void IntervalTimer::Fire() {
    std::this_thread::sleep_until(nextDue_);
    handlerRunning_ = true;
    runOfTick_ = run_;
    emit OnTimer();
    HandlerDone();
}

void IntervalTimer::HandlerDone() {
    // Each tick arms the next one once: the emission's return after an early
    // call, or after a later tick that ran meanwhile, finds the flag clear and
    // leaves the grid alone.
    if (!handlerRunning_) return;
    handlerRunning_ = false;
    if (runOfTick_ == run_) ArmNextTick();
}
