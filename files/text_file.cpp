#include "files/text_file.h"

#include <QFile>
#include <cerrno>
#include <cstring>

TextFileWriter::TextFileWriter(const QString& path) : file_(path) {
    errno = 0;
    if (!file_.open(QIODevice::WriteOnly)) Fail(Failed::Other, errno);
}

void TextFileWriter::Write(std::string_view bytes) {
    errno = 0;
    const qint64 written = file_.write(bytes.data(), static_cast<qint64>(bytes.size()));
    if (written != static_cast<qint64>(bytes.size())) Fail(Failed::Write, errno);
}

void TextFileWriter::Flush() {
    errno = 0;
    if (!file_.flush()) Fail(Failed::Write, errno);
}

void TextFileWriter::Commit() {
    // QSaveFile lets a failed last flush pass as a good commit, so the
    // buffer is flushed and checked first.
    Flush();
    errno = 0;
    if (!file_.commit()) Fail(Failed::Other, errno);
}

void TextFileWriter::Fail(Failed what, int savedErrno) {
    QString text;
    if (what == Failed::Write) {
        // Qt gives a write that stopped short no reason ("Unknown error");
        // the system's is still in errno, and short of that the space ran out.
        text = QString::fromLocal8Bit(std::strerror(savedErrno != 0 ? savedErrno : ENOSPC));
    } else if (file_.error() == QFileDevice::NoError && savedErrno != 0) {
        text = QString::fromLocal8Bit(std::strerror(savedErrno));
    } else {
        text = file_.errorString();
    }
    file_.cancelWriting();
    if (file_.isOpen()) file_.commit();  // with writing cancelled, this drops the new file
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
