#pragma once

#include <chrono>
#include <functional>

// The fixed pauses of the exchanges with the board and of the monitor tick
// between them. They stall the window, as the protocol's timing asks; tests
// that reach the board through a stand-in put a clock of their own in their
// place, so that the stand-in's answers keep their places relative to the
// pauses whatever else the machine is doing.
using PauseFunction = std::function<void(std::chrono::milliseconds)>;
extern PauseFunction LinePause;

void PauseMs(int ms);
void ResetLinePause();
