/*
 * Parses a number typed by the user, passing it through three checks in turn. A comma anywhere
 * fails it; surrounding blanks are trimmed; and a regular expression checks the form. Only then
 * does from_chars convert it in the C form, whatever the locale.
 */
#include "files/decimal_number.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <system_error>

std::optional<double> ParseDecimalNumber(const QString& text) {
    if (text.contains(QChar(','))) return std::nullopt;
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == QChar(' ')) ++begin;
    while (end > begin && text[end - 1] == QChar(' ')) --end;
    const QString number = text.mid(begin, end - begin);

    static const QRegularExpression kForm(
        QStringLiteral(R"(\A[+-]?(?:[0-9]+(?:\.[0-9]*)?|\.[0-9]+)(?:[eE][+-]?[0-9]+)?\z)"));
    if (!kForm.match(number).hasMatch()) return std::nullopt;

    // from_chars reads the C form whatever the locale, but takes no "+".
    QByteArray ascii = number.toLatin1();
    if (ascii.startsWith('+')) ascii.remove(0, 1);
    double value = 0.0;
    const auto [rest, error] = std::from_chars(ascii.constData(), ascii.constData() + ascii.size(),
                                               value, std::chars_format::general);
    // An exponent beyond a double's range makes from_chars report result_out_of_range, so such
    // text fails here.
    if (error != std::errc() || rest != ascii.constData() + ascii.size()) return std::nullopt;
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}
