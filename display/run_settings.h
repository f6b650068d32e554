#pragma once

#include <cstdint>

// The next recording's settings.
extern std::int32_t SampleIntervalMs;  // 50, 100, 1000, 5000, 10000 or 60000
extern std::int32_t RecordCount;       // 10 to 9999

void ResetRunSettings();
