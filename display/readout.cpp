#include "display/readout.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

QString VoltsText(std::uint8_t raw, double calFactor) {
    // QString::number always writes the C locale's ".".
    return QString::number(static_cast<double>(raw) * calFactor, 'f', 2);
}

QString TwoDigitText(std::int64_t part) {
    return QStringLiteral("%1").arg(part, 2, 10, QChar('0'));
}

QString ElapsedTimeText(double days) {
    constexpr double kMsPerDay = 86'400'000.0;
    // A clock set back during a run would give a negative span.
    const std::int64_t ms = std::max<std::int64_t>(0, std::llround(days * kMsPerDay));
    const std::int64_t seconds = ms / 1000;
    return TwoDigitText(seconds / 3600) + ":" + TwoDigitText(seconds / 60 % 60) + ":" +
           TwoDigitText(seconds % 60);
}

namespace {

// Spans are taken on the epoch's clock, so that a change to or from summer
// time does not add or lose an hour.
std::int64_t SystemEpochMilliseconds() { return QDateTime::currentMSecsSinceEpoch(); }

}  // namespace

EpochClock EpochMilliseconds = SystemEpochMilliseconds;

void ResetEpochClock() { EpochMilliseconds = SystemEpochMilliseconds; }

double NowInDays() { return static_cast<double>(EpochMilliseconds()) / 86'400'000.0; }
