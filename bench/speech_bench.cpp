#include <benchmark/benchmark.h>

#include "bench/board_window.h"
#include "measure/measure_state.h"
#include "measure/spoken_output.h"

namespace {

// The window on a simulated board, with stand-ins for stty and a speech
// program that ends at once, and the speech box ticked.
class SpeechWindow {
  public:
    SpeechWindow() {
        window_.Start();
        Form().Timer1->SetEnabled(false);
        Form().CheckBox1->setChecked(true);
        BlinkCounter = 2;
    }
    TForm1& Form() { return window_.Form(); }

  private:
    BoardWindow window_;
};

// The spoken-value step of every second tick while the value stays the
// same: formatting and comparing, no run.
void BM_SpokenValueUnchanged(benchmark::State& state) {
    SpeechWindow window;
    Samples[0][0] = 125;
    LastSpoken = "2.46";
    for (auto _ : state) SpeakValueWhenDue(window.Form());
    state.counters["spoken"] = LastSpoken == "2.46" ? 1 : 0;
}
BENCHMARK(BM_SpokenValueUnchanged);

// A changed value: one run of the speech program, started and waited for.
// With a speech program that ends at once this is what the runner adds to
// the time the window waits for each utterance.
void BM_SpokenValueRun(benchmark::State& state) {
    SpeechWindow window;
    std::uint8_t raw = 125;
    for (auto _ : state) {
        raw = raw == 125 ? 126 : 125;
        Samples[0][0] = raw;
        SpeakValueWhenDue(window.Form());
    }
}
BENCHMARK(BM_SpokenValueRun)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();

}  // namespace
