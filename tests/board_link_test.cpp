#include "device/board_link.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <chrono>
#include <thread>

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
    void Settle() { std::this_thread::sleep_for(20ms); }

    SimBoard board;
};

TEST_F(ExchangeTest, IdentifyFindsTheBoard) {
    EXPECT_TRUE(IdentifyExchange());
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
                                           IdentifyCase{"late", false, 0xDE, 15}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExchangeTest, IdentifyDrainsUpToThreeStaleBytes) {
    board.SendUnasked({1, 2, 3});
    Settle();
    EXPECT_TRUE(IdentifyExchange());

    board.SendUnasked({1, 2, 3, 4});
    Settle();
    EXPECT_FALSE(IdentifyExchange()) << "the fourth stale byte is taken as the answer";
}

TEST_F(ExchangeTest, LateIdentifyAnswerShiftsTheNextSample) {
    board.SetSample(10, 20, 30, 40);
    board.SetIdentifyDelay(15ms);
    EXPECT_FALSE(IdentifyExchange());
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(MonitorSampleExchange(), (TSample{0xDE, 10, 20, 30}));

    board.SetIdentifyDelay(0ms);
    EXPECT_TRUE(IdentifyExchange()) << "the drain takes the left-over channel 4";
    EXPECT_EQ(MonitorSampleExchange(), (TSample{10, 20, 30, 40}));
}

TEST_F(ExchangeTest, MonitorSampleReadsFourChannels) {
    board.SetSample(0, 127, 254, 255);
    EXPECT_EQ(MonitorSampleExchange(), (TSample{0, 127, 254, 255}));
    EXPECT_EQ(board.Received(), Bytes{0x00});
}

TEST_F(ExchangeTest, MonitorSampleReadsMissingChannelsAsZero) {
    board.SetSampleAnswer({10, 20});
    EXPECT_EQ(MonitorSampleExchange(), (TSample{10, 20, 0, 0}));
    board.SetSilent(true);
    EXPECT_EQ(MonitorSampleExchange(), (TSample{0, 0, 0, 0}));
}

TEST_F(ExchangeTest, SurplusByteStaysForTheNextReceive) {
    board.SetSampleAnswer({1, 2, 3, 4, 5});
    EXPECT_EQ(MonitorSampleExchange(), (TSample{1, 2, 3, 4}));
    board.SetSampleAnswer({6, 7, 8, 9});
    EXPECT_EQ(MonitorSampleExchange(), (TSample{5, 6, 7, 8}));
}

TEST_F(ExchangeTest, RecordingSampleFillsRxBuffer) {
    board.SetSample(11, 22, 33, 44);
    RecordingSampleExchange();
    EXPECT_EQ(RxBuffer, (TSample{11, 22, 33, 44}));
    EXPECT_EQ(board.Received(), Bytes{0x00});
}

TEST_F(ExchangeTest, RecordingSampleKeepsPreviousValuesForMissingBytes) {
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
    other.SetSample(5, 6, 7, 8);
    PortDevice = other.DevicePath();
    OpenPortDevice();
    EXPECT_EQ(MonitorSampleExchange(), (TSample{5, 6, 7, 8}));
    EXPECT_TRUE(board.Received().empty());
}

TEST_F(ExchangeTest, ReopeningTheSameDeviceEmptiesTheQueue) {
    board.SendUnasked({1, 2, 3, 4, 5});
    Settle();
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
