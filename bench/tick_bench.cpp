#include <benchmark/benchmark.h>

#include "app/dialogs.h"
#include "app/form1.h"
#include "app/program_state.h"
#include "tests/sim_board.h"
#include "tests/stand_ins.h"

namespace {

// A whole monitoring tick against the simulated board. Real time includes
// the exchanges' fixed sleeps and receive waits (about 37 ms); CPU time is
// the tick's own work.
void BM_MonitorTick(benchmark::State& state) {
    ResetProgramState();
    StandIns standIns;
    standIns.Add("stty");
    SimBoard board;
    board.SetSample(125, 60, 200, 30);
    ShowMessageBox = [](const QString&, const QString&) {};
    DeviceNames.fixed = {board.DevicePath(), board.DevicePath(), board.DevicePath(),
                         board.DevicePath()};
    DeviceNames.converter = board.DevicePath();
    {
        const std::unique_ptr<TForm1> form = CreateForm1();
        for (auto _ : state) form->Timer1Timer();
        state.counters["status_ok"] = form->Status() == " OK " ? 1 : 0;
    }
    RestoreStandardDialogs();
    DeviceNames = StandardDeviceNames();
    ResetProgramState();
}
BENCHMARK(BM_MonitorTick)->Unit(benchmark::kMillisecond)->Iterations(60)->UseRealTime();

}  // namespace
