/*
 * Times the chart drawing against a canvas: a full redraw of 9999 records of four synthetic
 * channels, and a single step of the live trace. Each benchmark resets program state, binds the
 * chart to local objects, and unbinds and resets again at the end.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "app/program_state.h"
#include "display/chart.h"
#include "display/run_settings.h"
#include "measure/measure_state.h"
#include "tests/recording_window.h"

namespace {

// A recording as a board gives it: four slow waves with some noise.
void FillStore(int records) {
    // Indices 0 to records inclusive are filled, one row more than the count.
    for (int i = 0; i <= records; ++i) {
        for (int channel = 0; channel < 4; ++channel) {
            // This gives waves of amplitude 90 around 128, from 38 to 218, and each channel's
            // period grows with its number.
            const double wave = std::sin(i / (40.0 + 25 * channel)) * 90 + 128;
            // The indices are non-negative, so the remainder lies in 0 to 8 and the noise in -4 to
            // 4.
            const int noise = (i * 7919 + channel * 104729) % 9 - 4;
            Samples[i][channel] = static_cast<std::uint8_t>(std::clamp(wave + noise, 0.0, 255.0));
        }
    }
}

void BM_DrawChartReplot9999(benchmark::State& state) {
    ResetProgramState();
    Canvas image(384, 256);
    RecordingWindow window;
    BindChart(&image, &window);
    RecordCount = 9999;
    FillStore(RecordCount);
    for (auto _ : state) {
        DrawChart(kRunEndBackground, true);
        // This keeps the compiler from dropping the drawing as unused work.
        benchmark::DoNotOptimize(image.Image().constBits());
    }
    state.counters["segments"] = 4.0 * RecordCount;
    // The chart is unbound before the local canvas and window are destroyed.
    BindChart(nullptr, nullptr);
    ResetProgramState();
}
BENCHMARK(BM_DrawChartReplot9999)->Unit(benchmark::kMillisecond);

void BM_DrawLiveTraceStep(benchmark::State& state) {
    ResetProgramState();
    Canvas image(384, 256);
    RecordingWindow window;
    BindChart(&image, &window);
    NoInterface = true;
    DrawChart(kLiveBackground, false);
    for (auto _ : state) {
        if (ChartX >= 378) ChartX = 0;  // one step, not the wrap's fresh chart
        // Channel 0 follows ChartX, so each step draws a changing value.
        Samples[0] = {static_cast<std::uint8_t>(ChartX), 50, 100, 150};
        DrawLiveTrace();
    }
    BindChart(nullptr, nullptr);
    ResetProgramState();
}
BENCHMARK(BM_DrawLiveTraceStep)->Unit(benchmark::kMicrosecond);

}  // namespace
