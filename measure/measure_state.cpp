/*
 * Defines the run's shared state with its starting values. ResetMeasureState puts each one back,
 * clearing the store to zeros and the factor to the built-in one.
 */
#include "measure/measure_state.h"

std::array<TSample, kSampleStoreSize> Samples{};
std::int32_t SampleIndex = 0;
double CalFactor = kBuiltInCalFactor;
bool Recording = false;
bool MonitorPaused = false;
bool RecordDone = false;
std::int32_t BlinkCounter = 0;
std::int32_t LoopIndex = 0;
bool NoInterface = true;
double RecordStartTime = 0.0;

void ResetMeasureState() {
    Samples = {};
    SampleIndex = 0;
    CalFactor = kBuiltInCalFactor;
    Recording = false;
    MonitorPaused = false;
    RecordDone = false;
    BlinkCounter = 0;
    LoopIndex = 0;
    NoInterface = true;
    RecordStartTime = 0.0;
}
