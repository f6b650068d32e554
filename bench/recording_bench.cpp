#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "bench/board_window.h"
#include "display/run_settings.h"
#include "measure/measure_state.h"

namespace {

using SteadyTime = std::chrono::steady_clock::time_point;

double Ms(std::chrono::steady_clock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
}

// Runs the event loop until the run has ended and the monitor tick has
// finished it.
void RunToTheEnd() {
    QEventLoop loop;
    QTimer poll;
    poll.callOnTimeout([&] {
        if (!Recording && !RecordDone) loop.quit();
    });
    poll.start(5);
    loop.exec();
}

// The real window against the simulated board, set to record 200 records
// at 50 ms.
class RecordingWindow {
  public:
    RecordingWindow() {
        window_.Board().SetSample(125, 60, 200, 30);
        TForm1& form = window_.Start();
        form.RadioButton1->click();
        form.UpDown4->SetPosition(210);
        form.UpDown4->DownArrow()->click();
    }

    // Records a run, with the thread held once for holdMs at holdAtMs after
    // REC, and gives when the board read each sample request, in ms after
    // the click on REC.
    std::vector<double> Run(int holdAtMs = 0, int holdMs = 0) {
        window_.Board().ClearReceived();
        QTimer hold;
        hold.setSingleShot(true);
        hold.callOnTimeout([&] { std::this_thread::sleep_for(std::chrono::milliseconds(holdMs)); });
        const SteadyTime rec = std::chrono::steady_clock::now();
        window_.Form().SpeedButton3->click();
        if (holdMs > 0) hold.start(holdAtMs);
        RunToTheEnd();
        std::vector<double> times;
        for (const SteadyTime time : window_.Board().ReceivedTimes())
            times.push_back(Ms(time - rec));
        return times;
    }

  private:
    BoardWindow window_;
};

// How far the offsets move over the run: their least-squares slope times
// the run, so that a clock that gains or loses shows and single late records
// hardly do.
double Drift(const std::vector<double>& offsets) {
    const double count = static_cast<double>(offsets.size());
    double meanN = 0, meanOffset = 0;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        meanN += static_cast<double>(i) / count;
        meanOffset += offsets[i] / count;
    }
    double covariance = 0, variance = 0;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        covariance += (static_cast<double>(i) - meanN) * (offsets[i] - meanOffset);
        variance += (static_cast<double>(i) - meanN) * (static_cast<double>(i) - meanN);
    }
    return variance > 0 ? covariance / variance * (count - 1) : 0.0;
}

void Report(benchmark::State& state, const std::vector<double>& offsets) {
    if (offsets.empty()) return;
    std::vector<double> sorted = offsets;
    std::sort(sorted.begin(), sorted.end());
    state.counters["records"] = static_cast<double>(offsets.size());
    state.counters["offset_min_ms"] = sorted.front();
    state.counters["offset_median_ms"] = sorted[sorted.size() / 2];
    state.counters["offset_max_ms"] = sorted.back();
    state.counters["within_1ms"] = static_cast<double>(std::count_if(
        offsets.begin(), offsets.end(), [](double offset) { return offset >= 0 && offset <= 1; }));
    state.counters["drift_ms"] = Drift(offsets);
}

// A recording of 200 records at 50 ms, timed by the board's own receive
// times of the sample requests: record n is planned n intervals after the
// click on REC.
void BM_Recording200At50Ms(benchmark::State& state) {
    std::vector<double> offsets;
    {
        RecordingWindow window;
        for (auto _ : state) {
            const std::vector<double> times = window.Run();
            offsets.clear();
            for (std::size_t n = 1; n <= times.size(); ++n)
                offsets.push_back(times[n - 1] - 50.0 * static_cast<double>(n));
        }
    }
    Report(state, offsets);
}
BENCHMARK(BM_Recording200At50Ms)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The same with the thread held for 120 ms half-way through, as a slow
// handler would hold it. The record held up comes late and the intervals
// that passed meanwhile are dropped; every other record is to keep to the
// grid of whole intervals after REC, so the offsets are taken from the
// grid point each record follows.
void BM_Recording200At50MsHeldOnce(benchmark::State& state) {
    std::vector<double> offsets;
    double dropped = 0;
    {
        RecordingWindow window;
        for (auto _ : state) {
            const std::vector<double> times = window.Run(5'020, 120);
            offsets.clear();
            for (const double time : times) offsets.push_back(std::fmod(time, 50.0));
            if (!times.empty())
                dropped = std::floor(times.back() / 50.0) - static_cast<double>(times.size());
        }
    }
    Report(state, offsets);
    state.counters["dropped"] = dropped;
}
BENCHMARK(BM_Recording200At50MsHeldOnce)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
