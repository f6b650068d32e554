#pragma once

#include <QString>
#include <cstdint>

class QRadioButton;
class TForm1;

// The next recording's settings.
extern std::int32_t SampleIntervalMs;  // 50, 100, 1000, 5000, 10000 or 60000
extern std::int32_t RecordCount;       // 10 to 9999

// The planned duration as last shown.
extern double TotalSeconds;
extern std::int32_t DurHours, DurMinutes, DurSeconds;
extern QString DurHoursText, DurMinutesText, DurSecondsText;

void ResetRunSettings();

// An interval button's change: the button that is checked sets its interval,
// whichever order the two events of a switch come in.
void ChooseSampleInterval(TForm1& form, const QRadioButton* button, std::int32_t intervalMs);
// The record-count control's click: takes its position as the record count.
void TakeRecordCount(TForm1& form);
// Shows the record count as the control and its field hold it.
void ShowRecordCount(TForm1& form);
// The planned duration, interval times records, as hh:mm:ss.
void ShowRunDuration(TForm1& form);
