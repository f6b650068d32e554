#include "display/readout.h"

#include <QDateTime>
#include <cmath>

QString VoltsText(std::uint8_t raw, double calFactor) {
    // QString::number always writes the C locale's ".".
    return QString::number(static_cast<double>(raw) * calFactor, 'f', 2);
}

QString TwoDigitText(std::int64_t part) {
    return QStringLiteral("%1").arg(part, 2, 10, QChar('0'));
}

QString TimeOfDayText(double days) {
    constexpr std::int64_t kMsPerDay = 86'400'000;
    std::int64_t ms = std::llround(days * static_cast<double>(kMsPerDay)) % kMsPerDay;
    if (ms < 0) ms += kMsPerDay;
    const std::int64_t seconds = ms / 1000;
    return TwoDigitText(seconds / 3600) + ":" + TwoDigitText(seconds / 60 % 60) + ":" +
           TwoDigitText(seconds % 60);
}

double NowInDays() {
    // Spans are taken on the epoch's clock, so that a change to or from
    // summer time does not add or lose an hour.
    return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 86'400'000.0;
}
