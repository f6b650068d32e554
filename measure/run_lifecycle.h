#pragma once

class TForm1;

// REC: starts a recording, or restarts a running one, unless the board is
// reported missing.
void StartRecording(TForm1& form);
// STOP: ends a running recording early.
void StopRecording(TForm1& form);
// MONITOR: drops any run and returns to the live display.
void ReturnToMonitoring(TForm1& form);
// One tick of the recording sampler: takes and stores the next record.
void TakeRecord(TForm1& form);
// The monitor tick's end of a run: replots the finished series.
void EndRunWhenDone(TForm1& form);
