#pragma once

#include <QObject>
#include <QTimer>

// A timer with an enabled flag and an interval that can be set in any order:
// an enabled timer runs while its interval is above zero, and a new interval
// restarts it. Precise timing, since a recording's interval is its time base.
class IntervalTimer : public QObject {
    Q_OBJECT

  public:
    explicit IntervalTimer(int intervalMs, QObject* parent = nullptr);

    bool Enabled() const { return enabled_; }
    int Interval() const { return interval_; }
    void SetEnabled(bool enabled);
    void SetInterval(int intervalMs);
    const QTimer& Clock() const { return clock_; }

  signals:
    void OnTimer();

  private:
    void Update();

    QTimer clock_;
    bool enabled_ = false;
    int interval_;
};
