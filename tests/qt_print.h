/*
 * GoogleTest PrintTo overloads for QString, QColor, QPoint and QSize. With them, a failed
 * comparison prints quoted text, a colour name, (x, y) or width x height instead of raw bytes.
 */
#pragma once

#include <QColor>
#include <QPoint>
#include <QSize>
#include <QString>
#include <ostream>

// Readable Qt values in test failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QColor& colour, std::ostream* out) {
    *out << colour.name().toStdString();
}
inline void PrintTo(const QPoint& point, std::ostream* out) {
    *out << '(' << point.x() << ", " << point.y() << ')';
}
inline void PrintTo(const QSize& size, std::ostream* out) {
    *out << size.width() << " x " << size.height();
}
