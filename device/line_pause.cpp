/*
 * Every protocol pause goes through LinePause, which sleeps on the system clock unless a test
 * replaces it.
 */
#include "device/line_pause.h"

#include <thread>

namespace {

void SleepOnTheSystemClock(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

}  // namespace

PauseFunction LinePause = SleepOnTheSystemClock;

void PauseMs(int ms) { LinePause(std::chrono::milliseconds(ms)); }

void ResetLinePause() { LinePause = SleepOnTheSystemClock; }
