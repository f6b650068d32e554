/*
 * Drives the main window's monitor tick against a simulated converter board by calling its timer
 * handler directly, one tick per call. Each test then checks the bytes the board received and what
 * the window shows. Globals such as MonitorPaused, Recording, SampleIndex, Samples and
 * BlinkCounter are set before a tick to pick its branch: live monitoring, a frozen chart, a
 * recording display, or a closed port that blinks and draws a demo wave. Each expected volt string
 * is the raw byte times the calibration factor. The parameterised overrange cases fix the latch
 * threshold at 253.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <limits>

#include "display/chart.h"
#include "display/readout.h"
#include "display/run_settings.h"
#include "measure/measure_state.h"
#include "tests/qt_print.h"
#include "tests/window_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The monitor tick of the real window against the simulated board; each
// test runs the tick's handler itself, one tick at a time.
class MonitorTickTest : public WindowFixture {
  protected:
    // A direct call, so the window's own state is final when it returns; only the board's side of
    // the line needs WaitForReceived.
    void Tick() { form->Timer1Timer(); }
    // The four voltage labels, in the order every expected list in this file uses.
    QStringList Readouts() const {
        return {form->Label1->text(), form->Label2->text(), form->Label4->text(),
                form->Label5->text()};
    }
    // The latch counts as set only while Image7 is shown and Label11 is enabled; clicking Label11
    // clears both.
    bool Latched() const { return !form->Image7->isHidden() && form->Label11->isEnabled(); }
};

TEST_F(MonitorTickTest, MonitoringTickChecksSamplesDrawsAndShows) {
    START_WITH_BOARD();
    // With the factor these readouts imply, 0.01968 V per step: 125 gives 2.46, 0 gives 0.00, 100
    // gives 1.968 → 1.97 and 127 gives 2.49936 → 2.50.
    converter.SetSample(125, 0, 100, 127);
    // Disabled first, so the check further down shows that the tick itself enables the
    // record-count control again.
    form->UpDown4->setEnabled(false);
    Tick();
    // The tick sends two bytes, 0x6F and then 0x00; the wait lets the board's record catch up
    // before it is compared.
    ASSERT_TRUE(converter.WaitForReceived(2, std::chrono::seconds(1)));
    EXPECT_EQ(converter.Received(), (Bytes{0x6F, 0x00}));
    EXPECT_EQ(form->Status(), " OK ");
    EXPECT_FALSE(form->Label8->isHidden());
    EXPECT_TRUE(form->MenuItem23->isEnabled());
    EXPECT_TRUE(form->UpDown4->isEnabled());
    // One monitoring tick moves the trace from column 0 to column 6 and keeps channel 1's raw
    // value, 125, in Prev1.
    EXPECT_EQ(ChartX, 6);
    EXPECT_EQ(Prev1, 125);
    EXPECT_EQ(Readouts(), (QStringList{"2.46 V", "0.00 V", "1.97 V", "2.50 V"}));
    // The window title carries only the first two readouts, two spaces apart; ApplicationTitle has
    // the same two, each after four spaces.
    EXPECT_EQ(form->windowTitle(), "2.46 V  0.00 V");
    EXPECT_EQ(ApplicationTitle, "    2.46 V    0.00 V");
    EXPECT_EQ(form->StaticText1->text(), "00:00:00") << "no elapsed time outside a run";
    // From 0 to 1: each monitoring tick counts once.
    EXPECT_EQ(BlinkCounter, 1);
    EXPECT_FALSE(NoInterface);
    EXPECT_FALSE(Latched());
}

// There is no Tick() call here, so the window's own timer must run the handler for the waits to
// succeed. 50 × 0.01968 = 0.984, shown as 0.98 V.
TEST_F(MonitorTickTest, TimerDrivesTheTick) {
    START_WITH_BOARD();
    converter.SetSample(50, 60, 70, 80);
    EXPECT_TRUE(WaitFor([&] { return form->Status() == " OK "; }));
    EXPECT_TRUE(WaitFor([&] { return form->Label1->text() == "0.98 V"; }));
}

TEST_F(MonitorTickTest, FinishedRunHeldKeepsTheChartStill) {
    START_WITH_BOARD();
    // With MonitorPaused the tick still asks the board and refreshes the readouts (10 → 0.20, 20 →
    // 0.39, 30 → 0.59, 40 → 0.787 → 0.79 V), but ChartX and Prev1 stay at 0.
    MonitorPaused = true;
    converter.SetSample(10, 20, 30, 40);
    Tick();
    ASSERT_TRUE(converter.WaitForReceived(2, std::chrono::seconds(1)));
    EXPECT_EQ(converter.Received(), (Bytes{0x6F, 0x00}));
    EXPECT_EQ(form->Status(), " OK ");
    EXPECT_EQ(ChartX, 0);
    EXPECT_EQ(Prev1, 0);
    EXPECT_EQ(Readouts(), (QStringList{"0.20 V", "0.39 V", "0.59 V", "0.79 V"}));
}

TEST_F(MonitorTickTest, RecordingTickOnlyShowsTheRun) {
    START_WITH_BOARD();
    // Recording with the chart frozen takes the run branch. The tick shows record SampleIndex from
    // Samples and the time since RecordStartTime, and it talks to no board.
    Recording = true;
    MonitorPaused = true;
    form->UpDown4->setEnabled(false);
    form->ProgressBar1->setMaximum(RecordCount);
    XScale = 3.84;
    // Record 3 gives the readouts: 127 → 2.50, 0 → 0.00, 255 → 5.0184 → 5.02 and 25 → 0.492 → 0.49
    // V.
    SampleIndex = 3;
    Samples[3] = {127, 0, 255, 25};
    // Times are kept in days, so 65.2 s ago is 65.2 / 86400; the display rounds to whole seconds
    // and shows 00:01:05.
    RecordStartTime = NowInDays() - 65.2 / 86400.0;
    Tick();
    EXPECT_TRUE(converter.Received().empty()) << "the sampler owns the line";
    EXPECT_FALSE(form->UpDown4->isEnabled());
    EXPECT_EQ(form->Status(), " --- ");
    // BlinkCounter stays at 0 and the status reads " --- ", so the run branch neither blinks nor
    // queries.
    EXPECT_EQ(BlinkCounter, 0);
    // The bar shows SampleIndex, 3, against a maximum of RecordCount.
    EXPECT_EQ(form->ProgressBar1->value(), 3);
    EXPECT_EQ(form->StaticText1->text(), "00:01:05");
    EXPECT_EQ(ChartX, 0);
    EXPECT_EQ(Prev1, 127) << "the recording-time trace drew record 3";
    EXPECT_EQ(Readouts(), (QStringList{"2.50 V", "0.00 V", "5.02 V", "0.49 V"}));
    EXPECT_EQ(form->windowTitle(), "2.50 V  0.00 V");
    EXPECT_TRUE(Latched());
}

TEST_F(MonitorTickTest, ProgressStopsShortOfTheRecordCount) {
    START_WITH_BOARD();
    Recording = true;
    MonitorPaused = true;
    // With ten records the bar reaches 9 at index 9. Index 10, the count itself, leaves the bar at
    // 9.
    RecordCount = 10;
    form->ProgressBar1->setMaximum(RecordCount);
    SampleIndex = 9;
    Tick();
    EXPECT_EQ(form->ProgressBar1->value(), 9);
    SampleIndex = 10;
    Tick();
    EXPECT_EQ(form->ProgressBar1->value(), 9);
}

TEST_F(MonitorTickTest, StopButtonIsReleasedByEveryTick) {
    START_WITH_BOARD();
    // SpeedButton4 is made enabled and down, so the check shows that any tick unchecks it.
    form->SpeedButton4->setEnabled(true);
    form->SpeedButton4->setChecked(true);
    Tick();
    EXPECT_FALSE(form->SpeedButton4->isChecked());
}

TEST_F(MonitorTickTest, BoardUnpluggedAndPluggedAgain) {
    START_WITH_BOARD();
    Tick();
    ASSERT_EQ(form->Status(), " OK ");
    // The board now stays silent: one tick turns the status to " ? " and sets NoInterface, the
    // next blinks the label off, and an answering tick restores both.
    converter.SetSilent(true);
    Tick();
    EXPECT_EQ(form->Status(), " ? ");
    EXPECT_TRUE(form->MenuItem23->isEnabled()) << "nothing in the tick disables it";
    EXPECT_TRUE(NoInterface);
    Tick();
    ASSERT_TRUE(form->Label8->isHidden()) << "the third tick blinks the status off";
    converter.SetSilent(false);
    Tick();
    EXPECT_EQ(form->Status(), " OK ");
    EXPECT_FALSE(form->Label8->isHidden()) << "an answering board shows the status again";
}

TEST_F(MonitorTickTest, SampleRequestFollowsTheIdentifyAnswerAfterThePause) {
    START_WITH_BOARD();
    Tick();
    // ReceivedLineTimes holds the arrival time of each byte on the line: the identify byte first,
    // then the sample request.
    const auto times = converter.ReceivedLineTimes();
    ASSERT_EQ(converter.Received(), (Bytes{0x6F, 0x00}));
    // The answer is there at once: 2 ms before it is read, then 20 ms.
    EXPECT_EQ(times[1] - times[0], std::chrono::milliseconds(22));
}

TEST_F(MonitorTickTest, SlowSampleAnswerIsStillRead) {
    START_WITH_BOARD();
    // The board waits 5 ms before its sample answer. The tick still reads it and shows the same
    // four readouts as for an immediate answer.
    converter.SetSampleDelay(std::chrono::milliseconds(5));
    converter.SetSample(125, 0, 100, 127);
    Tick();
    EXPECT_EQ(Readouts(), (QStringList{"2.46 V", "0.00 V", "1.97 V", "2.50 V"}));
}

TEST_F(MonitorTickTest, ClosedPortAfterTheProbeBlinksAndShowsTheDemoWave) {
    // The board is silent from the start, so the probe finds nothing and leaves the port closed.
    // Clearing the record afterwards means the final check sees only what the ticks sent.
    converter.SetSilent(true);
    Start(converter.DevicePath());
    ASSERT_FALSE(SerialPort->InstanceActive());
    converter.ClearReceived();

    // Each tick on a closed port moves ChartX by 6 and puts DemoValue of it on the first readout.
    // DemoValue(6) = 118 gives 118 × 0.01968 = 2.32 V, and DemoValue(12) = 134 then gives 2.64 V.
    Tick();
    EXPECT_EQ(form->Status(), " ? ");
    EXPECT_TRUE(form->Label8->isHidden()) << "hidden on odd ticks";
    EXPECT_EQ(Readouts(), (QStringList{"2.32 V", "0.00 V", "0.00 V", "0.00 V"}));
    // Unlike a silent board on an open port, a closed port leaves MenuItem23 disabled.
    EXPECT_FALSE(form->MenuItem23->isEnabled());

    Tick();
    EXPECT_FALSE(form->Label8->isHidden()) << "shown on even ticks";
    EXPECT_EQ(form->Label1->text(), "2.64 V");

    // A frozen chart takes no demo step, so the first readout falls to 0.00 V and the closed port
    // gets no bytes.
    MonitorPaused = true;
    Tick();
    EXPECT_EQ(form->Label1->text(), "0.00 V") << "no demo value while the chart is frozen";
    EXPECT_TRUE(converter.Received().empty());
}

TEST_F(MonitorTickTest, BlinkCounterWrapsWithoutOverflow) {
    converter.SetSilent(true);
    Start(converter.DevicePath());
    // From INT32_MAX the next tick wraps to INT32_MIN, which is even, so the label is shown;
    // INT32_MIN + 1 is odd and hides it.
    BlinkCounter = std::numeric_limits<std::int32_t>::max();
    Tick();
    EXPECT_EQ(BlinkCounter, std::numeric_limits<std::int32_t>::min());
    EXPECT_FALSE(form->Label8->isHidden());
    Tick();
    EXPECT_TRUE(form->Label8->isHidden());
}

// One overrange case: the four raw channel bytes, and whether a tick on them should set the latch.
struct OverrangeCase {
    const char* name;
    std::uint8_t ch1, ch2, ch3, ch4;
    bool latches;
};

class OverrangeTest : public MonitorTickTest,
                      public ::testing::WithParamInterface<OverrangeCase> {};

// Every channel at 253 leaves the latch clear, while 254 or 255 on any single channel sets it.
TEST_P(OverrangeTest, LatchesAbove253OnAnyChannel) {
    START_WITH_BOARD();
    const OverrangeCase& c = GetParam();
    converter.SetSample(c.ch1, c.ch2, c.ch3, c.ch4);
    Tick();
    EXPECT_EQ(Latched(), c.latches);
}

INSTANTIATE_TEST_SUITE_P(Samples, OverrangeTest,
                         ::testing::Values(OverrangeCase{"all253", 253, 253, 253, 253, false},
                                           OverrangeCase{"ch1at254", 254, 0, 0, 0, true},
                                           OverrangeCase{"ch2at255", 0, 255, 0, 0, true},
                                           OverrangeCase{"ch3at254", 0, 0, 254, 0, true},
                                           OverrangeCase{"ch4at255", 0, 0, 0, 255, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MonitorTickTest, LatchSurvivesUntilOverrangeIsClicked) {
    START_WITH_BOARD();
    converter.SetSample(0, 0, 0, 255);
    Tick();
    ASSERT_TRUE(Latched());
    // In-range samples on the next two ticks do not clear the latch. Only the click on Label11
    // does, and it also hides Image7 and Shape1.
    converter.SetSample(10, 10, 10, 10);
    Tick();
    Tick();
    EXPECT_TRUE(Latched()) << "later in-range samples leave it";

    emit form->Label11->Click();
    EXPECT_TRUE(form->Image7->isHidden());
    EXPECT_FALSE(form->Label11->isEnabled());
    EXPECT_TRUE(form->Shape1->isHidden());

    // After the click, one reading of 254 on channel 1 is enough to set the latch again.
    converter.SetSample(254, 0, 0, 0);
    Tick();
    EXPECT_TRUE(Latched()) << "the very next reading above 253 latches again";
}

TEST_F(MonitorTickTest, ChartAreaMouseEnterHasNoLastingEffect) {
    converter.SetSilent(true);
    Start(converter.DevicePath());
    // Entering the chart area does not set NoInterface. The next tick on the closed port does, and
    // it shows the demo value 2.32 V.
    emit form->Image3->MouseEnter();
    EXPECT_FALSE(NoInterface);
    Tick();
    EXPECT_TRUE(NoInterface);
    EXPECT_EQ(form->Label1->text(), "2.32 V");
}

// A device that flooded the line leaves at most the input queue's few
// kilobytes behind; the ticks drain them, three more bytes a tick than the
// board answers, and then read the board as before.
TEST_F(MonitorTickTest, BoardReadsRightAgainAfterAFlood) {
    START_WITH_BOARD();
    converter.SetSample(125, 0, 100, 127);
    Tick();
    ASSERT_EQ(Readouts(), (QStringList{"2.46 V", "0.00 V", "1.97 V", "2.50 V"}));
    // One million bytes of 7 that the board sends without a request; from here on, QueuedBytes
    // must never exceed 4096.
    converter.SendUnasked(std::vector<std::uint8_t>(1'000'000, 7));
    // A reference dynamic_cast throws std::bad_cast instead of yielding null if SerialPort has
    // another type, which ends the test before QueuedBytes is used.
    const auto& line = dynamic_cast<const StandInLine&>(*SerialPort);
    int ticks = 0;
    // Ticks until the queue is empty or 2000 ticks have passed, checking after every tick that it
    // holds at most 4096 bytes.
    do {
        Tick();
        ++ticks;
        ASSERT_LE(line.QueuedBytes(), 4096u);
    } while (ticks < 2000 && line.QueuedBytes() > 0);
    // 4096 / 3 ≈ 1365.3, so draining a full queue takes at most 1366 ticks. Needing more than 1000
    // ticks means over 3000 bytes were still queued after the flood.
    EXPECT_GT(ticks, 1000) << "the queue kept the flood's last few kilobytes";
    EXPECT_LE(ticks, 1366) << "4096 bytes, three a tick";
    // Three more ticks with the queue empty must each read the board's sample exactly as before
    // the flood.
    for (int tick = 0; tick < 3; ++tick) {
        Tick();
        EXPECT_EQ(form->Status(), " OK ");
        EXPECT_EQ(Readouts(), (QStringList{"2.46 V", "0.00 V", "1.97 V", "2.50 V"}));
    }
}

TEST_F(MonitorTickTest, ReadoutsUseTheCalibrationFactor) {
    START_WITH_BOARD();
    // 255 × 0.1 = 25.5, shown with two decimals as 25.50 V in both the label and the title.
    CalFactor = 0.1;
    converter.SetSample(255, 0, 0, 0);
    Tick();
    EXPECT_EQ(form->Label1->text(), "25.50 V");
    EXPECT_EQ(form->windowTitle(), "25.50 V  0.00 V");
}

}  // namespace
