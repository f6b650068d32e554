#pragma once

#include <cstdint>

class TForm1;

// Channel 1's stand-in while no board answers: a sine wave over the live
// chart's x, between 40 and 160.
std::uint8_t DemoValue(std::int32_t chartX);
// Puts the demo value into channel 1 of the live sample when no board
// answered.
void StoreDemoValue();

// The monitor tick: while monitoring it checks for the board and takes a live
// sample; in every mode it shows the current sample and latches over-range.
void MonitorTick(TForm1& form);
// A click on "OVERRANGE": clears the latch.
void ResetOverrange(TForm1& form);
