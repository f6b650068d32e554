#pragma once

#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <csignal>
#include <ostream>

// Ways to make file operations fail for the test that needs it, also when the
// tests run as root, whom file permissions do not stop.

// The calling thread reaches files as the unprivileged user "nobody" while
// the object lives. Unlike setuid, this can be undone and leaves the other
// threads alone. Without root it changes nothing: permissions stop the
// caller as they are.
class ActAsNobody {
  public:
    ActAsNobody() : active_(::geteuid() == 0) {
        if (active_) {
            ::setfsgid(kNobody);
            ::setfsuid(kNobody);
        }
    }
    ~ActAsNobody() {
        if (active_) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
    }
    ActAsNobody(const ActAsNobody&) = delete;
    ActAsNobody& operator=(const ActAsNobody&) = delete;

  private:
    static constexpr unsigned kNobody = 65534;
    bool active_;
};

// A folder whose contents may be read but not changed.
inline void MakeReadOnlyFolder(const QString& path) {
    QDir().mkpath(path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

// Makes a temporary folder and its parents readable by everyone, so that
// only the folder's own permissions decide.
inline void OpenToEveryone(const QTemporaryDir& folder) {
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                             QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                             QFile::ExeOther);
}

// A small file system of its own, to be filled up. Only root may mount one,
// and not everywhere; Mounted() tells.
class SmallTmpfs {
  public:
    explicit SmallTmpfs(int kilobytes) {
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
        mounted_ = folder_.isValid() && ::mount("tmpfs", folder_.path().toLocal8Bit().constData(),
                                                "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallTmpfs() {
        if (mounted_) ::umount2(folder_.path().toLocal8Bit().constData(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool Mounted() const { return mounted_; }
    QString Path() const { return folder_.path(); }
    QString FilePath(const QString& name) const { return folder_.filePath(name); }

    // Takes all the free space but for the given number of bytes.
    void FillLeaving(qint64 bytes) {
        QFile filler(folder_.filePath("filler"));
        filler.open(QIODevice::WriteOnly);
        const QByteArray block(1024, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
        if (bytes > 0) filler.resize(filler.size() - bytes);
    }

  private:
    QTemporaryDir folder_;
    bool mounted_ = false;
};

// What the current test did when run again in a child process.
enum class ChildOutcome { Passed, Skipped, Failed, Impossible };

// An ordinary user may not mount a file system, but the root of a user and
// mount namespace of its own may. Runs the current test again in a child
// that is such a root (through util-linux's unshare), and tells how it went;
// the child's output goes to out.
inline ChildOutcome RunAgainAsRootOfOwnNamespace(QString& out) {
    const QStringList namespaces{"--user", "--map-root-user", "--mount"};
    QProcess probe;
    probe.start("unshare", namespaces + QStringList{"true"});
    if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0)
        return ChildOutcome::Impossible;

    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(
        "unshare",
        namespaces +
            QStringList{
                QCoreApplication::applicationFilePath(),
                QString("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
    const bool ended = child.waitForFinished(120000);
    out = QString::fromLocal8Bit(child.readAll());
    if (!ended || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return ChildOutcome::Failed;
    return out.contains("[  SKIPPED ]") ? ChildOutcome::Skipped : ChildOutcome::Passed;
}

// A test that needs to mount a small file system of its own: as root it goes
// on, for an ordinary user it runs again as the root of a namespace of its
// own and ends with that run's outcome.
#define GO_ON_AS_ROOT_OF_OWN_NAMESPACE()                                                         \
    if (::geteuid() != 0) {                                                                      \
        QString childOutput;                                                                     \
        switch (RunAgainAsRootOfOwnNamespace(childOutput)) {                                     \
            case ChildOutcome::Passed:                                                           \
                return;                                                                          \
            case ChildOutcome::Skipped:                                                          \
                GTEST_SKIP() << childOutput.toStdString();                                       \
            case ChildOutcome::Failed:                                                           \
                FAIL() << "run again in a namespace of its own:\n" << childOutput.toStdString(); \
            case ChildOutcome::Impossible:                                                       \
                GTEST_SKIP() << "only root may mount a file system here, and no user "           \
                                "namespace may be made";                                         \
        }                                                                                        \
    }

// No file the process writes may grow beyond the given size while the object
// lives: a write past it stops short, as on a full disk, with the system's
// "File too large".
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, savedSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    void (*savedSignal_)(int) = SIG_DFL;
};

// Runs the test in a folder of its own as the working directory, and goes
// back to the old one afterwards.
class WorkingDirectory {
  public:
    explicit WorkingDirectory(const QString& path) : saved_(QDir::currentPath()) {
        QDir::setCurrent(path);
    }
    ~WorkingDirectory() { QDir::setCurrent(saved_); }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

  private:
    QString saved_;
};

inline QByteArray ReadWhole(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "(unreadable)";
    return file.readAll();
}

inline void WriteWhole(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

// File contents in test failure messages, as text with its line ends shown.
inline void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << '"' << QByteArray(bytes).replace('\r', "\\r").replace('\n', "\\n").toStdString() << '"'
         << " (" << bytes.size() << " bytes)";
}
