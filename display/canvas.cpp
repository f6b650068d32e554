#include "display/canvas.h"

#include <QGuiApplication>
#include <QPainter>

QColor ToQColor(TColor colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

TColor FromQColor(const QColor& colour) {
    return static_cast<TColor>(colour.red()) | static_cast<TColor>(colour.green()) << 8 |
           static_cast<TColor>(colour.blue()) << 16;
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), image_(width, height, QImage::Format_RGB32) {
    image_.fill(Qt::white);
    font_ = QGuiApplication::font();
}

Canvas::~Canvas() {
    EndPainting();
}

void Canvas::SetHeight(int height) {
    if (height == height_) return;
    EndPainting();
    QImage resized(width_, height, QImage::Format_RGB32);
    resized.fill(Qt::white);
    {
        QPainter copier(&resized);
        copier.drawImage(0, 0, image_);
    }
    image_ = resized;
    height_ = height;
    Changed();
}

void Canvas::SetPenColor(TColor colour) {
    penColor_ = colour;
    ApplyPen();
}

void Canvas::SetPenWidth(int width) {
    penWidth_ = width;
    ApplyPen();
}

void Canvas::SetPenStyle(PenStyle style) {
    penStyle_ = style;
    ApplyPen();
}

void Canvas::SetBrushColor(TColor colour) {
    brushColor_ = colour;
}

void Canvas::SetFontHeight(int pixels) {
    font_.setPixelSize(pixels);
    if (painter_) painter_->setFont(font_);
}

void Canvas::Rectangle(int x1, int y1, int x2, int y2) {
    QPainter& painter = Painter();
    const QRect area(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));
    painter.fillRect(area, ToQColor(brushColor_));
    const int edge = std::max(1, penWidth_);
    const QColor outline = ToQColor(penColor_);
    painter.fillRect(QRect(area.left(), area.top(), area.width(), edge), outline);
    painter.fillRect(QRect(area.left(), area.bottom() - edge + 1, area.width(), edge), outline);
    painter.fillRect(QRect(area.left(), area.top(), edge, area.height()), outline);
    painter.fillRect(QRect(area.right() - edge + 1, area.top(), edge, area.height()), outline);
    Changed();
}

void Canvas::Line(int x1, int y1, int x2, int y2) {
    Painter().drawLine(x1, y1, x2, y2);
    Changed();
}

void Canvas::TextOut(int x, int y, const QString& text) {
    QPainter& painter = Painter();
    painter.setPen(QColor(Qt::black));
    painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), text);
    ApplyPen();
    Changed();
}

const QImage& Canvas::Image() {
    EndPainting();
    return image_;
}

QPainter& Canvas::Painter() {
    if (!painter_) {
        painter_ = std::make_unique<QPainter>(&image_);
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setRenderHint(QPainter::TextAntialiasing, false);
        painter_->setFont(font_);
        ApplyPen();
    }
    return *painter_;
}

void Canvas::ApplyPen() {
    if (!painter_) return;
    QPen pen(ToQColor(penColor_));
    pen.setWidth(penWidth_);
    pen.setStyle(penStyle_ == PenStyle::Dot ? Qt::DotLine : Qt::SolidLine);
    pen.setCapStyle(Qt::SquareCap);
    painter_->setPen(pen);
}

void Canvas::EndPainting() {
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
}

void Canvas::Changed() {
    drawn_ = true;
    if (onChange_) onChange_();
}
