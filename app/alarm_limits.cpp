/*
 * Keeps the high and low alarm limits as globals and lets the user set each one through an input
 * box. EnterLimit parses the answer and stores it only on success. ResetAlarmLimits zeroes both
 * limits and clears AlarmSet.
 */
#include "app/alarm_limits.h"

#include <optional>

#include "app/build_texts.h"
#include "app/dialogs.h"
#include "files/decimal_number.h"

double AlarmHi = 0.0;
double AlarmLo = 0.0;
bool AlarmSet = false;

namespace {

// The box starts empty every time, not with the limit held.
void EnterLimit(const QString& caption, double& target) {
    const QString text = ShowInputBox(caption, QStringLiteral("[use format \"x.x\"]"), QString());
    const std::optional<double> limit = ParseDecimalNumber(text);
    if (!limit) {
        ShowMessageBox(QStringLiteral("no success"), ProductName + "  ");
        return;
    }
    target = *limit;
    // Either limit sets this flag, and only ResetAlarmLimits clears it again.
    AlarmSet = true;
}

}  // namespace

void ResetAlarmLimits() {
    AlarmHi = 0.0;
    AlarmLo = 0.0;
    AlarmSet = false;
}

void EnterHighLimit() { EnterLimit(QStringLiteral("Set HI-Alarm"), AlarmHi); }

void EnterLowLimit() { EnterLimit(QStringLiteral("Set LO-Alarm"), AlarmLo); }
