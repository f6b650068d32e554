/*
 * Plots the four channels on a 256-row canvas, each raw value on its own row, over a grid and
 * header drawn beneath them. The live trace advances 6 pixels per call and wraps onto a fresh
 * background. Recording and replot place record i at i times XScale. Both join each new value to
 * the last one per channel, kept in Prev1 to Prev4. BindChart has to be called before any drawing.
 */
#include "display/chart.h"

#include <cmath>

#include "display/run_settings.h"
#include "measure/measure_state.h"
#include "measure/monitor_tick.h"

std::int32_t ChartX = 0;
std::int32_t Prev1 = 0;
std::int32_t Prev2 = 0;
std::int32_t Prev3 = 0;
std::int32_t Prev4 = 0;
// Pixels per record, set by a replot and used by the recording trace.
double XScale = 0.0;

namespace {

Canvas* chartImage = nullptr;
WindowCanvas* chartWindow = nullptr;

std::int32_t* const kPrevious[4] = {&Prev1, &Prev2, &Prev3, &Prev4};

// A raw value's row: raw 0 on the bottom row, 255 on the top one.
int RowOf(std::int32_t raw) { return 255 - raw; }

// Per channel, a segment from the value plotted last at fromX to the sample's
// value at toX, which then counts as plotted last.
void DrawTraceStep(int fromX, int toX, const TSample& sample) {
    for (int channel = 0; channel < 4; ++channel) {
        chartImage->SetPenColor(kTraceColours[channel]);
        std::int32_t& previous = *kPrevious[channel];
        chartImage->Line(fromX, RowOf(previous), toX, RowOf(sample[channel]));
        previous = sample[channel];
    }
}

}  // namespace

void ResetChartState() {
    ChartX = 0;
    Prev1 = Prev2 = Prev3 = Prev4 = 0;
    XScale = 0.0;
}

void BindChart(Canvas* image, WindowCanvas* window) {
    chartImage = image;
    chartWindow = window;
}

// Under the default rounding mode, nearbyint sends halves to the even neighbour: 2.5 gives 2 and
// 3.5 gives 4.
int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

std::int64_t ChartDurationSeconds(std::int32_t recordCount, std::int32_t intervalMs) {
    const std::int64_t ms = static_cast<std::int64_t>(intervalMs) * recordCount;
    // Rounds to the nearest second with halves going down: 300 records of 5 ms make 1500 ms and
    // give 1 s, while 1501 ms gives 2.
    return (ms + 499) / 1000;
}

QString ChartHeaderText(std::int32_t recordCount, std::int32_t intervalMs) {
    return QStringLiteral("5.0 [V]   DATENSÄTZE: %1   ABTAST: %2 [ms]   DAUER: %3 [s]")
        .arg(recordCount)
        .arg(intervalMs)
        .arg(ChartDurationSeconds(recordCount, intervalMs));
}

void DrawChart(TColor background, bool replot) {
    chartWindow->DrawWindowLine(405, 0, 405, chartWindow->WindowHeight(), 2, kGridColour);
    DrawChartBackground(background);
    if (!replot) return;
    Canvas& image = *chartImage;
    // With a 600-pixel image and 300 records, each record is 2 pixels on, so record i lands at x =
    // 2i.
    XScale = image.Width() / static_cast<double>(RecordCount);
    for (int channel = 0; channel < 4; ++channel) {
        image.SetPenColor(kReplotColours[channel]);
        for (int i = 1; i <= RecordCount; ++i) {
            image.Line(RoundHalfEven((i - 1) * XScale), RowOf(Samples[i - 1][channel]),
                       RoundHalfEven(i * XScale), RowOf(Samples[i][channel]));
        }
    }
}

void DrawChartBackground(TColor background) {
    Canvas& image = *chartImage;
    image.SetHeight(256);
    const int width = image.Width();
    const int height = image.Height();

    image.SetPenWidth(2);
    image.SetPenColor(chartWindow->WindowColor());
    image.SetBrushColor(background);
    image.Rectangle(0, 0, width, height);

    image.SetPenWidth(1);
    image.SetPenColor(kGridColour);
    image.SetPenStyle(PenStyle::Dot);
    for (int i = 1; i <= 4; ++i) {
        // These are integer fifths: a height of 256 puts the dotted lines on rows 51, 102, 153 and
        // 204.
        const int y = height * i / 5;
        image.Line(0, y, width, y);
    }
    for (int i = 1; i <= 10; ++i) {
        const int x = RoundHalfEven(i * width / 10.0);
        image.Line(x, 0, x, height);
    }

    image.SetFontHeight(8);
    image.TextOut(5, 5, ChartHeaderText(RecordCount, SampleIntervalMs));
    image.TextOut(2, 40, QStringLiteral("4"));
    image.TextOut(2, height * 2 / 5, QStringLiteral("3"));
    image.TextOut(2, height * 3 / 5, QStringLiteral("2"));
    image.TextOut(2, height * 4 / 5, QStringLiteral("1"));

    image.SetPenStyle(PenStyle::Solid);
    // Leaves a solid 2-pixel pen for the traces drawn next.
    image.SetPenWidth(2);
}

void DrawLiveTrace() {
    ChartX += 6;
    // A 600-pixel image shows x = 0, 6, ..., 600. The next call wraps to 0 over a fresh
    // background, and its step then starts off the left edge at -6.
    if (ChartX > chartImage->Width()) {
        ChartX = 0;
        DrawChartBackground(kLiveBackground);
    }
    StoreDemoValue();
    DrawTraceStep(ChartX - 6, ChartX, Samples[0]);
}

void DrawRecordingTrace() {
    const std::int32_t index = SampleIndex;
    const int x = RoundHalfEven(index * XScale);
    // Index 5 with an XScale of 2 draws from x = 8 to x = 10.
    DrawTraceStep(x - 2, x, Samples[index]);
}
