/*
 * Draws the chart on a 384 × 256 canvas bound to a recording window and inspects single pixels. It
 * covers the frame, dotted grid and header of the empty chart, the live trace stepping right and
 * wrapping, and the demo value used without a board. It also covers the replot of a finished run
 * and the dashes drawn while recording. Each test starts and ends with ResetProgramState, and
 * TearDown unbinds the canvas and window so the chart keeps no pointer to them.
 */
#include "display/chart.h"

#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "app/program_state.h"
#include "display/run_settings.h"
#include "measure/measure_state.h"
#include "tests/qt_print.h"
#include "tests/recording_window.h"
#include "tests/text_pixels.h"

namespace {

// The chart's colours, $00BBGGRR.
constexpr TColor kWindowGrey = 0xE1E1E1;
// The red byte is the lowest, so kRed is 0x0000FF and kBlue is 0xFF0000.
constexpr TColor kLightYellow = 0xEFFFFF;
constexpr TColor kLightRed = 0xCCCCFF;
constexpr TColor kLightGreen = 0xDDFFDD;
constexpr TColor kGrey = 0x808080;
constexpr TColor kBlack = 0x000000;
constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kGreen = 0x008000;
constexpr TColor kLime = 0x00FF00;

// The chart drawn on its own canvas, looked at pixel by pixel.
class ChartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetProgramState();
        BindChart(&image, &window);
    }
    void TearDown() override {
        BindChart(nullptr, nullptr);
        ResetProgramState();
    }
    // Reads a pixel back as a TColor, so it compares directly with the constants above.
    TColor At(int x, int y) const { return FromQColor(image.Image().pixelColor(x, y)); }
    void LiveStep(std::uint8_t ch1, std::uint8_t ch2, std::uint8_t ch3, std::uint8_t ch4) {
        // Only the live slot, index 0, is filled before each step.
        Samples[0] = {ch1, ch2, ch3, ch4};
        DrawLiveTrace();
    }

    Canvas image{384, 256};
    RecordingWindow window;
};

TEST_F(ChartTest, BackgroundFrameAndWindowSeparator) {
    DrawChart(kLiveBackground, false);
    EXPECT_EQ(At(100, 100), kLightYellow);
    // Pixels two deep from each edge are window grey while 2,130 and 381,130 are background, so
    // the frame is two pixels wide.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{
             {0, 0}, {1, 1}, {383, 255}, {382, 254}, {0, 130}, {383, 130}, {200, 255}, {200, 1}})
        EXPECT_EQ(At(x, y), kWindowGrey) << x << "," << y;
    EXPECT_EQ(At(2, 130), kLightYellow);
    EXPECT_EQ(At(381, 130), kLightYellow);
    // The separator goes to the window, not to the canvas, and is the window's only line.
    ASSERT_EQ(window.lines.size(), 1u);
    EXPECT_EQ(window.lines[0], (std::vector<int>{405, 0, 405, 751, 2, 0x808080}));
    // The wide-pen test below relies on DrawChart leaving this 2-pixel solid pen.
    EXPECT_EQ(image.PenWidth(), 2);
    EXPECT_EQ(image.Style(), PenStyle::Solid);
    EXPECT_EQ(image.FontHeight(), 8);
    EXPECT_EQ(image.BrushColor(), kLightYellow);
}

TEST_F(ChartTest, DottedGridRowsAndColumns) {
    DrawChart(kLiveBackground, false);
    // Grid rows lie 51 pixels apart.
    for (const int y : {51, 102, 153, 204}) {
        SCOPED_TRACE(y);
        int grey = 0;
        int other = 0;
        for (int x = 20; x < 370; ++x) (At(x, y) == kGrey ? grey : other)++;
        EXPECT_GT(grey, 100);
        EXPECT_GT(other, 100) << "the grid is dotted";
        EXPECT_NE(At(100, y + 1), kGrey);
    }
    // Columns lie at 38.4 × k rounded: 3 × 38.4 = 115.2 → 115, 4 × 38.4 = 153.6 → 154; the tenth,
    // at 384, is past the last pixel.
    for (const int x : {38, 77, 115, 154, 192, 230, 269, 307, 346}) {
        SCOPED_TRACE(x);
        int grey = 0;
        for (int y = 20; y < 250; ++y) grey += At(x, y) == kGrey;
        EXPECT_GT(grey, 80);
        EXPECT_LT(grey, 150);
        EXPECT_NE(At(x + 1, 100), kGrey);
    }
    for (int y = 20; y < 250; ++y) {
        EXPECT_NE(At(381, y), kGrey) << "the tenth column lies off the image";
    }
}

struct HeaderCase {
    std::int32_t records;
    std::int32_t intervalMs;
    const char* header;
};

TEST_F(ChartTest, HeaderAndAxisDigitsAreTheirTextsInTheirPlaces) {
    // DAUER is records × interval: 100 × 1000 ms = 100 s, and 30 × 50 ms = 1.5 s, shown as 1.
    const HeaderCase cases[] = {
        {100, 1000, "5.0 [V]   DATENSÄTZE: 100   ABTAST: 1000 [ms]   DAUER: 100 [s]"},
        {30, 50, "5.0 [V]   DATENSÄTZE: 30   ABTAST: 50 [ms]   DAUER: 1 [s]"},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.header);
        RecordCount = c.records;
        SampleIntervalMs = c.intervalMs;
        DrawChart(kLiveBackground, false);
        const QImage expected = TextsAlone({{{5, 5}, QString::fromUtf8(c.header)},
                                            {{2, 40}, "4"},
                                            {{2, 102}, "3"},
                                            {{2, 153}, "2"},
                                            {{2, 204}, "1"}});
        const QRect whole(0, 0, 384, 256);
        // Guards against a reference that draws nothing, which would leave the comparison below
        // with nothing to compare.
        ASSERT_GT(InkCount(expected, whole), 100) << "the texts draw as something";
        EXPECT_EQ(InkDifferences(image.Image(), expected, whole), 0);
    }
}

TEST_F(ChartTest, FirstLiveStepStartsAtTheBottomLeft) {
    NoInterface = false;
    DrawChart(kLiveBackground, false);
    LiveStep(10, 20, 30, 40);
    // Each live step moves x by 6 and puts a value v at y = 255 − v, so 10 lands on 245 and 40 on
    // 215.
    EXPECT_EQ(ChartX, 6);
    EXPECT_EQ(At(6, 245), kBlack);
    EXPECT_EQ(At(6, 235), kRed);
    EXPECT_EQ(At(6, 225), kBlue);
    EXPECT_EQ(At(6, 215), kGreen);
    // The shared start pixel shows green, channel 4's colour, which covers the other three there.
    EXPECT_EQ(At(0, 255), kGreen) << "every channel starts at (0, 255)";
    EXPECT_EQ(Prev1, 10);
    EXPECT_EQ(Prev4, 40);
}

TEST_F(ChartTest, LiveTraceReachesTheRightEdgeThenWrapsToAFreshChart) {
    NoInterface = false;
    DrawChart(kLiveBackground, false);
    // 64 steps of 6 reach x 384, and a value of 100 sits at y 155.
    for (int step = 1; step <= 64; ++step) LiveStep(100, 100, 100, 100);
    EXPECT_EQ(ChartX, 384);
    EXPECT_EQ(At(383, 155), kGreen);
    EXPECT_EQ(At(200, 155), kGreen);

    // The 65th step clears the chart, draws this sample at x 0 and leaves ChartX at 0; channel 4's
    // 160 lands on 255 − 160 = 95.
    LiveStep(100, 120, 140, 160);
    EXPECT_EQ(ChartX, 0);
    EXPECT_EQ(At(200, 155), kLightYellow) << "the chart was cleared";
    EXPECT_EQ(At(383, 155), kWindowGrey);
    EXPECT_EQ(At(0, 155), kBlack);
    EXPECT_EQ(At(0, 95), kGreen);
    EXPECT_EQ(window.lines.size(), 1u) << "a wrap does not draw the separator";

    // Only the step after the wrap moves on to x 6.
    LiveStep(100, 120, 140, 160);
    EXPECT_EQ(ChartX, 6);
    EXPECT_EQ(At(6, 95), kGreen);
}

TEST_F(ChartTest, DemoValueReplacesChannel1WhenNoBoardAnswers) {
    NoInterface = true;
    DrawChart(kLiveBackground, false);
    LiveStep(0, 0, 0, 0);
    // Without a board, channel 1's 0 becomes 118 on the first step and 134 on the next, and the
    // trace uses the new value.
    EXPECT_EQ(Samples[0][0], 118);
    EXPECT_EQ(At(6, 255 - 118), kBlack);
    LiveStep(0, 0, 0, 0);
    EXPECT_EQ(Samples[0][0], 134);
}

TEST_F(ChartTest, ReplotOfZerosShowsLimeOnTheBottomRow) {
    DrawChart(kRunEndBackground, true);
    // XScale is 384 over the record count: 384 / 100 = 3.84 here, and 384 / 10 = 38.4 in the next
    // test.
    EXPECT_DOUBLE_EQ(XScale, 3.84);
    for (const int x : {10, 100, 200, 370}) {
        // All four zero traces lie on the two bottom rows, and lime, channel 4's colour in the
        // replot, covers the rest.
        EXPECT_EQ(At(x, 255), kLime) << x;
        EXPECT_EQ(At(x, 254), kLime) << x;
    }
    EXPECT_EQ(At(100, 100), kLightGreen);
}

TEST_F(ChartTest, ReplotJoinsRecordsFromTheLiveSampleAtX0) {
    RecordCount = 10;
    Samples[0] = {200, 0, 0, 0};
    for (int i = 1; i <= 10; ++i) Samples[i] = {50, 100, 150, 200};
    DrawChart(kRunEndBackground, true);
    EXPECT_DOUBLE_EQ(XScale, 38.4);
    // The live 200 at index 0 sits at x 0, y 55; record 1's 50 sits at x 38, y 205. Record 10
    // would fall on x 384, so the last pixel, 383, is checked.
    EXPECT_EQ(At(0, 55), kBlack) << "index 0 at x 0";
    EXPECT_EQ(At(38, 205), kBlack) << "record 1 at x 38";
    EXPECT_EQ(At(300, 205), kBlack);
    EXPECT_EQ(At(383, 205), kBlack) << "record 10 at x 384";
    EXPECT_EQ(At(300, 155), kRed);
    EXPECT_EQ(At(300, 105), kBlue);
    EXPECT_EQ(At(300, 55), kLime);
}

TEST_F(ChartTest, RecordingDashesEndAtEachRecordsX) {
    RecordCount = 10;
    XScale = 38.4;
    DrawChart(kRecordingBackground, false);
    // Each call draws only the dash of record SampleIndex, so SampleIndex is set first.
    for (int i = 1; i <= 10; ++i) {
        Samples[i] = {100, 120, 140, 160};
        SampleIndex = i;
        DrawRecordingTrace();
    }
    EXPECT_NE(At(38, 155), kLightRed) << "the first record rises from the bottom";
    for (const int x : {77, 115, 154, 192, 230, 269, 307, 346}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(At(x, 155), kBlack);
        EXPECT_EQ(At(x - 2, 155), kBlack);
        EXPECT_EQ(At(x, 95), kGreen);
        // Dash ends are 38.4 × i rounded, for example 2 × 38.4 = 76.8 → 77. Each dash covers x − 2
        // to x, so x − 8 falls between dashes.
        EXPECT_EQ(At(x - 8, 155), kLightRed) << "gaps between the dashes";
    }
    EXPECT_EQ(Prev1, 100);
    EXPECT_EQ(Prev4, 160);
}

// With 100 records (XScale 3.84) the dashes end 3 or 4 pixels apart; each
// 2-pixel dash covers the three columns from x - 2 to x and the row above,
// so a gap shows wherever two ends lie 4 apart.
TEST_F(ChartTest, RecordingDashesOfAHundredRecordsLeaveGaps) {
    XScale = 3.84;
    DrawChart(kRecordingBackground, false);
    // The previous values equal every record, so each dash is level at y 55 and y 195.
    Prev1 = 200;
    Prev2 = 20;
    Prev3 = 40;
    Prev4 = 60;
    for (int i = 1; i <= 100; ++i) {
        Samples[i] = {200, 20, 40, 60};
        SampleIndex = i;
        DrawRecordingTrace();
    }
    // Ends are i × 3.84 rounded: 4, 8, 12, 15, 19 and so on. Ends 4 and 8 leave column 5 bare,
    // while 12 and 15 join with no gap.
    for (const int x : {4, 8, 12, 15, 19, 23, 27, 31, 35, 38, 376, 380}) {
        SCOPED_TRACE(x);
        for (const int column : {x - 2, x - 1, x}) {
            EXPECT_EQ(At(column, 55), kTraceColours[0]);
            EXPECT_EQ(At(column, 54), kTraceColours[0]) << "the pen's second row";
            EXPECT_EQ(At(column, 195), kTraceColours[3]);
        }
        EXPECT_NE(At(x, 56), kTraceColours[0]) << "two rows wide, not three";
        EXPECT_NE(At(x, 53), kTraceColours[0]);
    }
    for (const int gap : {5, 9, 16, 20, 24, 28, 32, 377, 381}) {
        SCOPED_TRACE(gap);
        EXPECT_EQ(At(gap, 55), kRecordingBackground) << "no dash reaches past its start";
        EXPECT_EQ(At(gap, 54), kRecordingBackground);
        EXPECT_EQ(At(gap, 195), kRecordingBackground);
    }
}

TEST_F(ChartTest, WidePenStopsAtTheEndPointsOfASteepLine) {
    DrawChart(kLiveBackground, false);
    image.SetPenColor(0x000000);
    // With the 2-pixel pen that DrawChart leaves, a vertical line covers columns 99 and 100 and
    // only rows 50 to 60.
    image.Line(100, 50, 100, 60);
    for (int y = 50; y <= 60; ++y) {
        EXPECT_EQ(At(99, y), 0x000000u) << y;
        EXPECT_EQ(At(100, y), 0x000000u) << y;
        EXPECT_EQ(At(101, y), kLiveBackground) << y;
    }
    EXPECT_EQ(At(100, 49), kLiveBackground);
    EXPECT_EQ(At(100, 61), kLiveBackground);
}

}  // namespace
