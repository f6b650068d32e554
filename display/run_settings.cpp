#include "display/run_settings.h"

std::int32_t SampleIntervalMs = 1000;
std::int32_t RecordCount = 100;

void ResetRunSettings() {
    SampleIntervalMs = 1000;
    RecordCount = 100;
}
