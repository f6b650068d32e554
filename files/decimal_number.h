#pragma once

#include <QString>
#include <optional>

// A decimal number as the user types it: blanks around it are dropped, and
// what is left must be an optional sign, digits with an optional "." and
// fraction (at least one digit in all) and an optional exponent. A comma
// anywhere fails, as does any other text, the empty one included, and a
// value beyond the range of a double.
std::optional<double> ParseDecimalNumber(const QString& text);
