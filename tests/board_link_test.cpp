#include "device/board_link.h"

#include <gtest/gtest.h>

#include <chrono>

#include "app/program_state.h"
#include "device/line_pause.h"
#include "tests/board_stand_in.h"
#include "tests/qt_print.h"

using namespace std::chrono_literals;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The three exchanges against the stand-in board, on the line's own clock:
// each answer comes exactly as late as the board is told, so the exchanges'
// pauses and time-outs decide alone what is read.
class ExchangeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetProgramState();
        InstallBoardStandIns();
        SerialPort = MakeSerialLine();
        PortDevice = board.DevicePath();
        OpenPortDevice();
        PortClosed = false;
    }
    void TearDown() override { ResetProgramState(); }
    LineTime Now() const { return TheLineClock().Now(); }
    // What the next receives find, once everything on its way has come. The
    // boards of these tests send no zero byte.
    static Bytes LeftOnTheLine() {
        // The 100 ms pause moves the clock past every scheduled byte. The loop then ends at the
        // first 0, which marks a receive that found nothing.
        PauseMs(100);
        Bytes left;
        for (std::uint8_t byte = SerialPort->RecvByte(2); byte != 0; byte = SerialPort->RecvByte(2))
            left.push_back(byte);
        return left;
    }

    StandInBoard board{"/dev/ttyUSB0"};
};

// The answer comes with no delay, so it is already waiting when the read follows the request.
TEST_F(ExchangeTest, IdentifyDrainsThenAsksAndReadsAfterTwoMilliseconds) {
    const LineTime start = Now();
    EXPECT_TRUE(IdentifyExchange());
    EXPECT_EQ(board.Received(), Bytes{0x6F});
    EXPECT_EQ(board.ReceivedLineTimes()[0] - start, 6ms) << "three drains of 2 ms each";
    EXPECT_EQ(Now() - start, 8ms) << "the answer was there after the 2 ms pause";
}

// One identify scenario: whether the board answers at all, the byte it answers with, how late it
// answers, and the expected verdict.
struct IdentifyCase {
    const char* name;
    bool silent;
    std::uint8_t answer;
    int delayMs;
    bool present;
};

class IdentifyAnswerTest : public ExchangeTest,
                           public ::testing::WithParamInterface<IdentifyCase> {};

// Only an answer of 0xDE that arrives within 4 ms of the request counts as present; silence, 0,
// another byte or 5 ms all fail.
TEST_P(IdentifyAnswerTest, BoardCountsAsPresentOnlyForATimelyDE) {
    board.SetSilent(GetParam().silent);
    board.SetIdentifyAnswer(GetParam().answer);
    board.SetIdentifyDelay(std::chrono::milliseconds(GetParam().delayMs));
    EXPECT_EQ(IdentifyExchange(), GetParam().present);
}

// The answer is read after a 2 ms pause with a 2 ms time-out, so it may come
// up to 4 ms after the request.
INSTANTIATE_TEST_SUITE_P(Answers, IdentifyAnswerTest,
                         ::testing::Values(IdentifyCase{"atOnce", false, 0xDE, 0, true},
                                           IdentifyCase{"after3Ms", false, 0xDE, 3, true},
                                           IdentifyCase{"after4Ms", false, 0xDE, 4, true},
                                           IdentifyCase{"after5Ms", false, 0xDE, 5, false},
                                           IdentifyCase{"silent", true, 0xDE, 0, false},
                                           IdentifyCase{"zero", false, 0x00, 0, false},
                                           IdentifyCase{"other", false, 0x55, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each of the three drain receives takes one stale byte, so up to three are cleared before the
// request.
TEST_F(ExchangeTest, IdentifyDrainsUpToThreeStaleBytes) {
    board.SendUnasked({1, 2, 3});
    EXPECT_TRUE(IdentifyExchange());

    board.SendUnasked({1, 2, 3, 4});
    EXPECT_FALSE(IdentifyExchange()) << "the fourth stale byte is taken as the answer";
}

TEST_F(ExchangeTest, LateIdentifyAnswerShiftsTheNextSample) {
    board.SetSample(10, 20, 30, 40);
    board.SetIdentifyDelay(12ms);
    EXPECT_FALSE(IdentifyExchange());
    PauseMs(20);
    // The identify answer came 12 ms late, past its 4 ms window, and stayed queued. The sample
    // therefore begins with 0xDE, and channel 4's 40 is left on the line.
    EXPECT_EQ(MonitorSampleExchange(), (TSample{0xDE, 10, 20, 30}));

    board.SetIdentifyDelay(0ms);
    EXPECT_TRUE(IdentifyExchange()) << "the drain takes the left-over channel 4";
    EXPECT_EQ(MonitorSampleExchange(), (TSample{10, 20, 30, 40}));
}

// One monitor-sample scenario: the answer's delay and bytes, the sample read, and what stays
// behind for the next receives.
struct SampleCase {
    const char* name;
    int delayMs;
    Bytes answer;
    TSample read;
    Bytes left;  // what the next receives find
};

// Lets GoogleTest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const SampleCase& c, std::ostream* out) { *out << c.name; }

class MonitorSampleTest : public ExchangeTest, public ::testing::WithParamInterface<SampleCase> {};

// Trace for after12Ms: the 9 ms pause ends at 9, and the first receive waits until 11, finds
// nothing and reads 0. The next three receives take 12, 34 and 56, which leaves 78 behind.
TEST_P(MonitorSampleTest, ReadsFourBytesAfterTheNineMillisecondPause) {
    board.SetSampleDelay(std::chrono::milliseconds(GetParam().delayMs));
    board.SetSampleAnswer(GetParam().answer);
    const LineTime start = Now();
    EXPECT_EQ(MonitorSampleExchange(), GetParam().read);
    // Unlike identify, the sample exchange sends only its request byte and no drain happens before
    // it.
    EXPECT_EQ(board.Received(), Bytes{0x00});
    EXPECT_EQ(board.ReceivedLineTimes()[0], start) << "the request goes first";
    EXPECT_EQ(LeftOnTheLine(), GetParam().left);
}

// Each of the four receives waits 2 ms: the first byte may come 11 ms after
// the request. One that comes later reads as 0 and is the next channel's.
INSTANTIATE_TEST_SUITE_P(
    Answers, MonitorSampleTest,
    ::testing::Values(SampleCase{"atOnce", 0, {1, 127, 254, 255}, {1, 127, 254, 255}, {}},
                      SampleCase{"after5Ms", 5, {12, 34, 56, 78}, {12, 34, 56, 78}, {}},
                      SampleCase{"after11Ms", 11, {12, 34, 56, 78}, {12, 34, 56, 78}, {}},
                      SampleCase{"after12Ms", 12, {12, 34, 56, 78}, {0, 12, 34, 56}, {78}},
                      SampleCase{"after18Ms", 18, {12, 34, 56, 78}, {0, 0, 0, 0}, {12, 34, 56, 78}},
                      SampleCase{"twoBytes", 0, {10, 20}, {10, 20, 0, 0}, {}},
                      SampleCase{"fiveBytes", 0, {1, 2, 3, 4, 5}, {1, 2, 3, 4}, {5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExchangeTest, SilentBoardReadsAsZeroAfterFourTimeOuts) {
    board.SetSilent(true);
    const LineTime start = Now();
    EXPECT_EQ(MonitorSampleExchange(), (TSample{0, 0, 0, 0}));
    // No answer comes, so each receive waits out its full time-out: 9 + 4 × 2 = 17 ms.
    EXPECT_EQ(Now() - start, 17ms) << "9 ms, then four times 2 ms";
}

TEST_F(ExchangeTest, SurplusByteStaysForTheNextReceive) {
    board.SetSampleAnswer({1, 2, 3, 4, 5});
    EXPECT_EQ(MonitorSampleExchange(), (TSample{1, 2, 3, 4}));
    board.SetSampleAnswer({6, 7, 8, 9});
    EXPECT_EQ(MonitorSampleExchange(), (TSample{5, 6, 7, 8}));
}

// One recording scenario; buffer is what RxBuffer holds afterwards, starting from the preset
// values.
struct RecordingCase {
    const char* name;
    int delayMs;
    Bytes answer;
    TSample buffer;  // RxBuffer after the exchange, from {91, 92, 93, 94}
    Bytes left;
};

void PrintTo(const RecordingCase& c, std::ostream* out) { *out << c.name; }

class RecordingSampleTest : public ExchangeTest,
                            public ::testing::WithParamInterface<RecordingCase> {};

// Trace: after the 10 ms pause the receive waits up to 18 ms, so an answer at 28 ms is read and
// one at 29 ms is not. At most four bytes are taken, so a fifth stays on the line.
TEST_P(RecordingSampleTest, FillsRxBufferAfterTheTenMillisecondPause) {
    RxBuffer = {91, 92, 93, 94};
    board.SetSampleDelay(std::chrono::milliseconds(GetParam().delayMs));
    board.SetSampleAnswer(GetParam().answer);
    RecordingSampleExchange();
    EXPECT_EQ(RxBuffer, GetParam().buffer);
    EXPECT_EQ(board.Received(), Bytes{0x00});
    EXPECT_EQ(LeftOnTheLine(), GetParam().left);
}

// The block receive waits up to 18 ms for the first bytes after the 10 ms
// pause; positions for which nothing comes keep the previous record's.
INSTANTIATE_TEST_SUITE_P(
    Answers, RecordingSampleTest,
    ::testing::Values(RecordingCase{"atOnce", 0, {11, 22, 33, 44}, {11, 22, 33, 44}, {}},
                      RecordingCase{"after14Ms", 14, {9, 8, 7, 6, 5}, {9, 8, 7, 6}, {5}},
                      RecordingCase{"after28Ms", 28, {9, 8, 7, 6}, {9, 8, 7, 6}, {}},
                      RecordingCase{"after29Ms", 29, {9, 8, 7, 6}, {91, 92, 93, 94}, {9, 8, 7, 6}},
                      RecordingCase{"twoBytes", 0, {1, 2}, {1, 2, 93, 94}, {}},
                      RecordingCase{"silent", 0, {}, {91, 92, 93, 94}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExchangeTest, ExchangesOnAClosedPortReturnAtOnceWithoutAnswer) {
    SerialPort->CloseSocket();
    RxBuffer = {1, 2, 3, 4};
    const LineTime start = Now();
    EXPECT_FALSE(IdentifyExchange());
    EXPECT_EQ(MonitorSampleExchange(), (TSample{0, 0, 0, 0}));
    RecordingSampleExchange();
    EXPECT_EQ(RxBuffer, (TSample{1, 2, 3, 4}));
    EXPECT_EQ(Now() - start, 21ms) << "the pauses alone: 2, 9 and 10 ms";
    EXPECT_TRUE(board.Received().empty());
}

TEST_F(ExchangeTest, OpeningAnotherDeviceClosesTheFirst) {
    StandInBoard other("/dev/ttyS0");
    other.SetSample(5, 6, 7, 8);
    PortDevice = other.DevicePath();
    OpenPortDevice();
    // Opening another path first closes the current line, and the first board's Open then reports
    // false.
    EXPECT_FALSE(board.Open());
    EXPECT_TRUE(other.Open());
    EXPECT_EQ(MonitorSampleExchange(), (TSample{5, 6, 7, 8}));
    EXPECT_TRUE(board.Received().empty());
}

TEST_F(ExchangeTest, OpeningSwitchesDtrAndRtsOnAndClosingOff) {
    EXPECT_TRUE(board.Dtr());
    EXPECT_TRUE(board.Rts());
    // Closing detaches the board, which clears both DTR and RTS.
    ReleaseSerialPort();
    EXPECT_FALSE(board.Open());
    EXPECT_FALSE(board.Dtr());
    EXPECT_FALSE(board.Rts());
}

TEST_F(ExchangeTest, ReopeningTheSameDeviceEmptiesTheQueue) {
    board.SendUnasked({1, 2, 3, 4, 5});
    // Reopening clears both the bytes still on their way and the queue. Without that, 1 to 5 would
    // be read in place of the sample.
    OpenPortDevice();
    board.SetSample(10, 20, 30, 40);
    EXPECT_EQ(MonitorSampleExchange(), (TSample{10, 20, 30, 40}));
}

TEST_F(ExchangeTest, DeviceThatNoLongerOpensLeavesThePortClosed) {
    PortDevice = "/dev/no-such-serial-device";
    OpenPortDevice();
    // No board is registered at this path, so the connect leaves the line unconnected.
    EXPECT_FALSE(SerialPort->InstanceActive());
    EXPECT_FALSE(IdentifyExchange());
    OpenPortDevice();  // closing a port that never opened is harmless
    EXPECT_FALSE(SerialPort->InstanceActive());
}

}  // namespace
