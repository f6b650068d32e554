/*
 * Exercises the real window's run controls (REC, STOP, MONITOR, SAVE and the record-count and
 * interval controls) with its real timers running against simulated boards. Timer1 drives the
 * monitor tick and Timer2 the sampler. A run goes from monitoring to recording and ends either
 * with its last record or with STOP; the next monitor tick then turns either end into the finished
 * state and its replot. Each transition is checked against a table of whole-window states, with
 * helpers that read that state, count a board's sample requests, and hold back or idle the event
 * loop. NextTickIndex's cases fix the sampler's grid of whole intervals.
 */
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <ostream>
#include <thread>

#include "app/interval_timer.h"
#include "display/chart.h"
#include "display/readout.h"
#include "display/run_settings.h"
#include "measure/measure_state.h"
#include "tests/cpu_time.h"
#include "tests/qt_print.h"
#include "tests/text_pixels.h"
#include "tests/window_fixture.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using SteadyTime = std::chrono::steady_clock::time_point;

// What the window shows of a run, column by column as the run states are
// told apart.
struct RunState {
    bool recording;
    bool monitorPaused;
    bool recordDone;
    bool sampler;
    std::string lamps;  // the lamps shown
    bool recDown;
    bool stopEnabled;
    bool saveEnabled;
    bool progressShown;
    bool elapsedShown;
    TColor chart;  // the chart's background
    // The defaulted comparison covers every field, so one EXPECT_EQ checks a whole row of the
    // table below.
    bool operator==(const RunState&) const = default;
};

// Prints every field by name and the chart colour in hex, so a failed row comparison shows both
// states in full.
void PrintTo(const RunState& s, std::ostream* out) {
    *out << "{recording " << s.recording << ", paused " << s.monitorPaused << ", done "
         << s.recordDone << ", sampler " << s.sampler << ", lamps " << s.lamps << ", REC down "
         << s.recDown << ", STOP " << s.stopEnabled << ", SAVE " << s.saveEnabled << ", progress "
         << s.progressShown << ", elapsed " << s.elapsedShown << ", chart 0x" << std::hex << s.chart
         << std::dec << "}";
}

// The run states, row by row.
// clang-format off
//                                 Recording paused done   Timer2 lamp      REC    STOP   SAVE   progress elapsed chart
const RunState kMonitoring        {false,    false, false, false, "yellow", false, false, false, false,   false,  0xEFFFFF};
// While recording, MonitorPaused is set too, so the monitor tick takes its run branch instead of
// drawing live.
const RunState kRecording         {true,     true,  false, true,  "red",    true,  true,  false, true,    true,   0xCCCCFF};
// The last record sets RecordDone and stops the sampler, but it leaves Recording, REC and the
// progress bar as they were; only the next monitor tick finishes the run.
const RunState kEndedByLastRecord {true,     true,  true,  false, "green",  true,  true,  false, true,    true,   0xCCCCFF};
// STOP instead clears Recording, releases REC, hides the progress bar and enables SAVE at once.
const RunState kEndedByStop       {false,    true,  true,  false, "green",  false, true,  true,  false,   true,   0xCCCCFF};
// After the monitor tick, RecordDone is cleared, STOP is disabled and the chart has a background
// of its own.
const RunState kFinished          {false,    true,  false, false, "green",  false, false, true,  false,   true,   0xDDFFDD};
// clang-format on

constexpr TSample kCleared{0, 0, 0, 0};

// REC, STOP and MONITOR of the real window, with its real timers, against
// the simulated board on the converter.
class RecordingTest : public WindowFixture {
  protected:
    // The converter's board answers and the first monitor tick has found it.
    void StartMonitoring() {
        START_WITH_BOARD();
        ASSERT_TRUE(WaitFor([&] { return form->Status() == " OK "; }));
    }
    // Through the record-count control, as a user sets it.
    void ChooseRecordCount(int count) {
        // Starts ten above the wanted count and steps down once, so RecordCount is written by the
        // control's own change handling. The assert holds only if one down click is a step of ten.
        form->UpDown4->SetPosition(count + 10);
        form->UpDown4->DownArrow()->click();
        ASSERT_EQ(RecordCount, count);
    }
    void ChooseFiftyMs() {
        // RadioButton1 selects the 50 ms interval, as the assert confirms.
        form->RadioButton1->click();
        ASSERT_EQ(SampleIntervalMs, 50);
    }
    // Clicks REC and tells when, on the board's clock.
    SteadyTime ClickRec() {
        // The time is read before the click, so it is never later than the run's start, and any
        // delay measured from it is at least the real one.
        const SteadyTime now = std::chrono::steady_clock::now();
        form->SpeedButton3->click();
        return now;
    }
    // Holds the monitor tick back, so that a run's end waits for it.
    void HoldMonitorTick() { form->Timer1->SetEnabled(false); }

    TColor ChartAt(int x, int y) const {
        // Reads one pixel of the chart canvas as a TColor, for the background and trace checks.
        return FromQColor(form->Image3Canvas().Image().pixelColor(x, y));
    }
    // Collects the table's columns. The shown lamps are listed yellow, red, green, joined by "+",
    // and the background is sampled at (250, 30).
    RunState State() const {
        std::string lamps;
        for (const auto& [lamp, name] :
             {std::pair{form->Image4, "yellow"}, std::pair{form->Image5, "red"},
              std::pair{form->Image6, "green"}}) {
            if (lamp->isHidden()) continue;
            if (!lamps.empty()) lamps += "+";
            lamps += name;
        }
        return {Recording,
                MonitorPaused,
                RecordDone,
                form->Timer2->Enabled(),
                lamps,
                form->SpeedButton3->isChecked(),
                form->SpeedButton4->isEnabled(),
                form->SpeedButton5->isEnabled(),
                !form->ProgressBar1->isHidden(),
                !form->StaticText1->isHidden(),
                ChartAt(250, 30)};
    }
    bool Finished() const { return State() == kFinished; }

    // The sample requests the board got from the sampler since the board's
    // record was cleared: those before the first monitor tick's identify.
    static std::size_t SamplerRequests(const StandInBoard& board) {
        // Counts the leading 0x00 bytes and stops at the first other byte. In these tests that
        // byte is the monitor tick's 0x6F, so nothing after it is counted.
        std::size_t count = 0;
        for (const std::uint8_t byte : board.Received()) {
            if (byte != 0x00) break;
            ++count;
        }
        return count;
    }
    // Runs the event loop, idle between events, until the condition holds.
    static bool IdleUntil(const std::function<bool()>& condition, int timeoutMs = 3000) {
        // A local loop polls the condition every 10 ms, and a single-shot quit acts as the
        // timeout. The condition is checked once more afterwards, so a timeout returns false.
        // Between polls the thread waits for events, which lets a test compare CPU time with wall
        // time.
        QEventLoop loop;
        QTimer poll;
        poll.callOnTimeout([&] {
            if (condition()) loop.quit();
        });
        poll.start(10);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        return condition();
    }
    // A run of ten records at 50 ms, left at its end until the monitor tick
    // comes.
    void RunTenRecordsToTheirEnd() {
        // Timer1 is turned off first, so the run stops at kEndedByLastRecord instead of going on
        // to kFinished.
        HoldMonitorTick();
        ChooseRecordCount(10);
        ChooseFiftyMs();
        ClickRec();
        ASSERT_TRUE(WaitFor([] { return RecordDone; }));
    }

    // A fixed start clock in milliseconds that ElapsedTimeGoesOnPast24Hours installs as
    // EpochMilliseconds and then moves forward by hand.
    std::int64_t fakeEpochMs = 1'700'000'000'000;
};

TEST_F(RecordingTest, RecStartsTheRunAndClearsTheWholeStore) {
    OR_STOP(StartMonitoring());
    ASSERT_EQ(State(), kMonitoring);
    EXPECT_TRUE(form->SpeedButton6->isChecked());
    // Records at both ends of the store and in between are filled, so the checks below show that
    // REC clears the whole store and not just the run's count.
    Samples[1] = Samples[2000] = Samples[2001] = Samples[10000] = {7, 8, 9, 10};
    const TSample live = Samples[0];
    const double before = NowInDays();

    ClickRec();
    EXPECT_EQ(State(), kRecording);
    EXPECT_FALSE(form->SpeedButton6->isChecked());
    EXPECT_EQ(form->ProgressBar1->minimum(), 0);
    EXPECT_EQ(form->ProgressBar1->maximum(), 100);
    EXPECT_EQ(form->ProgressBar1->value(), 0);
    EXPECT_FALSE(form->UpDown4->isEnabled());
    // The elapsed text is refreshed only by the monitor tick, so right after REC it still reads as
    // before.
    EXPECT_EQ(form->StaticText1->text(), "00:00:00") << "shown as it was until the next tick";
    // Timer2 takes the interval already in effect, since this test chooses none.
    EXPECT_EQ(form->Timer2->Interval(), 1000);
    EXPECT_EQ(SampleIndex, 0);
    EXPECT_GE(RecordStartTime, before);
    EXPECT_LE(RecordStartTime, NowInDays());
    for (const int index : {1, 2000, 2001, 10000}) EXPECT_EQ(Samples[index], kCleared) << index;
    EXPECT_EQ(Samples[0], live) << "the live sample stays";

    // The reference image holds the text alone at (128, 128). More than 40 ink pixels inside the
    // rectangle make sure the zero-difference check compares real text rather than two empty
    // areas.
    const QImage running = TextsAlone({{{128, 128}, "MESSUNG LÄUFT"}});
    const QRect around(100, 110, 284, 40);
    ASSERT_GT(InkCount(running, around), 40);
    EXPECT_EQ(InkDifferences(form->Image3Canvas().Image(), running, around), 0)
        << "MESSUNG LÄUFT at (128, 128)";
    EXPECT_TRUE(errors.empty());
}

// How REC finds the interface status, and whether it starts a run then.
struct StatusCase {
    const char* status;
    bool accepted;
};

class RecStatusTest : public RecordingTest, public ::testing::WithParamInterface<StatusCase> {
  protected:
    // Brings the window to the status, through what sets it.
    void ReachStatus(const QString& status) {
        START_WITH_BOARD();
        // " -- " comes from choosing MenuItem7, " OK " from a monitor tick finding the board and "
        // ? " from a tick on a silent board; " --- " is the status right after start, before any
        // tick.
        if (status == " -- ") {
            form->MenuItem7->trigger();
        } else if (status == " OK ") {
            ASSERT_TRUE(WaitFor([&] { return form->Status() == status; }));
        } else if (status == " ? ") {
            converter.SetSilent(true);
            ASSERT_TRUE(WaitFor([&] { return form->Status() == status; }));
        }
        ASSERT_EQ(form->Status(), status);
    }
};

TEST_P(RecStatusTest, RecIsRefusedOnlyWhileTheBoardIsReportedMissing) {
    OR_STOP(ReachStatus(GetParam().status));
    Samples[5] = {1, 2, 3, 4};
    ClickRec();
    // Any status but " ? " starts a run and clears the store.
    if (GetParam().accepted) {
        EXPECT_EQ(State(), kRecording);
        EXPECT_EQ(Samples[5], kCleared);
        return;
    }
    EXPECT_EQ(State(), kMonitoring) << "lamps and buttons as they were";
    EXPECT_TRUE(form->SpeedButton6->isChecked());
    EXPECT_EQ(Samples[5], (TSample{1, 2, 3, 4}));
    EXPECT_TRUE(boxes.size() == 1) << "no message";
    // The live trace must keep moving after the refusal, which shows the monitor tick still runs.
    const std::int32_t x = ChartX;
    EXPECT_TRUE(WaitFor([&] { return ChartX != x; })) << "the live trace keeps moving";
    EXPECT_EQ(State(), kMonitoring);
}

INSTANTIATE_TEST_SUITE_P(Statuses, RecStatusTest,
                         ::testing::Values(StatusCase{" --- ", true}, StatusCase{" -- ", true},
                                           StatusCase{" OK ", true}, StatusCase{" ? ", false}));

TEST_F(RecordingTest, RecRefusedAfterARunKeepsTheFinishedRun) {
    OR_STOP(StartMonitoring());
    ClickRec();
    form->SpeedButton4->click();
    ASSERT_TRUE(WaitFor([&] { return Finished(); }));
    // The board goes missing after the run has finished, so the refused REC must leave the
    // finished run on screen.
    converter.SetSilent(true);
    ASSERT_TRUE(WaitFor([&] { return form->Status() == " ? "; }));
    ClickRec();
    EXPECT_EQ(State(), kFinished);
}

// Where a REC is refused, and the run buttons that are down there.
struct RefusedCase {
    const char* name;
    bool finishRun;
    bool reopenPort;
    bool cancelSave;
    const char* down;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class RefusedRecTest : public RecordingTest, public ::testing::WithParamInterface<RefusedCase> {
  protected:
    // The checked run buttons in the order REC, STOP, SAVE, MONITOR, joined by "+"; the string is
    // empty when none is down.
    std::string DownButtons() const {
        std::string down;
        for (const auto& [button, name] :
             {std::pair{form->SpeedButton3, "REC"}, std::pair{form->SpeedButton4, "STOP"},
              std::pair{form->SpeedButton5, "SAVE"}, std::pair{form->SpeedButton6, "MONITOR"}})
            if (button->isChecked()) down += std::string(down.empty() ? "" : "+") + name;
        return down;
    }
};

TEST_P(RefusedRecTest, LeavesTheButtonsThatWereDown) {
    const RefusedCase& c = GetParam();
    // A save dialog that always returns no file, so clicking SAVE cancels.
    ShowSaveDialog = [](const SaveDialogSettings&) { return std::optional<QString>(); };
    OR_STOP(StartMonitoring());
    if (c.finishRun) {
        ClickRec();
        form->SpeedButton4->click();
        ASSERT_TRUE(WaitFor([&] { return Finished(); }));
    }
    converter.SetSilent(true);
    // As the cases' expected buttons show, MenuItem25 after a finished run puts MONITOR down
    // again, and a cancelled SAVE leaves SAVE down.
    if (c.reopenPort) form->MenuItem25->trigger();
    if (c.cancelSave) form->SpeedButton5->click();
    ASSERT_TRUE(WaitFor([&] { return form->Status() == " ? "; }));
    const RunState before = State();
    ASSERT_EQ(DownButtons(), c.down);

    // The refused REC must leave both the checked buttons and the whole state row unchanged.
    ClickRec();
    EXPECT_EQ(DownButtons(), c.down);
    EXPECT_EQ(State(), before);
}

INSTANTIATE_TEST_SUITE_P(
    States, RefusedRecTest,
    ::testing::Values(RefusedCase{"monitoring", false, false, false, "MONITOR"},
                      RefusedCase{"finished", true, false, false, ""},
                      RefusedCase{"finishedAndReopened", true, true, false, "MONITOR"},
                      RefusedCase{"finishedAndSaveCancelled", true, false, true, "SAVE"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordingTest, TenRecordsAtFiftyMsThenTheReplotOnLightGreen) {
    OR_STOP(StartMonitoring());
    ChooseRecordCount(10);
    ChooseFiftyMs();
    converter.SetSample(10, 20, 30, 40);
    // Clearing the board's record here makes SamplerRequests count only this run's requests.
    converter.ClearReceived();
    const SteadyTime rec = ClickRec();
    ASSERT_TRUE(WaitFor([&] { return Finished(); }));
    // Also waits for the following monitor tick's bytes, so the sampler's zeros are closed off by
    // its 0x6F.
    ASSERT_TRUE(WaitFor([&] { return converter.Received().size() > 10; }));

    EXPECT_EQ(SamplerRequests(converter), 10u) << "the tenth sampler tick ends the run";
    const auto times = converter.ReceivedTimes();
    // Record n is due n intervals after the click, so the nth request comes no sooner than 50 × n
    // ms after it.
    for (int n = 1; n <= 10; ++n)
        EXPECT_GE(times[n - 1] - rec, std::chrono::milliseconds(50 * n))
            << "record " << n << " is not taken early";
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(Samples[i], (TSample{10, 20, 30, 40})) << i;
    EXPECT_EQ(Samples[11], kCleared);
    EXPECT_EQ(SampleIndex, 0);
    // At this column the checks place raw value v at row 255 − v: 10 → 245, 20 → 235, 30 → 225 and
    // 40 → 215.
    EXPECT_EQ(ChartAt(200, 245), 0x000000u);
    EXPECT_EQ(ChartAt(200, 235), 0x0000FFu);
    EXPECT_EQ(ChartAt(200, 225), 0xFF0000u);
    EXPECT_EQ(ChartAt(200, 215), 0x00FF00u) << "lime in the replot";
    EXPECT_TRUE(form->UpDown4->isEnabled()) << "the count may change again";
    EXPECT_TRUE(errors.empty());
}

TEST_F(RecordingTest, TheLastRecordEndsTheRunAndTheNextMonitorTickFinishesIt) {
    OR_STOP(StartMonitoring());
    RunTenRecordsToTheirEnd();
    EXPECT_EQ(State(), kEndedByLastRecord);
    EXPECT_EQ(SampleIndex, 0);

    // Enabling the monitor tick again lets it finish the pending run.
    form->Timer1->SetEnabled(true);
    EXPECT_TRUE(WaitFor([&] { return State() != kEndedByLastRecord; }));
    EXPECT_EQ(State(), kFinished);
}

TEST_F(RecordingTest, StopBeforeTheFirstRecordTakesNone) {
    OR_STOP(StartMonitoring());
    converter.SetSample(10, 20, 30, 40);
    converter.ClearReceived();
    ClickRec();
    // STOP before Timer2's first tick leaves SampleIndex at 0 and takes no record.
    form->SpeedButton4->click();
    EXPECT_EQ(State(), kEndedByStop);
    EXPECT_EQ(SampleIndex, 0);
    form->SpeedButton4->click();
    EXPECT_EQ(State(), kEndedByStop) << "a second STOP does nothing";

    ASSERT_TRUE(WaitFor([&] { return Finished(); }));
    ASSERT_TRUE(WaitFor([&] { return !converter.Received().empty(); }));
    EXPECT_EQ(SamplerRequests(converter), 0u);
    EXPECT_EQ(converter.Received()[0], 0x6F) << "only the monitor tick talks to the board";
    // All 100 records stay cleared, and the replot draws their zeros along row 255.
    for (int i = 1; i <= 100; ++i) ASSERT_EQ(Samples[i], kCleared) << i;
    EXPECT_EQ(ChartAt(200, 255), 0x00FF00u) << "the cleared records along the bottom row";
    EXPECT_FALSE(form->SpeedButton4->isChecked()) << "STOP does not stay down";
}

TEST_F(RecordingTest, StopDuringTheRunKeepsTheRecordsTaken) {
    OR_STOP(StartMonitoring());
    ChooseFiftyMs();
    converter.SetSample(10, 20, 30, 40);
    ClickRec();
    ASSERT_TRUE(WaitFor([] { return SampleIndex >= 3; }));
    // Records up to this index were taken before STOP, so the next one must stay empty.
    const std::int32_t taken = SampleIndex;
    form->SpeedButton4->click();
    EXPECT_EQ(State(), kEndedByStop);
    converter.ClearReceived();
    ASSERT_TRUE(WaitFor([&] { return Finished(); }));
    ASSERT_TRUE(WaitFor([&] { return !converter.Received().empty(); }));
    EXPECT_EQ(SamplerRequests(converter), 0u) << "the sampler takes nothing after STOP";
    EXPECT_EQ(Samples[taken], (TSample{10, 20, 30, 40}));
    EXPECT_EQ(Samples[taken + 1], kCleared);
}

TEST_F(RecordingTest, RecDuringARunStartsAgainAtRecord1OneIntervalAfterTheClick) {
    OR_STOP(StartMonitoring());
    form->RadioButton2->click();
    ASSERT_EQ(SampleIntervalMs, 100);
    converter.SetSample(10, 20, 30, 40);
    ClickRec();
    ASSERT_TRUE(WaitFor([] { return SampleIndex >= 3; }));
    // Half an interval on from the last record, so that the old schedule's
    // next record would come before the new one's first.
    std::this_thread::sleep_until(converter.ReceivedTimes().back() + 50ms);
    converter.SetSample(50, 60, 70, 80);
    converter.ClearReceived();
    const double before = NowInDays();

    // With a 100 ms interval, the restarted run's first request must come a full interval after
    // this click, not at the old schedule's next point 50 ms away.
    const SteadyTime rec = ClickRec();
    EXPECT_EQ(State(), kRecording);
    EXPECT_EQ(SampleIndex, 0);
    EXPECT_EQ(Samples[1], kCleared);
    EXPECT_EQ(Samples[3], kCleared);
    EXPECT_EQ(form->ProgressBar1->value(), 0);
    EXPECT_GE(RecordStartTime, before);
    ASSERT_TRUE(WaitFor([] { return SampleIndex >= 1; }));
    ASSERT_FALSE(converter.ReceivedTimes().empty());
    EXPECT_GE(converter.ReceivedTimes()[0] - rec, 100ms) << "one full interval after the click";
    EXPECT_EQ(Samples[1], (TSample{50, 60, 70, 80}));
}

TEST_F(RecordingTest, RecAtTheEndOfARunDropsThePendingEnd) {
    OR_STOP(StartMonitoring());
    RunTenRecordsToTheirEnd();
    // REC while the run waits for its end starts a new run; the pending end is dropped, and the
    // new run reaches its own finish once the monitor tick runs.
    ClickRec();
    EXPECT_EQ(State(), kRecording);
    form->Timer1->SetEnabled(true);
    ASSERT_TRUE(WaitFor([&] { return Finished(); }));
}

TEST_F(RecordingTest, RecOnAFinishedRunStartsANewOne) {
    OR_STOP(StartMonitoring());
    converter.SetSample(10, 20, 30, 40);
    RunTenRecordsToTheirEnd();
    form->Timer1->SetEnabled(true);
    ASSERT_TRUE(WaitFor([&] { return Finished(); }));
    ClickRec();
    EXPECT_EQ(State(), kRecording);
    // The new run cleared record 10 at once, and it holds the sample again only after the new
    // run's own tenth record.
    EXPECT_EQ(Samples[10], kCleared) << "the held series is gone";
    ASSERT_TRUE(WaitFor([&] { return Finished(); }));
    EXPECT_EQ(Samples[10], (TSample{10, 20, 30, 40}));
}

// The state a MONITOR click finds, and how the test brings the window there.
enum class Before { Monitoring, Recording, EndedByStop, EndedByLastRecord, Finished };

class MonitorTest : public RecordingTest, public ::testing::WithParamInterface<Before> {};

TEST_P(MonitorTest, MonitorReturnsToTheLiveDisplayAndDropsTheRun) {
    OR_STOP(StartMonitoring());
    switch (GetParam()) {
        case Before::Monitoring:
            break;
        case Before::Recording:
            ChooseFiftyMs();
            ClickRec();
            ASSERT_TRUE(WaitFor([] { return SampleIndex >= 2; }));
            break;
        case Before::EndedByStop:
            ClickRec();
            form->SpeedButton4->click();
            break;
        case Before::EndedByLastRecord:
            RunTenRecordsToTheirEnd();
            break;
        case Before::Finished:
            ClickRec();
            form->SpeedButton4->click();
            ASSERT_TRUE(WaitFor([&] { return Finished(); }));
            break;
    }
    // Records across the store are filled after the state is reached, so the check below shows
    // that MONITOR itself clears them, live sample 0 included.
    for (const int index : {1, 2, 2500, 10000}) Samples[index] = {7, 8, 9, 10};
    const std::int32_t x = ChartX;

    form->SpeedButton6->click();
    EXPECT_EQ(State(), kMonitoring);
    EXPECT_TRUE(form->SpeedButton6->isChecked());
    for (const int index : {0, 1, 2, 2500, 10000}) EXPECT_EQ(Samples[index], kCleared) << index;

    converter.ClearReceived();
    // Timer1 must be on here, because EndedByLastRecord turned it off; in the other states it was
    // already on.
    form->Timer1->SetEnabled(true);
    ASSERT_TRUE(WaitFor([&] { return ChartX != x; }));
    // The trace goes on from the column it had before MONITOR, one step of 6 further.
    EXPECT_EQ(ChartX, x + 6) << "the live trace resumes where it stopped";
    EXPECT_EQ(State(), kMonitoring) << "no replot and no SAVE for a dropped run";
    EXPECT_EQ(SamplerRequests(converter), 0u) << "the sampler has stopped";
}

INSTANTIATE_TEST_SUITE_P(States, MonitorTest,
                         ::testing::Values(Before::Monitoring, Before::Recording,
                                           Before::EndedByStop, Before::EndedByLastRecord,
                                           Before::Finished));

TEST_F(RecordingTest, SilentBoardDuringARunRepeatsTheLastBytesPerChannel) {
    OR_STOP(StartMonitoring());
    ChooseRecordCount(10);
    ChooseFiftyMs();
    converter.SetSample(10, 20, 30, 40);
    converter.ClearReceived();
    ClickRec();
    ASSERT_TRUE(WaitFor([] { return SampleIndex >= 2; }));
    const std::int32_t full = SampleIndex;
    // A two-byte answer updates channels 1 and 2 only; channels 3 and 4 keep their last bytes, 30
    // and 40.
    converter.SetSampleAnswer({50, 60});
    ASSERT_TRUE(WaitFor([&] { return SampleIndex >= full + 2; }));
    const std::int32_t part = SampleIndex;
    // From here the board answers nothing, and every later record repeats 50, 60, 30, 40.
    converter.SetSilent(true);
    ASSERT_TRUE(WaitFor([] { return RecordDone || !Recording; }));
    EXPECT_EQ(form->Status(), " OK ") << "nothing detects the silence during the run";
    ASSERT_TRUE(WaitFor([&] { return Finished(); }));

    EXPECT_EQ(SamplerRequests(converter), 10u) << "the run ends after its ten ticks";
    for (int i = 1; i <= 10; ++i) {
        const TSample expected = i <= full ? TSample{10, 20, 30, 40} : TSample{50, 60, 30, 40};
        EXPECT_EQ(Samples[i], expected)
            << "record " << i << ", full to " << full << ", short to " << part;
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(RecordingTest, BoardUnpluggedDuringARunEndsTheRunNormally) {
    OR_STOP(StartMonitoring());
    ChooseRecordCount(10);
    ChooseFiftyMs();
    converter.SetSample(10, 20, 30, 40);
    ClickRec();
    ASSERT_TRUE(WaitFor([] { return SampleIndex >= 3; }));
    // HangUp ends the board's side of the line mid-run; the run must still reach its ten records
    // and finish.
    converter.HangUp();

    const auto wallBefore = std::chrono::steady_clock::now();
    const double cpuBefore = CpuSeconds();
    // IdleUntil lets the thread sleep between events, so CPU time close to wall time would mean
    // the loop kept busy on the dead line.
    ASSERT_TRUE(IdleUntil([&] { return Finished(); }));
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    EXPECT_LT(CpuSeconds() - cpuBefore, 0.5 * wall) << "the event loop spun on the dead line";

    for (int i = 1; i <= 10; ++i) EXPECT_EQ(Samples[i], (TSample{10, 20, 30, 40})) << i;
    EXPECT_TRUE(WaitFor([&] { return form->Status() == " ? "; }));
    EXPECT_TRUE(errors.empty());
}

TEST_F(RecordingTest, ElapsedTimeGoesOnPast24Hours) {
    // The window's clock now reads fakeEpochMs, so elapsed time can move forward without waiting.
    EpochMilliseconds = [this] { return fakeEpochMs; };
    OR_STOP(StartMonitoring());
    form->RadioButton6->click();
    ClickRec();
    // 90 061 s = 25 × 3600 + 61, shown as 25:01:01 with the hours past 24.
    fakeEpochMs += 90'061'000;  // 25 h 1 min 1 s
    EXPECT_TRUE(WaitFor([&] { return form->StaticText1->text() == "25:01:01"; }))
        << form->StaticText1->text().toStdString();
    // Adding 509 879 s gives 599 940 s = 166 × 3600 + 39 × 60, which is what ChartDurationSeconds
    // gives for 9999 records at 60 000 ms.
    fakeEpochMs += 509'879'000;  // to 166 h 39 min, the longest run the controls allow
    EXPECT_TRUE(WaitFor([&] { return form->StaticText1->text() == "166:39:00"; }))
        << form->StaticText1->text().toStdString();

    form->SpeedButton4->click();
    ASSERT_TRUE(WaitFor([&] { return Finished(); }));
    // Five more seconds pass and a later monitor tick runs, seen as BlinkCounter rising, yet the
    // elapsed text stays where the run stopped.
    fakeEpochMs += 5'000;
    const std::int32_t ticks = BlinkCounter;
    ASSERT_TRUE(WaitFor([&] { return BlinkCounter > ticks; }));
    EXPECT_EQ(form->StaticText1->text(), "166:39:00") << "stopped with the run";
}

TEST_F(RecordingTest, ComItemChosenDuringARunLetsTheRunGoOn) {
    OR_STOP(StartMonitoring());
    ChooseRecordCount(10);
    form->RadioButton2->click();
    converter.SetSample(10, 20, 30, 40);
    com1.SetSample(50, 60, 70, 80);
    ClickRec();
    ASSERT_TRUE(WaitFor([] { return SampleIndex >= 3; }));
    const std::int32_t before = SampleIndex;
    com1.ClearReceived();

    // Choosing MenuItem7 switches to com1 mid-run: the status becomes " -- " while the sampler
    // keeps its index and its timer.
    form->MenuItem7->trigger();
    EXPECT_EQ(form->Status(), " -- ");
    EXPECT_TRUE(Recording);
    EXPECT_TRUE(form->Timer2->Enabled());
    EXPECT_FALSE(RecordDone);
    EXPECT_EQ(SampleIndex, before);
    ASSERT_TRUE(WaitFor([&] { return Finished(); }));

    // The records left, 10 − before, are requested from com1 and hold its sample.
    EXPECT_EQ(SamplerRequests(com1), static_cast<std::size_t>(10 - before));
    for (int i = 1; i <= 10; ++i) {
        const TSample expected = i <= before ? TSample{10, 20, 30, 40} : TSample{50, 60, 70, 80};
        EXPECT_EQ(Samples[i], expected) << i;
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(RecordingTest, QuitDuringARunStopsBothTimers) {
    OR_STOP(StartMonitoring());
    ClickRec();
    // MenuItem5 quits: both timers stop and SerialPort is released.
    form->MenuItem5->trigger();
    EXPECT_FALSE(form->Timer1->Clock().isActive());
    EXPECT_FALSE(form->Timer2->Clock().isActive());
    EXPECT_FALSE(SerialPort);
}

// The sampler's time base: ticks on a grid of whole intervals from the start.
struct TickCase {
    std::chrono::microseconds sinceStart;
    std::int64_t lastTick;
    std::int64_t nextTick;
};

class NextTickTest : public ::testing::TestWithParam<TickCase> {};

TEST_P(NextTickTest, KeepsToTheGrid) {
    // The cases agree with max(lastTick + 1, ⌈sinceStart / interval⌉). For example, 120 ms gives
    // ⌈2.4⌉ = 3, and 100 ms after tick 3 still gives 4, not 2.
    EXPECT_EQ(NextTickIndex(GetParam().sinceStart, 50ms, GetParam().lastTick), GetParam().nextTick);
}

INSTANTIATE_TEST_SUITE_P(
    FiftyMs, NextTickTest,
    ::testing::Values(TickCase{0us, 0, 1},           // the start: one interval on
                      TickCase{50'300us, 1, 2},      // on time: the next one
                      TickCase{100'000us, 1, 2},     // the next one due right now
                      TickCase{120'000us, 1, 3},     // a handler ran past the next one
                      TickCase{170'000us, 1, 4},     // two passed: dropped, not made up
                      TickCase{1'234'000us, 1, 25},  // held long: no burst
                      TickCase{100'000us, 3, 4}));   // never a tick twice

}  // namespace
