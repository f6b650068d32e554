#pragma once

#include <QString>
#include <cstdint>

// A channel's voltage: the raw value times the factor, with two decimals and
// "." whatever the user's locale.
QString VoltsText(std::uint8_t raw, double calFactor);

// A part of a duration in at least two digits: 5 gives 05, 166 stays 166.
QString TwoDigitText(std::int64_t part);

// The time of day that a span of days shows: hh:mm:ss, the hours counting
// modulo 24.
QString TimeOfDayText(double days);

// Now, in days, for spans of time.
double NowInDays();
