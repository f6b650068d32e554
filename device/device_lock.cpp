/*
 * Decides whether another program holds a serial device by reading its lock file in /var/lock. It
 * takes the owner's process id from the first line and checks whether that process still runs. A
 * lock left by an ended process is deleted.
 */
#include "device/device_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <climits>

namespace {

// Larger than any lock either form writes; the rest is never looked at.
constexpr int kLockReadLimit = 512;

// Signal 0 only tests the process: a refusal for permission still means it exists, so only ESRCH
// counts as ended.
bool ProcessHasEnded(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

struct LockContents {
    bool exists = false;
    bool readable = false;
    QByteArray bytes;
};

LockContents ReadLock(const QByteArray& path) {
    // Non-blocking, so that a pipe of that name cannot stall the window.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // Only a missing file or directory means there is no lock; any other failure to open counts as
    // a lock that cannot be read.
    if (fd < 0) return {errno != ENOENT && errno != ENOTDIR, false, {}};
    LockContents lock{true, false, {}};
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        char buffer[kLockReadLimit];
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count >= 0) lock = {true, true, QByteArray(buffer, static_cast<int>(count))};
    }
    ::close(fd);
    return lock;
}

}  // namespace

QString LockFilePath(const QString& device) {
    QString name = device;
    if (name.startsWith(QStringLiteral("/dev/"))) name.remove(0, 5);
    name.replace(QChar('/'), QChar('_'));
    return QStringLiteral("/var/lock/LCK..") + name;
}

std::optional<pid_t> LockOwner(const QByteArray& contents) {
    const qsizetype lineEnd = contents.indexOf('\n');
    const QByteArray line = (lineEnd < 0 ? contents : contents.left(lineEnd)).trimmed();
    // A blank-padded "      1234" gives 1234, while an empty line, as while the lock is being
    // written, gives none.
    if (line.isEmpty() || line.size() > 10) return std::nullopt;
    long long pid = 0;
    for (const char digit : line) {
        if (digit < '0' || digit > '9') return std::nullopt;
        pid = pid * 10 + (digit - '0');
    }
    if (pid <= 0 || pid > INT_MAX) return std::nullopt;
    return static_cast<pid_t>(pid);
}

bool DeviceHeldByOther(const QString& device) {
    const QByteArray path = QFile::encodeName(LockFilePath(device));
    const LockContents lock = ReadLock(path);
    if (!lock.exists) return false;
    if (!lock.readable) return true;
    const std::optional<pid_t> owner = LockOwner(lock.bytes);
    // An unknown form or a living owner counts as held. Otherwise the stale lock is removed, and
    // the device is free unless the removal failed for a reason other than the file being gone
    // already.
    if (!owner || !ProcessHasEnded(*owner)) return true;
    // Its program has ended without removing it.
    return ::unlink(path.constData()) != 0 && errno != ENOENT;
}
