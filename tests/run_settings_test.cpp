/*
 * Drives the run settings through the main form's own widgets and checks the program-wide values
 * they leave: the sample interval set by six radio buttons, the record count stepped by UpDown4,
 * the X scale derived from it, and the planned duration in StaticText7. These values are globals
 * that outlive the form, so every test starts and ends with ResetProgramState. Clicks go through
 * the widgets so their signals reach the form's handlers; one test instead blocks signals and
 * calls the handlers directly to fix their order.
 */
#include "display/run_settings.h"

#include <gtest/gtest.h>

#include <QRadioButton>

#include "app/form1.h"
#include "app/program_state.h"
#include "display/chart.h"
#include "tests/qt_print.h"

namespace {

// The settings through the window's own controls.
class RunSettingsTest : public ::testing::Test {
  protected:
    // The form is built as a member before SetUp runs, and the reset after each test keeps a
    // changed interval or count from reaching the next one.
    void SetUp() override { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }

    // Index 0 to 5 picks RadioButton1 to RadioButton6, in the order of kIntervals, so Button(i)
    // selects kIntervals[i].
    QRadioButton* Button(int index) const {
        QRadioButton* const buttons[6] = {form.RadioButton1, form.RadioButton2, form.RadioButton3,
                                          form.RadioButton4, form.RadioButton5, form.RadioButton6};
        return buttons[index];
    }
    // Clicks the arrow widget itself, so the value passes through the control's stepping and the
    // form's handler as a user's press would.
    void Press(UpDownControl::Button arrow) {
        (arrow == UpDownControl::Button::Up ? form.UpDown4->UpArrow() : form.UpDown4->DownArrow())
            ->click();
    }

    TForm1 form;
};

// Sample interval in milliseconds for each radio button, indexed like Button.
constexpr int kIntervals[6] = {50, 100, 1000, 5000, 10000, 60000};

struct DurationCase {
    int intervalMs;
    int records;
    double totalSeconds;
    const char* shown;
};

class ShowRunDurationTest : public RunSettingsTest,
                            public ::testing::WithParamInterface<DurationCase> {};

TEST_P(ShowRunDurationTest, ShowsHoursMinutesSeconds) {
    SampleIntervalMs = GetParam().intervalMs;
    RecordCount = GetParam().records;
    ShowRunDuration(form);
    EXPECT_EQ(TotalSeconds, GetParam().totalSeconds);
    EXPECT_EQ(form.StaticText7->text(), QString("MESSDAUER: ") + GetParam().shown);
}

// Halves round to the even second: 10 × 50 ms = 0.5 s gives 0, 1.5 s gives 2 and 2.5 s gives 2.
// Hours do not wrap at a day: 599940 s shows as 166:39:00.
INSTANTIATE_TEST_SUITE_P(
    Examples, ShowRunDurationTest,
    ::testing::Values(DurationCase{1000, 100, 100, "00:01:40"}, DurationCase{50, 10, 0, "00:00:00"},
                      DurationCase{50, 30, 2, "00:00:02"}, DurationCase{50, 50, 2, "00:00:02"},
                      DurationCase{50, 19, 1, "00:00:01"}, DurationCase{50, 9999, 500, "00:08:20"},
                      DurationCase{100, 9999, 1000, "00:16:40"},
                      DurationCase{5000, 720, 3600, "01:00:00"},
                      DurationCase{10000, 9999, 99990, "27:46:30"},
                      DurationCase{60000, 9999, 599940, "166:39:00"}));

// Steps are ten: from 9990 the next is 10000, held at 9999. At the starting 1000 ms interval, 9999
// s shows as 02:46:39.
TEST_F(RunSettingsTest, RecordCountStepsUpToItsMaximum) {
    form.UpDown4->SetPosition(9990);
    Press(UpDownControl::Button::Up);
    EXPECT_EQ(RecordCount, 9999);
    EXPECT_EQ(form.StaticText8->text(), "Datensätze: 9999");
    EXPECT_DOUBLE_EQ(XScale, 384.0 / 9999);
    EXPECT_EQ(form.StaticText7->text(), "MESSDAUER: 02:46:39");

    // The stale text shows that a press at the maximum still runs the handler and rewrites the
    // label.
    form.StaticText8->setText("stale");
    Press(UpDownControl::Button::Up);
    EXPECT_EQ(RecordCount, 9999);
    EXPECT_EQ(form.StaticText8->text(), "Datensätze: 9999") << "the handler runs at the bound";
}

// 9999 falls by ten down to 19; the next step, to 9, is held at 10, and each later press keeps 10.
// Label and scale are checked after every press.
TEST_F(RunSettingsTest, RecordCountStepsDownToItsMinimum) {
    form.UpDown4->SetPosition(9999);
    std::vector<int> seen;
    for (int press = 0; press < 1000; ++press) {
        Press(UpDownControl::Button::Down);
        seen.push_back(RecordCount);
        ASSERT_EQ(form.StaticText8->text(), "Datensätze: " + QString::number(RecordCount));
        ASSERT_DOUBLE_EQ(XScale, 384.0 / RecordCount);
    }
    EXPECT_EQ(seen[0], 9989);
    EXPECT_EQ(seen[1], 9979);
    EXPECT_EQ(seen[997], 19);
    EXPECT_EQ(seen[998], 10);
    EXPECT_EQ(seen[999], 10) << "10 down keeps 10";
    EXPECT_EQ(form.StaticText7->text(), "MESSDAUER: 00:00:10");
    EXPECT_DOUBLE_EQ(XScale, 38.4);
}

TEST_F(RunSettingsTest, StartsWithOneSecondChecked) {
    EXPECT_TRUE(form.RadioButton3->isChecked());
    EXPECT_EQ(SampleIntervalMs, 1000);
}

// Covers all 30 ordered pairs; the first click sets up the starting state and is asserted before
// the switch.
TEST_F(RunSettingsTest, SwitchBetweenEveryPairLeavesTheCheckedButtonsValue) {
    for (int from = 0; from < 6; ++from) {
        for (int to = 0; to < 6; ++to) {
            if (from == to) continue;
            SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
            Button(from)->click();
            ASSERT_EQ(SampleIntervalMs, kIntervals[from]);
            Button(to)->click();
            EXPECT_TRUE(Button(to)->isChecked());
            EXPECT_EQ(SampleIntervalMs, kIntervals[to]);
        }
    }
}

TEST_F(RunSettingsTest, EitherOrderOfTheSwitchsTwoEventsEndsAtTheCheckedButton) {
    using Handler = void (TForm1::*)();
    const Handler handlers[6] = {&TForm1::RadioButton1Change, &TForm1::RadioButton2Change,
                                 &TForm1::RadioButton3Change, &TForm1::RadioButton4Change,
                                 &TForm1::RadioButton5Change, &TForm1::RadioButton6Change};
    for (int from = 0; from < 6; ++from) {
        for (int to = 0; to < 6; ++to) {
            if (from == to) continue;
            for (const bool losingFirst : {true, false}) {
                SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
                // Blocked signals keep setChecked from firing any handler, so only the two calls
                // below run, in the chosen order.
                const QSignalBlocker quietFrom(Button(from));
                const QSignalBlocker quietTo(Button(to));
                Button(to)->setChecked(true);
                SampleIntervalMs = kIntervals[from];
                // A switch raises a change for the button losing its check and for the one gaining
                // it. In either order the result must be the new button's interval, so the losing
                // button's handler, when it runs last, must leave the interval alone.
                if (losingFirst) {
                    (form.*handlers[from])();
                    (form.*handlers[to])();
                } else {
                    (form.*handlers[to])();
                    (form.*handlers[from])();
                }
                EXPECT_EQ(SampleIntervalMs, kIntervals[to]);
            }
        }
    }
}

// Clicking the already checked button must not rewrite the duration label; the placeholder text
// shows it stayed untouched.
TEST_F(RunSettingsTest, ClickOnTheCheckedButtonChangesNothing) {
    form.StaticText7->setText("untouched");
    form.RadioButton3->click();
    EXPECT_TRUE(form.RadioButton3->isChecked());
    EXPECT_EQ(SampleIntervalMs, 1000);
    EXPECT_EQ(form.StaticText7->text(), "untouched");
}

// Both durations fit 100 records: 60000 ms × 100 = 6000 s = 01:40:00, and 50 ms × 100 = 5 s.
TEST_F(RunSettingsTest, IntervalShowsInThePlannedDuration) {
    form.RadioButton6->click();
    EXPECT_EQ(form.StaticText7->text(), "MESSDAUER: 01:40:00");
    form.RadioButton1->click();
    EXPECT_EQ(form.StaticText7->text(), "MESSDAUER: 00:00:05");
}

}  // namespace
