/*
 * Draws onto a 32-bit RGB image, writing pixels directly for lines and rectangles and using
 * QPainter only for text. Every drawing call ends in Changed, which marks the canvas as drawn and
 * asks the view to repaint, once until Presented is called.
 */
#include "display/canvas.h"

#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace {

QRgb ToRgb(TColor colour) {
    // The low byte is red: 0x0000FF gives pure red and 0xFF0000 pure blue.
    return qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

}  // namespace

QColor ToQColor(TColor colour) { return QColor(ToRgb(colour)); }

TColor FromQColor(const QColor& colour) {
    return static_cast<TColor>(colour.red()) | static_cast<TColor>(colour.green()) << 8 |
           static_cast<TColor>(colour.blue()) << 16;
}

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      image_(width, height, QImage::Format_RGB32),
      font_(QGuiApplication::font()) {
    font_.setStyleStrategy(QFont::NoAntialias);
    // A new canvas starts white and counts as not drawn.
    image_.fill(Qt::white);
}

void Canvas::SetHeight(int height) {
    if (height == height_) return;
    QImage resized(width_, height, QImage::Format_RGB32);
    resized.fill(Qt::white);
    // The width is unchanged, so each kept row is copied whole; rows added at the bottom stay
    // white.
    for (int y = 0; y < std::min(height, height_); ++y)
        std::copy_n(image_.constScanLine(y), image_.bytesPerLine(), resized.scanLine(y));
    image_ = resized;
    height_ = height;
    Changed();
}

void Canvas::Fill(int x1, int y1, int x2, int y2, QRgb colour) {
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, width_);
    y2 = std::min(y2, height_);
    for (int y = y1; y < y2; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
        // The edges are clamped to the image. The max keeps an inverted x range from filling
        // backwards, and an inverted y range fills nothing.
        std::fill(row + x1, row + std::max(x1, x2), colour);
    }
}

void Canvas::Rectangle(int x1, int y1, int x2, int y2) {
    Fill(x1, y1, x2, y2, ToRgb(brushColor_));
    const int edge = std::max(1, penWidth_);
    const QRgb outline = ToRgb(penColor_);
    // Each edge lies inside the rectangle: with pen width 2, rows 0 to 100 get outline rows 0, 1,
    // 98 and 99.
    Fill(x1, y1, x2, y1 + edge, outline);
    Fill(x1, y2 - edge, x2, y2, outline);
    Fill(x1, y1, x1 + edge, y2, outline);
    Fill(x2 - edge, y1, x2, y2, outline);
    Changed();
}

void Canvas::Line(int x1, int y1, int x2, int y2) {
    const QRgb colour = ToRgb(penColor_);
    const int size = std::max(1, penWidth_);
    const int before = size / 2;  // 2 px: the point and the one above or left of it
    const int stride = static_cast<int>(image_.bytesPerLine() / sizeof(QRgb));
    QRgb* const pixels = reinterpret_cast<QRgb*>(image_.bits());
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int stepX = x1 < x2 ? 1 : -1;
    const int stepY = y1 < y2 ? 1 : -1;
    // This is Bresenham's error term; dy is kept negative so that one error value decides both
    // steps.
    const bool mostlyLevel = dx >= -dy;
    // A wide pen grows across the line only, so that the line stops at its
    // end points and short dashes side by side keep the gaps between them.
    const int spanX = mostlyLevel ? 1 : size;
    const int spanY = mostlyLevel ? size : 1;
    const int offsetX = mostlyLevel ? 0 : before;
    const int offsetY = mostlyLevel ? before : 0;
    int error = dx + dy;
    int x = x1;
    int y = y1;
    for (int point = 0;; ++point) {
        // Point counts steps along the run, so a dotted pen sets points 0, 2, 4 and so on.
        if (penStyle_ == PenStyle::Solid || point % 2 == 0) {
            const int left = std::max(x - offsetX, 0);
            const int top = std::max(y - offsetY, 0);
            const int right = std::min(x - offsetX + spanX, width_);
            const int bottom = std::min(y - offsetY + spanY, height_);
            for (int row = top; row < bottom; ++row)
                for (int column = left; column < right; ++column)
                    pixels[row * stride + column] = colour;
        }
        if (x == x2 && y == y2) break;
        const int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x += stepX;
        }
        if (doubled <= dx) {
            error += dx;
            y += stepY;
        }
    }
    Changed();
}

void Canvas::TextOut(int x, int y, const QString& text) {
    {
        QPainter painter(&image_);
        painter.setFont(font_);
        painter.setPen(QColor(Qt::black));
        // drawText places the baseline, so adding the ascent puts the top of the text at y.
        painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), text);
    }
    Changed();
}

void Canvas::Changed() {
    drawn_ = true;
    // One repaint request per shown frame; a replot makes thousands of calls.
    if (repaintRequested_ || !onChange_) return;
    repaintRequested_ = true;
    onChange_();
}
