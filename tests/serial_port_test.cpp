/*
 * Tests BlockSerial against a SimBoard, a pseudo-terminal whose far end is played by a thread,
 * covering how the port opens and locks, how its waits time out, how it queues received bytes and
 * how it acts once the device vanishes. Before any short receive, Delivered waits until the
 * board's bytes have reached the program's side, so a 2 ms timeout tests the port and not the
 * hand-over. CPU-time bounds check that a dead line does not keep the event loop busy.
 */
#include "device/serial_port.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLockFile>
#include <QTimer>
#include <chrono>
#include <thread>

#include "tests/cpu_time.h"
#include "tests/sim_board.h"

using namespace std::chrono_literals;

namespace {

// Drops the first five characters, for /dev/, and turns the remaining slashes into underscores, so
// /dev/pts/3 becomes /var/lock/LCK..pts_3.
QString LockFileOf(const QString& device) {
    QString name = device;
    name.remove(0, QStringLiteral("/dev/").size());
    name.replace('/', '_');
    return "/var/lock/LCK.." + name;
}

class SerialPortTest : public ::testing::Test {
  protected:
    void OpenConfigured() {
        serial.Connect(board.DevicePath());
        serial.Config(19200, 8, BlockSerial::Parity::None, 1, false, false);
    }
    // Lets bytes the board sent cross the line before the next receive.
    void Delivered(std::size_t count) {
        // Counts unread bytes on the program's side of the line, not bytes the port has read, and
        // fails after one second.
        ASSERT_TRUE(board.WaitForDelivered(count, 1s)) << count << " bytes did not cross the line";
    }

    SimBoard board;
    // Declared after board, so it is destroyed first and never outlives its pseudo-terminal.
    BlockSerial serial;
};

TEST_F(SerialPortTest, ConnectOpensAndCloseLetsGo) {
    EXPECT_FALSE(serial.InstanceActive());
    OpenConfigured();
    EXPECT_TRUE(serial.InstanceActive());
    EXPECT_TRUE(QFileInfo::exists(LockFileOf(board.DevicePath())));
    serial.CloseSocket();
    EXPECT_FALSE(serial.InstanceActive());
    EXPECT_FALSE(QFileInfo::exists(LockFileOf(board.DevicePath())));
    serial.CloseSocket();  // harmless when closed
    EXPECT_FALSE(serial.InstanceActive());
}

TEST_F(SerialPortTest, ConnectWhileOpenIsRefusedAndKeepsTheConnection) {
    OpenConfigured();
    SimBoard other;
    // A second Connect while open must neither switch lines nor lock the other device; the byte
    // sent next reaches only the first board.
    serial.Connect(other.DevicePath());
    serial.SendByte(0x6F);
    EXPECT_TRUE(board.WaitForReceived(1, 500ms));
    EXPECT_TRUE(other.Received().empty());
    EXPECT_FALSE(QFileInfo::exists(LockFileOf(other.DevicePath())));
}

TEST_F(SerialPortTest, DeviceThatDoesNotOpenLeavesObjectClosed) {
    serial.Connect("/dev/no-such-serial-device");
    EXPECT_FALSE(serial.InstanceActive());
    // A closed object returns 0 and leaves all four buffer bytes as they were.
    EXPECT_EQ(serial.RecvByte(2), 0);
    std::uint8_t buffer[4] = {9, 9, 9, 9};
    EXPECT_EQ(serial.RecvBufferEx(buffer, 4, 18), 0);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 4),
              (std::vector<std::uint8_t>{9, 9, 9, 9}));
    serial.SendByte(0x6F);  // nothing to send to, nothing happens
}

TEST_F(SerialPortTest, DeviceWithALockFileCountsAsAbsent) {
    // A held lock file makes Connect treat the device as taken; after release the same call opens
    // it.
    QLockFile lock(LockFileOf(board.DevicePath()));
    ASSERT_TRUE(lock.tryLock());
    OpenConfigured();
    EXPECT_FALSE(serial.InstanceActive());
    lock.unlock();
    OpenConfigured();
    EXPECT_TRUE(serial.InstanceActive());
}

TEST_F(SerialPortTest, CanWriteAnswersAtOnceWhenOpenAndWaitsOutTheTimeOutWhenClosed) {
    QElapsedTimer clock;
    clock.start();
    // When closed, CanWrite returns false only after the whole timeout; when open, it returns true
    // even with a timeout of 0.
    EXPECT_FALSE(serial.CanWrite(150));
    EXPECT_GE(clock.elapsed(), 150);
    EXPECT_FALSE(serial.CanWrite(0));

    OpenConfigured();
    EXPECT_TRUE(serial.CanWrite(0));
    EXPECT_TRUE(serial.CanWrite(1000));
}

TEST_F(SerialPortTest, SentByteLeavesAtOnce) {
    OpenConfigured();
    serial.SendByte(0x6F);
    // No event loop runs here: the byte must not wait for one.
    EXPECT_TRUE(board.WaitForReceived(1, 500ms));
    EXPECT_EQ(board.Received(), (std::vector<std::uint8_t>{0x6F}));
}

TEST_F(SerialPortTest, ReceiveOneByteQueuesTheRest) {
    OpenConfigured();
    board.SendUnasked({1, 2, 3});
    ASSERT_NO_FATAL_FAILURE(Delivered(3));
    // One receive takes 1 and keeps 2 and 3 queued; 4 queues behind them, and after all four an
    // empty wait returns 0.
    EXPECT_EQ(serial.RecvByte(2), 1);
    board.SendUnasked({4});
    ASSERT_NO_FATAL_FAILURE(Delivered(1));
    EXPECT_EQ(serial.RecvByte(2), 2);
    EXPECT_EQ(serial.RecvByte(2), 3);
    EXPECT_EQ(serial.RecvByte(2), 4);
    EXPECT_EQ(serial.RecvByte(2), 0);
}

TEST_F(SerialPortTest, QueuedByteIsTakenWithoutWaiting) {
    OpenConfigured();
    board.SendUnasked({7, 8});
    ASSERT_NO_FATAL_FAILURE(Delivered(2));
    EXPECT_EQ(serial.RecvByte(2), 7);
    QElapsedTimer clock;
    clock.start();
    // 8 is already queued, so the call must return well before its 500 ms timeout.
    EXPECT_EQ(serial.RecvByte(500), 8);
    EXPECT_LT(clock.elapsed(), 250);
}

TEST_F(SerialPortTest, ReceiveWaitsForTheFirstByteWithinTheTimeOut) {
    OpenConfigured();
    std::thread late([this] {
        std::this_thread::sleep_for(30ms);
        board.SendUnasked({42});
    });
    EXPECT_EQ(serial.RecvByte(2000), 42);
    late.join();
}

TEST_F(SerialPortTest, BlockReceiveLeavesUnfilledPositionsAndKeepsSurplusQueued) {
    OpenConfigured();
    std::uint8_t buffer[4] = {11, 12, 13, 14};
    board.SendUnasked({1, 2});
    ASSERT_NO_FATAL_FAILURE(Delivered(2));
    // RecvBufferEx returns how many bytes it filled: with only two available it returns 2 and
    // leaves positions 2 and 3 as they were.
    EXPECT_EQ(serial.RecvBufferEx(buffer, 4, 18), 2);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 4),
              (std::vector<std::uint8_t>{1, 2, 13, 14}));

    board.SendUnasked({5, 6, 7, 8, 9});
    ASSERT_NO_FATAL_FAILURE(Delivered(5));
    // Five bytes for a four-byte buffer: four fill it, and 9 stays queued for RecvByte.
    EXPECT_EQ(serial.RecvBufferEx(buffer, 4, 18), 4);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 4),
              (std::vector<std::uint8_t>{5, 6, 7, 8}));
    EXPECT_EQ(serial.RecvByte(2), 9);
}

TEST_F(SerialPortTest, BlockReceiveCollectsBytesArrivingInPieces) {
    OpenConfigured();
    // Three pieces about 8 ms apart must all be gathered within the 100 ms timeout, not just the
    // first.
    std::thread pieces([this] {
        board.SendUnasked({1});
        std::this_thread::sleep_for(8ms);
        board.SendUnasked({2, 3});
        std::this_thread::sleep_for(8ms);
        board.SendUnasked({4});
    });
    std::uint8_t buffer[4] = {};
    EXPECT_EQ(serial.RecvBufferEx(buffer, 4, 100), 4);
    pieces.join();
    EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 4),
              (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

TEST_F(SerialPortTest, CloseAndReopenEmptyTheQueue) {
    OpenConfigured();
    board.SendUnasked({1, 2, 3});
    ASSERT_NO_FATAL_FAILURE(Delivered(3));
    EXPECT_EQ(serial.RecvByte(2), 1);
    // Closing discards the queued 2 and 3, and later the delivered 4 and 5, so each receive after
    // a close finds nothing.
    serial.CloseSocket();
    OpenConfigured();
    EXPECT_EQ(serial.RecvByte(2), 0);

    board.SendUnasked({4, 5});
    ASSERT_NO_FATAL_FAILURE(Delivered(2));
    serial.CloseSocket();
    EXPECT_EQ(serial.RecvByte(2), 0);
}

TEST_F(SerialPortTest, BytesThatCameDuringTheEventLoopStayQueued) {
    OpenConfigured();
    board.SendUnasked({21, 22});
    ASSERT_NO_FATAL_FAILURE(Delivered(2));
    // The event loop may move delivered bytes into the port's queue; they must still come out in
    // order.
    QCoreApplication::processEvents();
    EXPECT_EQ(serial.RecvByte(2), 21);
    EXPECT_EQ(serial.RecvByte(2), 22);
}

// Runs the event loop idle for a while, as between two ticks.
void RunEventLoopFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST_F(SerialPortTest, VanishedDeviceNeitherSpinsNorAnswers) {
    OpenConfigured();
    board.HangUp();
    // The event loop sees the hang-up first, as it does between two ticks.
    const double cpuBefore = CpuSeconds();
    // Less than 0.2 s of CPU over 400 ms of idle loop shows that the hang-up left nothing waking
    // the loop repeatedly.
    RunEventLoopFor(400);
    const double cpuUsed = CpuSeconds() - cpuBefore;
    EXPECT_LT(cpuUsed, 0.2) << "the event loop kept running on a dead device";

    // The object stays open after the device vanishes: sends do nothing and receives return 0 with
    // the buffer untouched until CloseSocket.
    EXPECT_TRUE(serial.InstanceActive());
    serial.SendByte(0x6F);
    EXPECT_EQ(serial.RecvByte(2), 0);
    std::uint8_t buffer[4] = {1, 2, 3, 4};
    EXPECT_EQ(serial.RecvBufferEx(buffer, 4, 18), 0);
    EXPECT_EQ(buffer[0], 1);
    serial.CloseSocket();
    EXPECT_FALSE(serial.InstanceActive());
}

TEST_F(SerialPortTest, VanishedDeviceFoundDuringAReceive) {
    OpenConfigured();
    board.HangUp();
    // Here a receive meets the hang-up before the event loop does, and idling the loop afterwards
    // must still stay under 0.15 s of CPU.
    EXPECT_EQ(serial.RecvByte(2), 0);
    EXPECT_EQ(serial.RecvByte(2), 0);
    const double cpuBefore = CpuSeconds();
    RunEventLoopFor(300);
    EXPECT_LT(CpuSeconds() - cpuBefore, 0.15);
    EXPECT_TRUE(serial.InstanceActive());
}

}  // namespace
