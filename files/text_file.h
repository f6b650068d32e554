#pragma once

#include <signal.h>

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>

// A file operation that failed; what() is the system's words for the cause,
// such as "Permission denied" or "No space left on device".
class FileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// While the object lives, a write into a pipe whose reader has gone fails
// with "Broken pipe" on the calling thread instead of ending the program.
class BrokenPipeAsError {
  public:
    BrokenPipeAsError();
    ~BrokenPipeAsError();
    BrokenPipeAsError(const BrokenPipeAsError&) = delete;
    BrokenPipeAsError& operator=(const BrokenPipeAsError&) = delete;

  private:
    sigset_t saved_{};
};

// A text file written under the name it is given.
//
// A regular file, or a new one, replaces the old file of that name whole or
// not at all: it is written beside it and takes its place only on Commit, and
// a failure throws a FileError and leaves the old file as it was and nothing
// of the new one. Where nothing new may be made in the folder, an existing
// file that may be written is written over in place; a failure then leaves
// what reached it.
//
// A pipe or a device is opened and written into as it is, so that its reader
// gets the text and the name stays what it was.
class TextFileWriter {
  public:
    explicit TextFileWriter(const QString& path);
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    void Write(std::string_view bytes);
    // Hands what is buffered to the system, so that a full disk shows here.
    void Flush();
    void Commit();

  private:
    // The reason of a failed write is the system's; a failed open or commit
    // may have one of Qt's own.
    enum class Failed { Write, Other };
    [[noreturn]] void Fail(Failed what, int savedErrno);
    // The file that takes the old one's place; none for a pipe or device.
    QSaveFile* Replacement() const { return qobject_cast<QSaveFile*>(file_.get()); }

    // Declared before the file, so that it outlasts its last write.
    std::optional<BrokenPipeAsError> pipeGuard_;
    std::unique_ptr<QFileDevice> file_;
};

// The first line of a text file, which ends at a line feed, a carriage
// return or both; the empty text for an empty file; nothing when the file
// cannot be opened for reading.
std::optional<QString> ReadFirstLine(const QString& path);

// A number in fixed point with five decimals and "." whatever the locale:
// 0.01968, 0.02000, 1.00000.
QString FiveDecimalText(double value);
