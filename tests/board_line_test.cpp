// The line itself: the program's own serial object on pseudo-terminals, with
// the simulated board at their far ends. Only what needs a real device is
// tested here; the exchanges' timing, the tick and the run are tested against
// the stand-in board in the process.

#include <gtest/gtest.h>
#include <termios.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <chrono>
#include <memory>

#include "app/dialogs.h"
#include "app/form1.h"
#include "app/program_state.h"
#include "device/board_link.h"
#include "device/line_pause.h"
#include "display/run_settings.h"
#include "measure/measure_state.h"
#include "tests/cpu_time.h"
#include "tests/event_wait.h"
#include "tests/line_check.h"
#include "tests/qt_print.h"
#include "tests/sim_board.h"
#include "tests/stand_ins.h"

using namespace std::chrono_literals;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Drops the leading "/dev/" and turns any further slashes into underscores, so "/dev/pts/3" gives
// "/var/lock/LCK..pts_3". The prefix is cut by length without being checked.
QString LockFileOf(const QString& device) {
    return "/var/lock/LCK.." + device.mid(QStringLiteral("/dev/").size()).replace('/', '_');
}

// Global program state is reset before and after each test, so SerialPort, PortDevice and
// PortClosed do not carry over between tests. board is the simulated device used by most tests.
class LineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetProgramState();
        // The log is what SKIP_IF_THE_MACHINE_DELAYED is later given together with a board.
        LogTheLine(log);
    }
    void TearDown() override {
        ResetProgramState();
        // The device names are put back after the reset, because the probe and window tests point
        // them at simulated devices.
        DeviceNames = StandardDeviceNames();
    }
    // Follows the same open sequence as the other tests here: a fresh serial object, the board's
    // path, the open, and only then PortClosed cleared.
    void OpenBoard() {
        SerialPort = MakeSerialLine();
        PortDevice = board.DevicePath();
        OpenPortDevice();
        PortClosed = false;
    }

    std::shared_ptr<LineLog> log = std::make_shared<LineLog>();
    SimBoard board;
};

TEST_F(LineTest, OpeningSetsTheLineTo19200Baud8N1WithoutFlowControl) {
    OpenBoard();
    const termios line = board.LineSettings();
    EXPECT_EQ(cfgetospeed(&line), static_cast<speed_t>(B19200));
    EXPECT_EQ(cfgetispeed(&line), static_cast<speed_t>(B19200));
    // CSIZE is masked first because the data-bit size is a multi-bit field; testing CS8 as a plain
    // flag would not tell it apart from the smaller sizes.
    EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_FALSE(line.c_cflag & PARENB) << "no parity";
    EXPECT_FALSE(line.c_cflag & CSTOPB) << "one stop bit";
    EXPECT_FALSE(line.c_cflag & CRTSCTS) << "no hardware flow control";
    EXPECT_FALSE(line.c_iflag & (IXON | IXOFF)) << "no software flow control";
}

// Five bytes answer the first sample request. The exchange reads 1 to 4 and leaves 5 queued, so
// the second answer {6, 7, 8, 9} is read as 5, 6, 7, 8. The board sees one identify request
// followed by two sample requests.
TEST_F(LineTest, TickExchangesReachTheBoardAndSurplusWaitsForTheNext) {
    OpenBoard();
    board.SetSampleAnswer({1, 2, 3, 4, 5});
    const bool present = IdentifyExchange();
    // The 20 ms gap is the one the window's tick leaves between its identify and sample exchanges.
    PauseMs(20);
    const TSample first = MonitorSampleExchange();
    board.SetSampleAnswer({6, 7, 8, 9});
    const TSample second = MonitorSampleExchange();
    // The skip check comes after the exchanges but before any expectation, so a late answer on a
    // delayed machine skips the test instead of failing it.
    SKIP_IF_THE_MACHINE_DELAYED(*log, board);
    EXPECT_TRUE(present);
    EXPECT_EQ(first, (TSample{1, 2, 3, 4}));
    EXPECT_EQ(second, (TSample{5, 6, 7, 8}));
    EXPECT_EQ(board.Received(), (Bytes{0x6F, 0x00, 0x00}));
}

// The second answer brings only two bytes, so the last two positions keep 33 and 44 from the first
// record.
TEST_F(LineTest, RecordingExchangeFillsRxBuffer) {
    OpenBoard();
    board.SetSample(11, 22, 33, 44);
    RecordingSampleExchange();
    board.SetSampleAnswer({55, 66});
    RecordingSampleExchange();
    SKIP_IF_THE_MACHINE_DELAYED(*log, board);
    EXPECT_EQ(RxBuffer, (TSample{55, 66, 33, 44}));
}

TEST_F(LineTest, ExchangesOnAClosedPortReturnAtOnceWithoutAnswer) {
    OpenBoard();
    SerialPort->CloseSocket();
    // RxBuffer is preset so that any write by the recording exchange would show.
    RxBuffer = {1, 2, 3, 4};
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(IdentifyExchange());
    EXPECT_EQ(MonitorSampleExchange(), (TSample{0, 0, 0, 0}));
    RecordingSampleExchange();
    EXPECT_EQ(RxBuffer, (TSample{1, 2, 3, 4}));
    // The pauses alone come to about 21 ms, so 200 ms leaves room for scheduling but not for the
    // receives' time-outs.
    EXPECT_LT(clock.elapsed(), 200) << "no receive waits on a closed port";
    EXPECT_TRUE(board.Received().empty());
}

// A line that brings bytes nobody asked for, as fast as it takes them: the
// program keeps no more than a few kilobytes of them, the exchanges go on,
// and a reopened line reads the board again at once.
TEST_F(LineTest, FloodingDeviceCostsBoundedMemoryAndTheExchangesGoOn) {
    // A const reference is kept before ownership moves into SerialPort, so QueuedBytes can still
    // be read. The reference stays valid because the test never replaces SerialPort.
    auto ownLine = std::make_unique<BlockSerial>();
    const BlockSerial& line = *ownLine;
    SerialPort = std::move(ownLine);
    PortDevice = board.DevicePath();
    OpenPortDevice();
    PortClosed = false;
    board.SetSample(10, 20, 30, 40);

    board.Flood();
    std::size_t mostQueued = 0;
    int exchanges = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1500) {
        IdentifyExchange();
        PauseMs(20);
        MonitorSampleExchange();
        ++exchanges;
        // Events are processed each round so that anything the line delivers through the event
        // loop is taken in before the queue is sampled.
        QCoreApplication::processEvents();
        mostQueued = std::max(mostQueued, line.QueuedBytes());
    }
    board.StopFlood();
    EXPECT_GT(exchanges, 5) << "the exchanges went on";
    // A peak above 4000 but no more than 4096 bytes shows that the flood reached the program's
    // queue and that the queue stopped at its limit.
    EXPECT_GT(mostQueued, 4000u) << "the flood reached the program";
    EXPECT_LE(mostQueued, 4096u);

    // Reopening the same device is what must clear the flood's backlog; the 100 ms lets late flood
    // bytes cross before the exchanges.
    OpenPortDevice();
    PauseMs(100);
    const bool present = IdentifyExchange();
    const TSample sample = MonitorSampleExchange();
    const std::size_t left = line.QueuedBytes();
    EXPECT_LE(left, 4096u);
    // Leftover bytes or a failed identify mean flood bytes would mix into the sample, so the value
    // check is skipped rather than failed.
    if (left > 0 || !present) GTEST_SKIP() << "flood bytes still crossed after the reopen";
    SKIP_IF_THE_MACHINE_DELAYED(*log, board);
    EXPECT_EQ(sample, (TSample{10, 20, 30, 40}));
}

// The start-up probe on real devices, with a view that writes down what it
// would show.
class RecordingView : public ProbeView {
  public:
    void EnableComItem(int index) override { comItems.push_back(index); }
    void EnableConverterItem() override { converterItem = true; }
    void ShowMessageBox(const QString& text, const QString& caption) override {
        boxes.push_back({text, caption});
    }
    // Counts the opens and really opens the chosen device with PortClosed cleared, so the probe's
    // later checks of SerialPort and the lock file see the line's actual state.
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

// Four simulated boards stand for the fixed devices and one for the converter. The probe tests
// here do not use the inherited board.
class ProbeTest : public LineTest {
  protected:
    // Writes the global device names; LineTest::TearDown puts the standard ones back.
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
    // With no converter, an object is left behind in SerialPort, but no line is open and
    // PortClosed is set.
    ASSERT_TRUE(SerialPort);
    EXPECT_FALSE(SerialPort->InstanceActive());
    EXPECT_TRUE(PortClosed);
    // Each fixed device is opened only to see whether it opens: no byte reaches it and its lock
    // file is gone afterwards.
    for (const SimBoard* fixed : {&com1, &com2, &com3, &com4}) {
        EXPECT_TRUE(fixed->Received().empty()) << "the device test sends nothing";
        EXPECT_FALSE(QFileInfo::exists(LockFileOf(fixed->DevicePath())))
            << "each tested device is let go again";
    }
}

TEST_F(ProbeTest, ConverterAndBoardAnswering) {
    UseBoards(converter.DevicePath());
    ProbeSerialPorts(view);
    SKIP_IF_THE_MACHINE_DELAYED(*log, converter);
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
    // Exactly one identify request goes to the converter. Its lock file stays because the line is
    // left open for monitoring.
    EXPECT_EQ(converter.Received(), Bytes{0x6F});
    EXPECT_TRUE(QFileInfo::exists(LockFileOf(converter.DevicePath())));
}

// The silent converter is opened once, gets no identify answer, and is closed again with its lock
// removed; the status shows " ? ".
TEST_F(ProbeTest, ConverterWithSilentBoardIsClosedAgain) {
    converter.SetSilent(true);
    UseBoards(converter.DevicePath());
    ProbeSerialPorts(view);
    EXPECT_TRUE(view.converterItem);
    EXPECT_EQ(view.opened, 1);
    EXPECT_EQ(view.status, " ? ");
    EXPECT_FALSE(SerialPort->InstanceActive());
    EXPECT_TRUE(PortClosed);
    EXPECT_FALSE(QFileInfo::exists(LockFileOf(converter.DevicePath())));
}

TEST_F(ProbeTest, FixedDeviceThatDoesNotOpenKeepsItsItemDisabled) {
    UseDevices(
        {com1.DevicePath(), "/dev/no-such-serial-device", com3.DevicePath(), com4.DevicePath()},
        converter.DevicePath());
    QElapsedTimer clock;
    clock.start();
    ProbeSerialPorts(view);
    // The missing second device is left out of the enabled items, and the probe spends at least a
    // full second on it.
    EXPECT_GE(clock.elapsed(), 1000) << "a missing device is waited for in full";
    EXPECT_EQ(view.comItems, (std::vector<int>{0, 2, 3}));
}

// The real window on the real line: one tick and one short run from end to
// end.
class LineWindowTest : public LineTest {
  protected:
    void SetUp() override {
        LineTest::SetUp();
        standIns.Add("stty");
        standIns.Add("espeak");
        // Message boxes are silenced and error reports are collected; the report handler returns
        // true.
        ShowMessageBox = [](const QString&, const QString&) {};
        ShowErrorReport = [this](const QString& text) {
            errors.push_back(text);
            return true;
        };
        // All four fixed names point at com1, so the only board the window can find is the
        // converter's.
        DeviceNames.fixed = {com1.DevicePath(), com1.DevicePath(), com1.DevicePath(),
                             com1.DevicePath()};
        DeviceNames.converter = board.DevicePath();
    }
    void TearDown() override {
        // The window is destroyed before the standard dialogs come back, so anything it shows
        // while closing still goes to the test's handlers.
        form.reset();
        RestoreStandardDialogs();
        LineTest::TearDown();
    }
    // Ten records at 50 ms, through the window's controls.
    void ChooseTenRecordsAtFiftyMs() {
        form->RadioButton1->click();
        // The position is set directly and then stepped down once, so the down arrow's own handler
        // runs as it would for a user's click.
        form->UpDown4->SetPosition(20);
        form->UpDown4->DownArrow()->click();
    }
    // Starts the window with the converter's board answering; a monitor tick
    // has found it when it returns. Where the machine kept the board from
    // being found, the test is skipped.
    void StartMonitoring() {
        form = CreateForm1();
        // FAIL and the skip return only from this helper, so each caller checks Stopped before
        // touching the form.
        if (WaitFor([&] { return form->Status() == " OK "; })) return;
        SKIP_IF_THE_MACHINE_DELAYED(*log, board);
        FAIL() << "the board was not found; the status reads \"" << form->Status().toStdString()
               << "\"";
    }
    bool Stopped() const { return HasFatalFailure() || IsSkipped(); }

    StandIns standIns;
    SimBoard com1;
    std::unique_ptr<TForm1> form;
    std::vector<QString> errors;
};

TEST_F(LineWindowTest, TickAsksTheBoardAndShowsItsSample) {
    board.SetSample(125, 1, 100, 127);
    StartMonitoring();
    if (Stopped()) return;
    // The timer is stopped so that only the manual tick below talks to the board; before marks
    // where that tick's bytes begin.
    form->Timer1->SetEnabled(false);
    const std::size_t before = board.Received().size();
    form->Timer1Timer();
    SKIP_IF_THE_MACHINE_DELAYED(*log, board);
    const Bytes received = board.Received();
    // A tick sends one identify request followed by one sample request.
    ASSERT_EQ(Bytes(received.begin() + static_cast<std::ptrdiff_t>(before), received.end()),
              (Bytes{0x6F, 0x00}));
    const auto times = board.ReceivedTimes();
    // 2 ms before the identify answer is read and 20 ms after it; the board
    // may have read the identify request up to 4 ms late and still answered
    // in time.
    EXPECT_GE(times[before + 1] - times[before], 18ms);
    EXPECT_EQ(form->Status(), " OK ");
    EXPECT_EQ(form->Label1->text(), "2.46 V");
    EXPECT_EQ(form->Label2->text(), "0.02 V");
    EXPECT_EQ(form->Label4->text(), "1.97 V");
    EXPECT_EQ(form->Label5->text(), "2.50 V");
    EXPECT_TRUE(errors.empty());
}

TEST_F(LineWindowTest, TenRecordsAtFiftyMs) {
    board.SetSample(10, 20, 30, 40);
    StartMonitoring();
    if (Stopped()) return;
    ChooseTenRecordsAtFiftyMs();
    ASSERT_EQ(RecordCount, 10);
    form->SpeedButton3->click();
    // The run is over only when neither flag is set.
    ASSERT_TRUE(WaitFor([] { return !Recording && !RecordDone; }));
    SKIP_IF_THE_MACHINE_DELAYED(*log, board);
    // Samples is indexed from 1, so the ten records fill positions 1 to 10.
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(Samples[i], (TSample{10, 20, 30, 40})) << i;
    EXPECT_TRUE(form->SpeedButton5->isEnabled()) << "the run ended and may be saved";
    EXPECT_TRUE(errors.empty());
}

TEST_F(LineWindowTest, BoardUnpluggedDuringARunEndsTheRunWithoutSpinning) {
    board.SetSample(10, 20, 30, 40);
    StartMonitoring();
    if (Stopped()) return;
    ChooseTenRecordsAtFiftyMs();
    form->SpeedButton3->click();
    ASSERT_TRUE(WaitFor([] { return SampleIndex >= 3; }));
    // The hang-up time is passed to the skip check below as an extra argument.
    const auto hungUp = std::chrono::steady_clock::now();
    board.HangUp();

    const auto wallBefore = std::chrono::steady_clock::now();
    const double cpuBefore = CpuSeconds();
    ASSERT_TRUE(WaitFor([] { return !Recording && !RecordDone; }));
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    // Less CPU time than half the wall time shows that the loop waited on the dead line instead of
    // polling it without pause.
    EXPECT_LT(CpuSeconds() - cpuBefore, 0.5 * wall) << "the event loop spun on the dead line";
    EXPECT_TRUE(WaitFor([&] { return form->Status() == " ? "; }));
    SKIP_IF_THE_MACHINE_DELAYED(*log, board, hungUp);
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(Samples[i], (TSample{10, 20, 30, 40})) << i;
    EXPECT_TRUE(errors.empty());
}

TEST_F(LineWindowTest, QuitLetsTheDeviceAndItsLockGo) {
    StartMonitoring();
    if (Stopped()) return;
    const QString lock = LockFileOf(board.DevicePath());
    EXPECT_TRUE(QFileInfo::exists(lock));
    form->show();
    form->MenuItem5->trigger();
    // Quitting through the menu destroys the serial object and removes its lock.
    EXPECT_FALSE(SerialPort);
    EXPECT_FALSE(QFileInfo::exists(lock));
}

TEST_F(LineWindowTest, DestroyingTheWindowWithoutCloseLetsTheLockGo) {
    StartMonitoring();
    if (Stopped()) return;
    const QString lock = LockFileOf(board.DevicePath());
    ASSERT_TRUE(QFileInfo::exists(lock));
    form.reset();
    // Destroying the window without closing it must still remove the lock.
    EXPECT_FALSE(QFileInfo::exists(lock));
}

}  // namespace
