#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include "bench/board_window.h"
#include "measure/measure_state.h"

namespace {

// The process's resident memory now, in MB.
double ResidentMb() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    return 0;
}

// The real window monitoring a converter whose far end floods the line with
// unasked bytes as fast as the line takes them, for the given seconds: what
// memory it costs, and whether the monitor ticks go on.
void BM_FloodedLine(benchmark::State& state) {
    BoardWindow window;
    SimBoard& board = window.Board();
    window.Start();
    double before = 0, after = 0, most = 0;
    std::int32_t ticks = 0;
    for (auto _ : state) {
        before = ResidentMb();
        const std::int32_t ticksBefore = BlinkCounter;
        board.Flood();
        QElapsedTimer clock;
        clock.start();
        QEventLoop loop;
        QTimer sample;
        sample.callOnTimeout([&] {
            most = std::max(most, ResidentMb());
            if (clock.elapsed() >= state.range(0) * 1000) loop.quit();
        });
        sample.start(500);
        loop.exec();
        board.StopFlood();
        after = ResidentMb();
        ticks = BlinkCounter - ticksBefore;
    }
    state.counters["flooded_mb"] = static_cast<double>(board.FloodedBytes()) / 1e6;
    state.counters["rss_before_mb"] = before;
    state.counters["rss_most_mb"] = most;
    state.counters["rss_after_mb"] = after;
    state.counters["monitor_ticks"] = ticks;
}
BENCHMARK(BM_FloodedLine)->Arg(60)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
