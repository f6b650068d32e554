#include "files/text_file.h"

#include <pthread.h>

#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

sigset_t PipeSignal() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    return set;
}

// QSaveFile asks whether an existing file may be written with the rights of
// the real user, not those the thread writes with, and answers in words of
// its own. Opening the file for writing, without cutting it short, asks the
// system as the writer will write.
void RefuseUnwritable(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly))
        throw FileError(file.errorString().toStdString());
}

}  // namespace

BrokenPipeAsError::BrokenPipeAsError() {
    const sigset_t pipe = PipeSignal();
    pthread_sigmask(SIG_BLOCK, &pipe, &saved_);
}

BrokenPipeAsError::~BrokenPipeAsError() {
    if (sigismember(&saved_, SIGPIPE) == 1) return;
    // A write that found no reader left the signal pending on this thread;
    // it is taken before the mask would let it end the program.
    const sigset_t pipe = PipeSignal();
    const timespec noWait{};
    while (sigtimedwait(&pipe, nullptr, &noWait) == SIGPIPE) {
    }
    pthread_sigmask(SIG_UNBLOCK, &pipe, nullptr);
}

TextFileWriter::TextFileWriter(const QString& path) {
    const QFileInfo target(path);
    if (target.exists() && !target.isFile() && !target.isDir()) {
        // A file put in the place of a pipe or a device would never reach
        // its reader.
        pipeGuard_.emplace();
        file_ = std::make_unique<QFile>(path);
    } else {
        if (target.isFile()) RefuseUnwritable(path);
        auto replacement = std::make_unique<QSaveFile>(path);
        // A shared folder, or a working directory kept closed around a
        // writable file, lets the file be written but no new one be made.
        replacement->setDirectWriteFallback(true);
        file_ = std::move(replacement);
    }
    errno = 0;
    if (!file_->open(QIODevice::WriteOnly)) Fail(Failed::Other, errno);
}

void TextFileWriter::Write(std::string_view bytes) {
    errno = 0;
    const qint64 written = file_->write(bytes.data(), static_cast<qint64>(bytes.size()));
    if (written != static_cast<qint64>(bytes.size())) Fail(Failed::Write, errno);
}

void TextFileWriter::Flush() {
    errno = 0;
    if (!file_->flush()) Fail(Failed::Write, errno);
}

void TextFileWriter::Commit() {
    // QSaveFile lets a failed last flush pass as a good commit, so the
    // buffer is flushed and checked first.
    Flush();
    errno = 0;
    if (QSaveFile* const replacement = Replacement()) {
        if (!replacement->commit()) Fail(Failed::Other, errno);
    } else {
        file_->close();
        if (file_->error() != QFileDevice::NoError) Fail(Failed::Other, errno);
    }
    pipeGuard_.reset();
}

void TextFileWriter::Fail(Failed what, int savedErrno) {
    QString text;
    if (what == Failed::Write) {
        // Qt gives a write that stopped short no reason ("Unknown error");
        // the system's is still in errno, and short of that the space ran out.
        text = QString::fromLocal8Bit(std::strerror(savedErrno != 0 ? savedErrno : ENOSPC));
    } else if (file_->error() == QFileDevice::NoError && savedErrno != 0) {
        text = QString::fromLocal8Bit(std::strerror(savedErrno));
    } else {
        text = file_->errorString();
    }
    if (QSaveFile* const replacement = Replacement()) {
        replacement->cancelWriting();
        // With writing cancelled, this drops the new file; written in place,
        // the file keeps what reached it.
        if (replacement->isOpen()) replacement->commit();
    } else {
        file_->close();
    }
    pipeGuard_.reset();
    throw FileError(text.toStdString());
}

std::optional<QString> ReadFirstLine(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray line;
    char chunk[4096];
    for (;;) {
        const qint64 got = file.read(chunk, sizeof chunk);
        if (got <= 0) break;
        const std::string_view part(chunk, static_cast<std::size_t>(got));
        const std::size_t end = part.find_first_of("\r\n");
        const std::string_view text = part.substr(0, end);
        line.append(text.data(), static_cast<qsizetype>(text.size()));
        if (end != std::string_view::npos) break;
    }
    return QString::fromUtf8(line);
}

QString FiveDecimalText(double value) { return QString::number(value, 'f', 5); }
