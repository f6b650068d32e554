#pragma once

#include <QString>
#include <cstdint>
#include <functional>

// A channel's voltage: the raw value times the factor, with two decimals and
// "." whatever the user's locale.
QString VoltsText(std::uint8_t raw, double calFactor);

// A part of a duration in at least two digits: 5 gives 05, 166 stays 166.
QString TwoDigitText(std::int64_t part);

// A span of days as hh:mm:ss, the way the planned duration shows it: the
// hours go on past 24 (25:00:00, 166:39:00) rather than start again.
QString ElapsedTimeText(double days);

// The clock that spans of time are taken on, in milliseconds since the
// epoch; tests put a clock of their own in its place.
using EpochClock = std::function<std::int64_t()>;
extern EpochClock EpochMilliseconds;
void ResetEpochClock();

// Now, in days, for spans of time.
double NowInDays();
