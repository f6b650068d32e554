#include "device/board_link.h"

#include <gtest/gtest.h>
#include <termios.h>

#include <QElapsedTimer>
#include <chrono>

#include "tests/board_timing.h"
#include "tests/qt_print.h"
#include "tests/sim_board.h"

using namespace std::chrono_literals;

namespace {

using Bytes = std::vector<std::uint8_t>;

class ExchangeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetLinkState();
        SerialPort = std::make_unique<BlockSerial>();
        PortDevice = board.DevicePath();
        OpenPortDevice();
        PortClosed = false;
    }
    void TearDown() override { ResetLinkState(); }
    // Lets bytes the board sent cross the line before the next receive.
    void Delivered(std::size_t count) {
        ASSERT_TRUE(board.WaitForDelivered(count, 1s)) << count << " bytes did not cross the line";
    }

    SimBoard board;
};

TEST_F(ExchangeTest, OpeningSetsTheLineTo19200Baud8N1WithoutFlowControl) {
    const termios line = board.LineSettings();
    EXPECT_EQ(cfgetospeed(&line), static_cast<speed_t>(B19200));
    EXPECT_EQ(cfgetispeed(&line), static_cast<speed_t>(B19200));
    EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_FALSE(line.c_cflag & PARENB) << "no parity";
    EXPECT_FALSE(line.c_cflag & CSTOPB) << "one stop bit";
    EXPECT_FALSE(line.c_cflag & CRTSCTS) << "no hardware flow control";
    EXPECT_FALSE(line.c_iflag & (IXON | IXOFF)) << "no software flow control";
}

TEST_F(ExchangeTest, IdentifyFindsTheBoard) {
    SKIP_UNLESS_PROMPT(board);
    EXPECT_TRUE(IdentifyExchange());
    ASSERT_TRUE(board.WaitForReceived(1, 1s));
    EXPECT_EQ(board.Received(), Bytes{0x6F});
}

struct IdentifyCase {
    const char* name;
    bool silent;
    std::uint8_t answer;
    int delayMs;
};

class IdentifyAbsentTest : public ExchangeTest,
                           public ::testing::WithParamInterface<IdentifyCase> {};

TEST_P(IdentifyAbsentTest, CountsAsNoBoard) {
    board.SetSilent(GetParam().silent);
    board.SetIdentifyAnswer(GetParam().answer);
    board.SetIdentifyDelay(std::chrono::milliseconds(GetParam().delayMs));
    EXPECT_FALSE(IdentifyExchange());
}

INSTANTIATE_TEST_SUITE_P(Answers, IdentifyAbsentTest,
                         ::testing::Values(IdentifyCase{"silent", true, 0xDE, 0},
                                           IdentifyCase{"zero", false, 0x00, 0},
                                           IdentifyCase{"other", false, 0x55, 0},
                                           IdentifyCase{"late", false, 0xDE, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExchangeTest, IdentifyDrainsUpToThreeStaleBytes) {
    SKIP_UNLESS_PROMPT(board);
    board.SendUnasked({1, 2, 3});
    ASSERT_NO_FATAL_FAILURE(Delivered(3));
    EXPECT_TRUE(IdentifyExchange());

    board.SendUnasked({1, 2, 3, 4});
    ASSERT_NO_FATAL_FAILURE(Delivered(4));
    EXPECT_FALSE(IdentifyExchange()) << "the fourth stale byte is taken as the answer";
}

TEST_F(ExchangeTest, LateIdentifyAnswerShiftsTheNextSample) {
    SKIP_UNLESS_PROMPT(board);
    board.SetSample(10, 20, 30, 40);
    board.SetIdentifyDelay(40ms);
    EXPECT_FALSE(IdentifyExchange());
    ASSERT_NO_FATAL_FAILURE(Delivered(1));
    EXPECT_EQ(MonitorSampleExchange(), (TSample{0xDE, 10, 20, 30}));

    board.SetIdentifyDelay(0ms);
    EXPECT_TRUE(IdentifyExchange()) << "the drain takes the left-over channel 4";
    EXPECT_EQ(MonitorSampleExchange(), (TSample{10, 20, 30, 40}));
}

TEST_F(ExchangeTest, MonitorSampleReadsFourChannels) {
    SKIP_UNLESS_PROMPT(board);
    board.SetSample(0, 127, 254, 255);
    EXPECT_EQ(MonitorSampleExchange(), (TSample{0, 127, 254, 255}));
    ASSERT_TRUE(board.WaitForReceived(1, 1s));
    EXPECT_EQ(board.Received(), Bytes{0x00});
}

TEST_F(ExchangeTest, MonitorSampleWaitsForABoardThatAnswersAfter5Ms) {
    SKIP_UNLESS_PROMPT(board);
    board.SetSampleDelay(5ms);
    board.SetSample(12, 34, 56, 78);
    EXPECT_EQ(MonitorSampleExchange(), (TSample{12, 34, 56, 78}));
}

TEST_F(ExchangeTest, MonitorSampleReadsMissingChannelsAsZero) {
    SKIP_UNLESS_PROMPT(board);
    board.SetSampleAnswer({10, 20});
    EXPECT_EQ(MonitorSampleExchange(), (TSample{10, 20, 0, 0}));
    board.SetSilent(true);
    EXPECT_EQ(MonitorSampleExchange(), (TSample{0, 0, 0, 0}));
}

TEST_F(ExchangeTest, SurplusByteStaysForTheNextReceive) {
    SKIP_UNLESS_PROMPT(board);
    board.SetSampleAnswer({1, 2, 3, 4, 5});
    EXPECT_EQ(MonitorSampleExchange(), (TSample{1, 2, 3, 4}));
    board.SetSampleAnswer({6, 7, 8, 9});
    EXPECT_EQ(MonitorSampleExchange(), (TSample{5, 6, 7, 8}));
}

TEST_F(ExchangeTest, RecordingSampleFillsRxBuffer) {
    SKIP_UNLESS_PROMPT(board);
    board.SetSample(11, 22, 33, 44);
    RecordingSampleExchange();
    EXPECT_EQ(RxBuffer, (TSample{11, 22, 33, 44}));
    ASSERT_TRUE(board.WaitForReceived(1, 1s));
    EXPECT_EQ(board.Received(), Bytes{0x00});
}

TEST_F(ExchangeTest, RecordingSampleKeepsPreviousValuesForMissingBytes) {
    SKIP_UNLESS_PROMPT(board);
    board.SetSample(11, 22, 33, 44);
    RecordingSampleExchange();
    board.SetSampleAnswer({1, 2});
    RecordingSampleExchange();
    EXPECT_EQ(RxBuffer, (TSample{1, 2, 33, 44}));
    board.SetSilent(true);
    RecordingSampleExchange();
    EXPECT_EQ(RxBuffer, (TSample{1, 2, 33, 44}));
}

TEST_F(ExchangeTest, RecordingSampleWaitsForASlowAnswerAndLeavesSurplusQueued) {
    SKIP_UNLESS_PROMPT(board);
    board.SetSampleDelay(14ms);
    board.SetSampleAnswer({9, 8, 7, 6, 5});
    RecordingSampleExchange();
    EXPECT_EQ(RxBuffer, (TSample{9, 8, 7, 6}));
    board.SetSampleDelay(0ms);
    board.SetSample(1, 2, 3, 4);
    RecordingSampleExchange();
    EXPECT_EQ(RxBuffer, (TSample{5, 1, 2, 3}));
}

TEST_F(ExchangeTest, ExchangesOnAClosedPortReturnAtOnceWithoutAnswer) {
    SerialPort->CloseSocket();
    RxBuffer = {1, 2, 3, 4};
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(IdentifyExchange());
    EXPECT_EQ(MonitorSampleExchange(), (TSample{0, 0, 0, 0}));
    RecordingSampleExchange();
    EXPECT_EQ(RxBuffer, (TSample{1, 2, 3, 4}));
    EXPECT_LT(clock.elapsed(), 200);
    EXPECT_TRUE(board.Received().empty());
}

TEST_F(ExchangeTest, OpeningAnotherDeviceClosesTheFirst) {
    SimBoard other;
    SKIP_UNLESS_PROMPT(other);
    other.SetSample(5, 6, 7, 8);
    PortDevice = other.DevicePath();
    OpenPortDevice();
    EXPECT_EQ(MonitorSampleExchange(), (TSample{5, 6, 7, 8}));
    EXPECT_TRUE(board.Received().empty());
}

TEST_F(ExchangeTest, ReopeningTheSameDeviceEmptiesTheQueue) {
    SKIP_UNLESS_PROMPT(board);
    board.SendUnasked({1, 2, 3, 4, 5});
    ASSERT_NO_FATAL_FAILURE(Delivered(5));
    OpenPortDevice();
    board.SetSample(10, 20, 30, 40);
    EXPECT_EQ(MonitorSampleExchange(), (TSample{10, 20, 30, 40}));
}

TEST_F(ExchangeTest, DeviceThatNoLongerOpensLeavesThePortClosed) {
    PortDevice = "/dev/no-such-serial-device";
    OpenPortDevice();
    EXPECT_FALSE(SerialPort->InstanceActive());
    EXPECT_FALSE(IdentifyExchange());
    OpenPortDevice();  // closing a port that never opened is harmless
    EXPECT_FALSE(SerialPort->InstanceActive());
}

class RecordingView : public ProbeView {
  public:
    void EnableComItem(int index) override { comItems.push_back(index); }
    void EnableConverterItem() override { converterItem = true; }
    void ShowMessageBox(const QString& text, const QString& caption) override {
        boxes.push_back({text, caption});
    }
    void OpenPortAndStart() override {
        ++opened;
        OpenPortDevice();
        PortClosed = false;
    }
    void SetStatus(const QString& text) override { status = text; }

    std::vector<int> comItems;
    bool converterItem = false;
    std::vector<std::pair<QString, QString>> boxes;
    int opened = 0;
    QString status;
};

class ProbeTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetLinkState(); }
    void TearDown() override {
        ResetLinkState();
        DeviceNames = StandardDeviceNames();
    }
    void UseDevices(const std::array<QString, 4>& fixed, const QString& converterDevice) {
        DeviceNames.fixed = fixed;
        DeviceNames.converter = converterDevice;
    }
    // The four simulated fixed devices and the given converter.
    void UseBoards(const QString& converterDevice) {
        UseDevices({com1.DevicePath(), com2.DevicePath(), com3.DevicePath(), com4.DevicePath()},
                   converterDevice);
    }

    SimBoard com1, com2, com3, com4, converter;
    RecordingView view;
};

TEST_F(ProbeTest, NoConverter) {
    UseBoards("/dev/no-such-converter");
    ProbeSerialPorts(view);
    EXPECT_EQ(view.comItems, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FALSE(view.converterItem);
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0].first, "WELCOME to Velmora\r\rno USB-SER-Converter found");
    EXPECT_EQ(view.boxes[0].second, "Ver. 11.06");
    EXPECT_EQ(view.opened, 0);
    ASSERT_TRUE(SerialPort);
    EXPECT_FALSE(SerialPort->InstanceActive());
    EXPECT_TRUE(PortClosed);
    for (const SimBoard* fixed : {&com1, &com2, &com3, &com4})
        EXPECT_TRUE(fixed->Received().empty()) << "the device test sends nothing";
}

TEST_F(ProbeTest, ConverterAndBoardAnswering) {
    SKIP_UNLESS_PROMPT(converter);
    UseBoards(converter.DevicePath());
    ProbeSerialPorts(view);
    EXPECT_EQ(view.comItems, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(view.converterItem);
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes[0].first, "WELCOME to Velmora\r\rSUCCESS: USB-SER-CONVTR FOUND");
    EXPECT_EQ(view.boxes[0].second, "Ver. 11.06");
    EXPECT_EQ(view.opened, 1);
    EXPECT_EQ(view.status, " OK ");
    EXPECT_TRUE(SerialPort->InstanceActive());
    EXPECT_FALSE(PortClosed);
    EXPECT_EQ(PortDevice, converter.DevicePath());
    ASSERT_TRUE(converter.WaitForReceived(1, 1s));
    EXPECT_EQ(converter.Received(), Bytes{0x6F});

    converter.SetSample(1, 2, 3, 4);
    EXPECT_EQ(MonitorSampleExchange(), (TSample{1, 2, 3, 4})) << "the converter stays open";
}

TEST_F(ProbeTest, ConverterWithSilentBoardIsClosedAgain) {
    converter.SetSilent(true);
    UseBoards(converter.DevicePath());
    ProbeSerialPorts(view);
    EXPECT_TRUE(view.converterItem);
    EXPECT_EQ(view.opened, 1);
    EXPECT_EQ(view.status, " ? ");
    EXPECT_FALSE(SerialPort->InstanceActive());
    EXPECT_TRUE(PortClosed);
}

TEST_F(ProbeTest, FixedDeviceThatDoesNotOpenKeepsItsItemDisabled) {
    UseDevices(
        {com1.DevicePath(), "/dev/no-such-serial-device", com3.DevicePath(), com4.DevicePath()},
        converter.DevicePath());
    QElapsedTimer clock;
    clock.start();
    ProbeSerialPorts(view);
    EXPECT_GE(clock.elapsed(), 1000) << "a missing device is waited for in full";
    EXPECT_EQ(view.comItems, (std::vector<int>{0, 2, 3}));
}

}  // namespace
