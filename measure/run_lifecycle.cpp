#include "measure/run_lifecycle.h"

#include "app/form1.h"

void StartRecording(TForm1&) {}

void StopRecording(TForm1&) {}

void ReturnToMonitoring(TForm1&) {}

void TakeRecord(TForm1&) {}

void EndRunWhenDone(TForm1&) {}
