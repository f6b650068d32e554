/*
 * Tests the display helpers as pure functions: volt text from a raw byte and a factor, demo sine
 * values by chart column, elapsed time from a fraction of a day, chart duration and header text,
 * and half-even rounding. The volt cases run under a German process locale, so they also show that
 * the text keeps a decimal point.
 */
#include "display/readout.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <clocale>
#include <cstdint>
#include <limits>

#include "display/chart.h"
#include "measure/monitor_tick.h"
#include "tests/qt_print.h"

namespace {

// A raw byte, passed as int and narrowed to uint8_t in the test, a volts-per-step factor and the
// exact text expected.
struct VoltsCase {
    int raw;
    double factor;
    const char* text;
};

// The process speaks German here, whose decimal separator is ",".
class VoltsTextTest : public ::testing::TestWithParam<VoltsCase> {
  protected:
    // Both Qt's default locale and the C library's are switched, so a passing case means VoltsText
    // ignores both. If de_DE.UTF-8 is not installed, setlocale fails and the C locale stays as it
    // was.
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        std::setlocale(LC_ALL, "de_DE.UTF-8");
    }
    // Both locales go back to C, so later tests in the same process do not format numbers the
    // German way.
    void TearDown() override {
        std::setlocale(LC_ALL, "C");
        QLocale::setDefault(QLocale::c());
    }
};

TEST_P(VoltsTextTest, TwoDecimalsWithAPoint) {
    EXPECT_EQ(VoltsText(static_cast<std::uint8_t>(GetParam().raw), GetParam().factor),
              GetParam().text);
}

// Worked cases: 254 × 0.01968 = 4.99872 → 5.00 and 255 × 0.01968 = 5.0184 → 5.02. A negative
// factor keeps its sign, and 0 × −0.01968 shows as 0.00 with no minus sign.
INSTANTIATE_TEST_SUITE_P(
    Readouts, VoltsTextTest,
    ::testing::Values(VoltsCase{0, 0.01968, "0.00"}, VoltsCase{100, 0.01968, "1.97"},
                      VoltsCase{125, 0.01968, "2.46"}, VoltsCase{127, 0.01968, "2.50"},
                      VoltsCase{254, 0.01968, "5.00"}, VoltsCase{255, 0.01968, "5.02"},
                      VoltsCase{255, 0.1, "25.50"}, VoltsCase{255, 10.0, "2550.00"},
                      VoltsCase{125, -0.01968, "-2.46"}, VoltsCase{0, -0.01968, "0.00"}));

struct DemoCase {
    int chartX;
    int value;
};

class DemoValueTest : public ::testing::TestWithParam<DemoCase> {};

TEST_P(DemoValueTest, FollowsTheSineWave) {
    EXPECT_EQ(DemoValue(GetParam().chartX), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Wave, DemoValueTest,
                         ::testing::Values(DemoCase{0, 100}, DemoCase{6, 118}, DemoCase{12, 134},
                                           DemoCase{30, 160}, DemoCase{66, 90}, DemoCase{96, 40},
                                           DemoCase{336, 45}, DemoCase{384, 126}));

TEST(DemoValueRange, StaysBetween40And160AcrossTheChart) {
    // Every sixth column from 0 to 390, the step the monitor tick moves ChartX by, must stay
    // within 40..160.
    for (int x = 0; x <= 390; x += 6) {
        EXPECT_GE(DemoValue(x), 40);
        EXPECT_LE(DemoValue(x), 160);
    }
}

struct TimeCase {
    double seconds;
    const char* text;
};

class ElapsedTimeTextTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(ElapsedTimeTextTest, ShowsHoursMinutesSeconds) {
    EXPECT_EQ(ElapsedTimeText(GetParam().seconds / 86400.0), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Elapsed, ElapsedTimeTextTest,
                         ::testing::Values(TimeCase{0, "00:00:00"}, TimeCase{65, "00:01:05"},
                                           TimeCase{59.9996, "00:01:00"},
                                           TimeCase{3599.4, "00:59:59"},
                                           TimeCase{36000, "10:00:00"}, TimeCase{86399, "23:59:59"},
                                           TimeCase{86400, "24:00:00"}, TimeCase{90061, "25:01:01"},
                                           TimeCase{599940, "166:39:00"},
                                           TimeCase{-5, "00:00:00"}));

struct HeaderCase {
    int records;
    int intervalMs;
    std::int64_t seconds;
};

class ChartDurationTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(ChartDurationTest, RoundsAnExactHalfDown) {
    EXPECT_EQ(ChartDurationSeconds(GetParam().records, GetParam().intervalMs), GetParam().seconds);
}

// The duration is records × interval in ms / 1000. 30 × 50 = 1.5 s gives 1 and 50 × 50 = 2.5 s
// gives 2, while 19 × 50 = 0.95 s gives 1 and 9999 × 50 = 499.95 s gives 500.
INSTANTIATE_TEST_SUITE_P(Header, ChartDurationTest,
                         ::testing::Values(HeaderCase{100, 1000, 100}, HeaderCase{10, 50, 0},
                                           HeaderCase{30, 50, 1}, HeaderCase{50, 50, 2},
                                           HeaderCase{19, 50, 1}, HeaderCase{9999, 50, 500},
                                           HeaderCase{9999, 100, 1000},
                                           HeaderCase{9999, 60000, 599940}));

// The header is matched exactly, spacing and capitals included; its duration is the one
// ChartDurationSeconds gives, such as 30 × 50 ms → 1 s.
TEST(ChartHeader, NamesCountIntervalAndDuration) {
    EXPECT_EQ(ChartHeaderText(100, 1000),
              "5.0 [V]   DATENSÄTZE: 100   ABTAST: 1000 [ms]   DAUER: 100 [s]");
    EXPECT_EQ(ChartHeaderText(30, 50), "5.0 [V]   DATENSÄTZE: 30   ABTAST: 50 [ms]   DAUER: 1 [s]");
}

// Unlike the chart duration, an exact half goes to the even neighbour: 1.5 → 2 but 2.5 → 2, and
// −0.5 → 0.
TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    EXPECT_EQ(RoundHalfEven(0.5), 0);
    EXPECT_EQ(RoundHalfEven(1.5), 2);
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(38.4), 38);
    EXPECT_EQ(RoundHalfEven(76.8), 77);
    EXPECT_EQ(RoundHalfEven(-0.5), 0);
}

}  // namespace
