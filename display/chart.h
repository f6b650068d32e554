#pragma once

#include <QString>
#include <cstdint>

#include "display/canvas.h"

// The chart's colours.
inline constexpr TColor kLiveBackground = 0xEFFFFF;       // light yellow
inline constexpr TColor kRecordingBackground = 0xCCCCFF;  // light red
inline constexpr TColor kRunEndBackground = 0xDDFFDD;     // light green
inline constexpr TColor kGridColour = 0x808080;
inline constexpr TColor kTraceColours[4] = {0x000000, 0x0000FF, 0xFF0000, 0x008000};
inline constexpr TColor kReplotColours[4] = {0x000000, 0x0000FF, 0xFF0000, 0x00FF00};

// The chart's state.
extern std::int32_t ChartX;  // x of the live trace's newest point
// The raw value last plotted per channel, by either trace.
extern std::int32_t Prev1, Prev2, Prev3, Prev4;
// Horizontal pixels per record.
extern double XScale;

void ResetChartState();

// The window's own canvas, on which the chart draws its separator line.
class WindowCanvas {
  public:
    virtual ~WindowCanvas() = default;
    virtual int WindowHeight() const = 0;
    virtual TColor WindowColor() const = 0;
    virtual void DrawWindowLine(int x1, int y1, int x2, int y2, int width, TColor colour) = 0;
};

// The surfaces the chart draws on: the chart image and the window.
void BindChart(Canvas* image, WindowCanvas* window);

// Draws the separator, clears the chart and, with replot, plots the stored
// series from index 0 to RecordCount.
void DrawChart(TColor background, bool replot);
// Frame, background, grid, header and axis digits, then the trace pen.
void DrawChartBackground(TColor background);
// One step of the live trace, 6 pixels on, from the live sample.
void DrawLiveTrace();
// One step of the recording-time trace, at the newest record.
void DrawRecordingTrace();

// The header above the grid.
QString ChartHeaderText(std::int32_t recordCount, std::int32_t intervalMs);
// A run's length in whole seconds, an exact half rounding down.
std::int64_t ChartDurationSeconds(std::int32_t recordCount, std::int32_t intervalMs);
// The nearest integer, a half going to the even neighbour.
int RoundHalfEven(double value);
