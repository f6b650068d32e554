#include "app/interval_timer.h"

IntervalTimer::IntervalTimer(int intervalMs, QObject* parent)
    : QObject(parent), interval_(intervalMs) {
    clock_.setTimerType(Qt::PreciseTimer);
    connect(&clock_, &QTimer::timeout, this, &IntervalTimer::OnTimer);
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
    if (enabled_ && interval_ > 0) {
        clock_.start(interval_);
    } else {
        clock_.stop();
    }
}
