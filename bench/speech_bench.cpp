#include <benchmark/benchmark.h>

#include "app/dialogs.h"
#include "app/form1.h"
#include "app/program_state.h"
#include "measure/measure_state.h"
#include "measure/spoken_output.h"
#include "tests/sim_board.h"
#include "tests/stand_ins.h"

namespace {

// The window on a simulated board, with stand-ins for stty and a speech
// program that ends at once, and the speech box ticked.
class SpeechWindow {
  public:
    SpeechWindow() {
        ResetProgramState();
        standIns_.Add("stty");
        standIns_.Add("espeak");
        ShowMessageBox = [](const QString&, const QString&) {};
        DeviceNames.fixed = {board_.DevicePath(), board_.DevicePath(), board_.DevicePath(),
                             board_.DevicePath()};
        DeviceNames.converter = board_.DevicePath();
        form_ = CreateForm1();
        form_->Timer1->SetEnabled(false);
        form_->CheckBox1->setChecked(true);
        BlinkCounter = 2;
    }
    ~SpeechWindow() {
        form_.reset();
        RestoreStandardDialogs();
        DeviceNames = StandardDeviceNames();
        ResetProgramState();
    }
    TForm1& Form() { return *form_; }

  private:
    StandIns standIns_;
    SimBoard board_;
    std::unique_ptr<TForm1> form_;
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
