#pragma once

#include <QSaveFile>
#include <QString>
#include <optional>
#include <stdexcept>
#include <string_view>

// A file operation that failed; what() is the system's words for the cause,
// such as "Permission denied" or "No space left on device".
class FileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A text file that replaces the file of its name whole or not at all: it is
// written beside it and takes its place only on Commit. A failure throws a
// FileError and leaves the old file as it was and nothing of the new one.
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

    QSaveFile file_;
};

// The first line of a text file, which ends at a line feed, a carriage
// return or both; the empty text for an empty file; nothing when the file
// cannot be opened for reading.
std::optional<QString> ReadFirstLine(const QString& path);

// A number in fixed point with five decimals and "." whatever the locale:
// 0.01968, 0.02000, 1.00000.
QString FiveDecimalText(double value);
