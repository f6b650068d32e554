#pragma once

#include <array>
#include <cstdint>

#include "device/link_state.h"

// The sample store: index 0 holds the live sample, indices 1 to RecordCount
// a recording.
inline constexpr int kSampleStoreSize = 10001;
extern std::array<TSample, kSampleStoreSize> Samples;
// The sample the window shows: 0 while monitoring, the newest record while
// recording.
extern std::int32_t SampleIndex;
// Volts per digit.
extern double CalFactor;
inline constexpr double kBuiltInCalFactor = 0.01968;

// The run's state.
extern bool Recording;      // a recording runs
extern bool MonitorPaused;  // the live chart is frozen
extern bool RecordDone;     // a run has ended and the monitor tick has not handled it

// Monitoring ticks so far, never reset; its parity makes " ? " blink.
extern std::int32_t BlinkCounter;
// Its parity, read through its unsigned form, since the count wraps.
inline bool BlinkCounterOdd() { return (static_cast<std::uint32_t>(BlinkCounter) & 1u) != 0; }
// The progress value of the tick, also the save loop's counter.
extern std::int32_t LoopIndex;
// Whether the last monitoring tick found no board; channel 1 then shows the
// demo wave.
extern bool NoInterface;
// When REC started the run, in days.
extern double RecordStartTime;

void ResetMeasureState();
