#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <chrono>
#include <cstdio>
#include <future>
#include <optional>

#include "device/device_lock.h"
#include "device/serial_port.h"
#include "tests/sim_board.h"

using namespace std::chrono_literals;

namespace {

// Where other serial programs look for the lock of a device: /var/lock,
// "LCK.." and the device's name below /dev, slashes as "_".
QString LockPathOf(const QString& device) {
    QString name = device.mid(QStringLiteral("/dev/").size());
    name.replace('/', '_');
    return "/var/lock/LCK.." + name;
}

// The id of a process that has ended and been reaped.
pid_t EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// The way HDB and UUCP programs (minicom, cu, ...) write their lock.
QByteArray HdbLock(pid_t pid) { return QByteArray::number(pid).rightJustified(10, ' ') + '\n'; }

// The way Qt's lock file writes it, here for another program's process.
QByteArray QtLock(pid_t pid) {
    return QByteArray::number(pid) + "\nminicom\n" + QSysInfo::machineHostName().toUtf8() + "\n";
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

class LockFileTest : public ::testing::Test {
  protected:
    void TearDown() override {
        serial.CloseSocket();
        QFile::remove(lockPath);
    }
    // A lock that has been there an hour, as for a program that has been
    // talking on the line for a while.
    void PlaceLock(const QByteArray& contents) {
        QFile file(lockPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(contents), contents.size());
        file.close();
        timeval hourAgo[2]{};
        ::gettimeofday(&hourAgo[0], nullptr);
        hourAgo[0].tv_sec -= 3600;
        hourAgo[1] = hourAgo[0];
        ASSERT_EQ(::utimes(QFile::encodeName(lockPath).constData(), hourAgo), 0);
    }
    void Open() {
        serial.Connect(board.DevicePath());
        serial.Config(19200, 8, BlockSerial::Parity::None, 1, false, false);
    }
    // Whether the board gets what the host sends.
    bool BoardReached() {
        board.ClearReceived();
        serial.SendByte(0x6F);
        return board.WaitForReceived(1, 2s);
    }

    SimBoard board;
    const QString lockPath = LockPathOf(board.DevicePath());
    BlockSerial serial;
};

struct HeldLock {
    const char* name;
    QByteArray (*contents)();
};

void PrintTo(const HeldLock& lock, std::ostream* out) { *out << lock.name; }

class HeldLockTest : public LockFileTest, public ::testing::WithParamInterface<HeldLock> {};

TEST_P(HeldLockTest, RefusesTheOpenAndLeavesTheLockAsItWas) {
    const QByteArray contents = GetParam().contents();
    PlaceLock(contents);
    const QDateTime placed = QFileInfo(lockPath).lastModified();
    Open();
    EXPECT_FALSE(serial.InstanceActive());
    EXPECT_EQ(ReadAll(lockPath), contents);
    EXPECT_EQ(QFileInfo(lockPath).lastModified(), placed) << "the lock was written to";
}

// A live process's lock in either form, and locks whose owner cannot be
// told: a program may be just writing its lock, or write one in a form not
// known here; talking on its line would garble both programs' data.
INSTANTIATE_TEST_SUITE_P(
    Locks, HeldLockTest,
    ::testing::Values(HeldLock{"hdbLive", [] { return HdbLock(::getpid()); }},
                      HeldLock{"qtLive", [] { return QtLock(::getpid()); }},
                      HeldLock{"hdbParentLive", [] { return HdbLock(::getppid()); }},
                      HeldLock{"empty", [] { return QByteArray(); }},
                      HeldLock{"text", [] { return QByteArray("in use\n"); }},
                      HeldLock{"binaryPid", [] { return QByteArray("\x01\x00\x00\x00", 4); }},
                      HeldLock{"pidZero", [] { return QByteArray("         0\n"); }},
                      HeldLock{"negativePid", [] { return QByteArray("        -1\n"); }}),
    [](const ::testing::TestParamInfo<HeldLock>& info) { return std::string(info.param.name); });

struct EndedLock {
    const char* name;
    QByteArray (*contents)(pid_t);
};

void PrintTo(const EndedLock& lock, std::ostream* out) { *out << lock.name; }

class EndedLockTest : public LockFileTest, public ::testing::WithParamInterface<EndedLock> {};

TEST_P(EndedLockTest, IsTakenOverAndOurOwnLockReplacesIt) {
    PlaceLock(GetParam().contents(EndedProcess()));
    Open();
    ASSERT_TRUE(serial.InstanceActive());
    EXPECT_TRUE(BoardReached());
    // Read the way HDB programs read a lock: a decimal number first.
    int owner = 0;
    EXPECT_EQ(std::sscanf(ReadAll(lockPath).constData(), "%d", &owner), 1);
    EXPECT_EQ(owner, ::getpid());
    serial.CloseSocket();
    EXPECT_FALSE(QFileInfo::exists(lockPath));
}

INSTANTIATE_TEST_SUITE_P(Forms, EndedLockTest,
                         ::testing::Values(EndedLock{"hdb", &HdbLock}, EndedLock{"qt", &QtLock}),
                         [](const ::testing::TestParamInfo<EndedLock>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(LockFileTest, OwnLockIsReadableByOthersAndGoesOnClose) {
    Open();
    ASSERT_TRUE(serial.InstanceActive());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(lockPath).constData(), &info), 0);
    EXPECT_TRUE(info.st_mode & S_IROTH);
    int owner = 0;
    EXPECT_EQ(std::sscanf(ReadAll(lockPath).constData(), "%d", &owner), 1);
    EXPECT_EQ(owner, ::getpid());

    // Another program (here a second serial object) now finds it held.
    BlockSerial other;
    other.Connect(board.DevicePath());
    EXPECT_FALSE(other.InstanceActive());

    serial.CloseSocket();
    EXPECT_FALSE(QFileInfo::exists(lockPath));
    other.Connect(board.DevicePath());
    EXPECT_TRUE(other.InstanceActive());
    other.CloseSocket();
}

TEST_F(LockFileTest, PipeInPlaceOfTheLockNeitherOpensNorHangs) {
    const QByteArray path = QFile::encodeName(lockPath);
    ASSERT_EQ(::mkfifo(path.constData(), 0644), 0);
    // Should the open wait for a writer to the pipe, give it one after a
    // while, so that the test fails instead of hanging.
    std::promise<void> opened;
    std::thread rescue([&path, done = opened.get_future()] {
        if (done.wait_for(5s) == std::future_status::ready) return;
        const int writer = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
    });
    QElapsedTimer clock;
    clock.start();
    Open();
    opened.set_value();
    rescue.join();
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(serial.InstanceActive());
    EXPECT_TRUE(QFileInfo(lockPath).exists());
}

struct OwnerCase {
    const char* name;
    QByteArray contents;
    std::optional<pid_t> owner;
};

void PrintTo(const OwnerCase& contents, std::ostream* out) { *out << contents.name; }

class LockOwnerTest : public ::testing::TestWithParam<OwnerCase> {};

TEST_P(LockOwnerTest, ReadsTheProcessIdOfEitherForm) {
    EXPECT_EQ(LockOwner(GetParam().contents), GetParam().owner);
}

INSTANTIATE_TEST_SUITE_P(
    Contents, LockOwnerTest,
    ::testing::Values(OwnerCase{"hdb", "      1234\n", 1234},
                      OwnerCase{"hdbWithoutLineFeed", "      1234", 1234},
                      OwnerCase{"hdbTenDigits", "2147483647\n", 2147483647},
                      OwnerCase{"qt", "987\nvelmora\nbench\nabc\ndef\n", 987},
                      OwnerCase{"carriageReturn", "  42\r\n", 42},
                      OwnerCase{"empty", "", std::nullopt},
                      OwnerCase{"blankLine", "          \n", std::nullopt},
                      OwnerCase{"zero", "         0\n", std::nullopt},
                      OwnerCase{"negative", "       -12\n", std::nullopt},
                      OwnerCase{"plusSign", "+12\n", std::nullopt},
                      OwnerCase{"tooLarge", "2147483648\n", std::nullopt},
                      OwnerCase{"manyDigits", "123456789012345678901\n", std::nullopt},
                      OwnerCase{"digitsThenText", "12ab\n", std::nullopt},
                      OwnerCase{"secondLineOnly", "\n1234\n", std::nullopt},
                      OwnerCase{"binary", QByteArray("\xd2\x04\x00\x00", 4), std::nullopt}),
    [](const ::testing::TestParamInfo<OwnerCase>& info) { return std::string(info.param.name); });

}  // namespace
