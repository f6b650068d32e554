#include <benchmark/benchmark.h>

#include "bench/board_window.h"

namespace {

// A whole monitoring tick against the simulated board. Real time includes
// the exchanges' fixed sleeps and receive waits (about 37 ms); CPU time is
// the tick's own work.
void BM_MonitorTick(benchmark::State& state) {
    BoardWindow window;
    window.Board().SetSample(125, 60, 200, 30);
    TForm1& form = window.Start();
    for (auto _ : state) form.Timer1Timer();
    state.counters["status_ok"] = form.Status() == " OK " ? 1 : 0;
}
BENCHMARK(BM_MonitorTick)->Unit(benchmark::kMillisecond)->Iterations(60)->UseRealTime();

}  // namespace
