#include "measure/spoken_output.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTimer>

#include "display/chart.h"
#include "measure/measure_state.h"
#include "tests/qt_print.h"
#include "tests/window_fixture.h"

namespace {

using Runs = QList<QStringList>;

// Announcement runs carry no voice option, so Announcements tells them apart from value runs by
// their first argument; the leading blanks are part of the logged argument.
const QStringList kMissing{"      missing interface"};
const QStringList kConnected{"interface connected"};

// A value run's arguments: the voice option, then the text exactly as the read-out shows it.
QStringList Value(const QString& text) { return {"-vde+f3", text}; }

// The real window against simulated boards, with a stand-in speech program
// that logs each run's arguments. Each test runs the ticks itself, through
// the timer's binding, so that an error reaches the error report as it does
// in the program.
class SpokenOutputTest : public WindowFixture {
  protected:
    void Tick() { emit form->Timer1->OnTimer(); }
    void Ticks(int count) {
        for (int tick = 0; tick < count; ++tick) Tick();
    }
    Runs Spoken() const { return standIns.Runs("espeak"); }
    // The runs that announce the board's going or coming.
    Runs Announcements() const {
        Runs announcements;
        // Any run whose first argument is not the voice option counts here, which catches both
        // kMissing and kConnected.
        for (const QStringList& run : Spoken())
            if (run.value(0) != "-vde+f3") announcements << run;
        return announcements;
    }
    void SpeechOn(bool on) { form->CheckBox1->setChecked(on); }
};

TEST_F(SpokenOutputTest, SteadyInputIsSpokenOnceThenOnlyWhenItChanges) {
    START_WITH_BOARD();
    converter.SetSample(125, 0, 0, 0);
    SpeechOn(true);
    Tick();
    EXPECT_TRUE(Spoken().empty()) << "the first tick is an odd one";
    Ticks(5);
    // Of the five further ticks only the even ones try to speak; 125 gives 2.46 the first time,
    // and the same text later is skipped.
    EXPECT_EQ(Spoken(), (Runs{Value("2.46")}));
    EXPECT_EQ(LastSpoken, "2.46");

    // 127 reads as 2.50, a new text, so the next even tick speaks it and the odd one does not.
    converter.SetSample(127, 0, 0, 0);
    Tick();
    EXPECT_EQ(Spoken().size(), 1) << "an odd tick speaks nothing";
    Tick();
    EXPECT_EQ(Spoken(), (Runs{Value("2.46"), Value("2.50")}));
}

TEST_F(SpokenOutputTest, InputChangingEveryTickIsSpokenEverySecondTick) {
    START_WITH_BOARD();
    SpeechOn(true);
    // Ticks one to six read 10 to 60 and only the even ticks speak. At the factor that turns 125
    // into 2.46, the even ticks' 20 gives 0.39, 40 gives 0.79 and 60 gives 1.18.
    for (const std::uint8_t raw : {10, 20, 30, 40, 50, 60}) {
        converter.SetSample(raw, 0, 0, 0);
        Tick();
    }
    EXPECT_EQ(Spoken(), (Runs{Value("0.39"), Value("0.79"), Value("1.18")}));
}

TEST_F(SpokenOutputTest, NothingIsSpokenOrAnnouncedDuringARecording) {
    START_WITH_BOARD();
    SpeechOn(true);
    Tick();
    // The board falls silent while the recording flags are set, so neither its absence nor any
    // value may be spoken during these ticks.
    converter.SetSilent(true);
    Recording = true;
    MonitorPaused = true;
    SampleIndex = 1;
    Samples[1] = {200, 0, 0, 0};
    BlinkCounter = 2;
    Ticks(4);
    EXPECT_TRUE(Spoken().empty());

    // The board's absence is noticed and announced at the first monitoring
    // tick after the run.
    Recording = false;
    SampleIndex = 0;
    Tick();
    EXPECT_EQ(Spoken(), (Runs{kMissing}));
}

class AnnouncementTest : public SpokenOutputTest, public ::testing::WithParamInterface<bool> {};

// Runs once with the box unticked and once ticked; the expected announcements are the same in
// both, so they don't depend on the box.
TEST_P(AnnouncementTest, MissingBoardIsAnnouncedAtTheFirstTickAndItsComingOnce) {
    // The board is silent from start-up, so the very first tick finds it missing.
    converter.SetSilent(true);
    Start(converter.DevicePath());
    SpeechOn(GetParam());
    Tick();
    EXPECT_EQ(Spoken(), (Runs{kMissing}));
    Ticks(3);
    EXPECT_EQ(Announcements(), (Runs{kMissing}));

    // MenuItem7 opens the first of the fixed devices, not the silent converter, so within three
    // ticks the status reads OK and the coming is announced once.
    form->MenuItem7->trigger();
    Ticks(3);
    EXPECT_EQ(form->Status(), " OK ");
    EXPECT_EQ(Announcements(), (Runs{kMissing, kConnected}));
}

INSTANTIATE_TEST_SUITE_P(SpeechBox, AnnouncementTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Ticked" : "Unticked"; });

TEST_F(SpokenOutputTest, WithoutABoardTheDemoWaveIsSpoken) {
    converter.SetSilent(true);
    Start(converter.DevicePath());
    SpeechOn(true);
    Ticks(4);
    // After the first tick's announcement the read-outs follow the demo wave, and ticks two and
    // four speak its values.
    EXPECT_EQ(Spoken(), (Runs{kMissing, Value("2.64"), Value("3.07")}));
}

TEST_F(SpokenOutputTest, BoardPresentAtStartIsAnnouncedOnlyWhenItGoesAndComes) {
    START_WITH_BOARD();
    // Speech stays unticked in this test; announcements still come because they don't depend on
    // the box.
    Ticks(3);
    EXPECT_TRUE(Spoken().empty());
    converter.SetSilent(true);
    Ticks(3);
    EXPECT_EQ(Spoken(), (Runs{kMissing}));
    converter.SetSilent(false);
    Ticks(3);
    EXPECT_EQ(Spoken(), (Runs{kMissing, kConnected}));
    EXPECT_TRUE(InterfaceAnnounced);
}

TEST_F(SpokenOutputTest, UntickingAndTickingWithAnUnchangedValueSpeaksNothing) {
    START_WITH_BOARD();
    converter.SetSample(125, 0, 0, 0);
    SpeechOn(true);
    Ticks(2);
    ASSERT_EQ(Spoken(), (Runs{Value("2.46")}));
    SpeechOn(false);
    Ticks(2);
    // On ticking again the value text is unchanged, so none of the four ticks speaks, even the two
    // even ones.
    SpeechOn(true);
    Ticks(4);
    EXPECT_EQ(Spoken(), (Runs{Value("2.46")}));
}

struct SpokenCase {
    const char* name;
    double calFactor;
    std::uint8_t raw;
    QStringList arguments;
};

class SpokenTextTest : public SpokenOutputTest, public ::testing::WithParamInterface<SpokenCase> {};

// The spoken text is the read-out's number, whatever its number of digits.
TEST_P(SpokenTextTest, ValueIsSpokenAsTheReadoutShowsIt) {
    const SpokenCase& c = GetParam();
    START_WITH_BOARD();
    // The value is CalFactor times the raw byte, shown with two decimals: 0.0617 × 200 = 12.34,
    // and 0.5 × 255 = 127.50.
    CalFactor = c.calFactor;
    converter.SetSample(c.raw, 0, 0, 0);
    SpeechOn(true);
    Ticks(2);
    EXPECT_EQ(Spoken(), (Runs{c.arguments}));
    // The spoken text is SpeakValue, and the label shows the same text followed by " V".
    EXPECT_EQ(form->Label1->text(), SpeakValue + " V");
}

// A negative value gets "--" before it, which ends the options so that the minus of -2.46 is read
// as text and not as an option.
INSTANTIATE_TEST_SUITE_P(
    Values, SpokenTextTest,
    ::testing::Values(SpokenCase{"below10", 0.01968, 125, {"-vde+f3", "2.46"}},
                      SpokenCase{"twoDigits", 0.0617, 200, {"-vde+f3", "12.34"}},
                      SpokenCase{"ten", 0.1, 100, {"-vde+f3", "10.00"}},
                      SpokenCase{"threeDigits", 0.5, 255, {"-vde+f3", "127.50"}},
                      SpokenCase{"negative", -0.01968, 125, {"-vde+f3", "--", "-2.46"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ValueCommandLine builds the same call as a single string, program name first.
TEST(ValueCommandLine, VoiceOptionThenTheText) {
    EXPECT_EQ(ValueCommandLine("2.46"), "espeak -vde+f3 2.46");
    EXPECT_EQ(ValueCommandLine("12.34"), "espeak -vde+f3 12.34");
    EXPECT_EQ(ValueCommandLine("-2.46"), "espeak -vde+f3 -- -2.46");
}

TEST_F(SpokenOutputTest, MissingSpeechProgramFailsTheValueUntilItIsBack) {
    START_WITH_BOARD();
    converter.SetSample(125, 0, 0, 0);
    SpeechOn(true);
    {
        StandIns bare(/*keepSystemPath=*/false);
        Ticks(2);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], "Executable not found: \"espeak\"");
        // A failed run leaves LastSpoken empty, which is why the same value is tried again at the
        // next even tick.
        EXPECT_TRUE(LastSpoken.isEmpty());
        Tick();
        EXPECT_EQ(errors.size(), 1u) << "an odd tick tries nothing";
        Tick();
        EXPECT_EQ(errors.size(), 2u) << "the same value is tried again";
    }
    EXPECT_TRUE(form->Timer1->Enabled());
    Ticks(2);
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(Spoken(), (Runs{Value("2.46")}));
    EXPECT_EQ(LastSpoken, "2.46");
}

// The report of a failed speech run shows once its tick has ended, and the
// monitor ticks go on behind it until the user answers: the read-outs follow
// the demo wave and the status blinks.
TEST_F(SpokenOutputTest, MonitorTicksGoOnWhileTheReportOfAFailedSpeechRunIsOpen) {
    const QString fault = "Executable not found: \"espeak\"";
    converter.SetSilent(true);
    Start(converter.DevicePath());
    // The silent board leaves the port closed, so the demo wave drives the read-outs.
    ASSERT_FALSE(SerialPort->InstanceActive());
    SpeechOn(true);
    StandIns bare(/*keepSystemPath=*/false);

    std::vector<QString> reports;
    bool reportOpen = false;
    // Only the first report opens the real dialog. Later ones are counted and answered at once, so
    // the test can see whether ticks went on behind the open report.
    ShowErrorReport = [&](const QString& text) {
        reports.push_back(text);
        if (reports.size() > 1) return true;
        reportOpen = true;
        const bool goOn = ShowStandardErrorReport(text);
        reportOpen = false;
        return goOn;
    };
    struct Seen {
        QString readout;
        bool statusHidden;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> whileOpen;
    // Records the read-out and whether the status is hidden on each tick that runs while the
    // report is open.
    const QMetaObject::Connection seeing =
        QObject::connect(form->Timer1, &IntervalTimer::OnTimer, form.get(), [&] {
            if (reportOpen) whileOpen.push_back({form->Label1->text(), form->Label8->isHidden()});
        });
    // The lambda captures locals by reference, so the connection must end when the test's scope
    // does.
    const auto unsee = qScopeGuard([&] { QObject::disconnect(seeing); });
    // Answers OK from within the report's event loop after four ticks, or
    // after a few seconds when the ticks stand still.
    QElapsedTimer shown;
    QTimer answer;
    answer.callOnTimeout([&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        if (!shown.isValid()) shown.start();
        if (whileOpen.size() >= 4 || shown.elapsed() > 10000) box->button(QMessageBox::Ok)->click();
    });
    answer.start(10);

    ASSERT_TRUE(WaitFor([&] { return reports.size() >= 2; }, 20000))
        << "no failure reported after the report had closed";
    // The first tick failed at its announcement, before the chart step; from
    // the second on the demo wave runs, and every second tick's speech fails
    // unreported.
    ASSERT_GE(whileOpen.size(), 4u) << "the monitor ticks stood still while the report was open";
    // Only the first four ticks are compared, since more may run before the click closes the box;
    // the status toggles hidden each tick.
    whileOpen.resize(4);
    EXPECT_EQ(whileOpen,
              (std::vector<Seen>{
                  {"2.32 V", false}, {"2.64 V", true}, {"2.89 V", false}, {"3.07 V", true}}));
    EXPECT_EQ(reports, (std::vector<QString>{fault, fault}));
    EXPECT_FALSE(InterfaceAnnounced);
    // The timer's own clock kept running through both reports.
    EXPECT_TRUE(form->Timer1->Clock().isActive());
}

TEST_F(SpokenOutputTest, FailedAnnouncementEndsItsTickAndIsNotRepeated) {
    START_WITH_BOARD();
    converter.SetSample(125, 0, 0, 0);
    // One tick with the board shows 2.46 and steps the chart to x 6; each full tick adds 6.
    Tick();
    ASSERT_EQ(form->Label1->text(), "2.46 V");
    ASSERT_EQ(ChartX, 6);
    {
        StandIns bare(/*keepSystemPath=*/false);
        // The board goes silent while espeak is missing, so this tick's announcement of its
        // absence fails.
        converter.SetSilent(true);
        Tick();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], "Executable not found: \"espeak\"");
        EXPECT_FALSE(InterfaceAnnounced);
        EXPECT_EQ(form->Status(), " ? ");
        EXPECT_EQ(ChartX, 6) << "the chart step after the announcement did not run";
        EXPECT_EQ(form->Label1->text(), "2.46 V") << "nor did the read-outs";

        // The announcement is not retried: the next tick reports nothing and steps the chart on to
        // 12.
        Tick();
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_EQ(ChartX, 12);
        EXPECT_EQ(form->Label1->text(), "2.64 V") << "the demo wave, from 0 read on the line";
    }
    EXPECT_TRUE(Spoken().empty());
}

}  // namespace
