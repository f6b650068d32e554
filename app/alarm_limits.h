#pragma once

// The alarm limits as the user last entered them; nothing compares a reading
// with them yet.
extern double AlarmHi;
extern double AlarmLo;
// Whether either limit has been entered in this run.
extern bool AlarmSet;

void ResetAlarmLimits();

// "Set HI" and "Set LO": ask for a limit and keep it; a text that is no
// number keeps the old limit and says so.
void EnterHighLimit();
void EnterLowLimit();
