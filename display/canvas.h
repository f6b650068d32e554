#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QPainter;

// Colours as the window description gives them: $00BBGGRR.
using TColor = std::uint32_t;

QColor ToQColor(TColor colour);
TColor FromQColor(const QColor& colour);

enum class PenStyle { Solid, Dot };

// A drawing surface with a pen, a brush and a font that keep their settings
// from one drawing call to the next, over a bitmap that holds what was drawn
// until it is drawn over. Drawing is aliased so that colours stay exact.
class Canvas {
  public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // A new height keeps what was drawn in the rows that remain.
    void SetHeight(int height);

    void SetPenColor(TColor colour);
    void SetPenWidth(int width);
    void SetPenStyle(PenStyle style);
    void SetBrushColor(TColor colour);
    void SetFontHeight(int pixels);
    TColor PenColor() const { return penColor_; }
    int PenWidth() const { return penWidth_; }
    PenStyle Style() const { return penStyle_; }
    TColor BrushColor() const { return brushColor_; }
    int FontHeight() const { return font_.pixelSize(); }

    // Fills [x1, x2) x [y1, y2) with the brush and draws the pen's outline
    // inside that area.
    void Rectangle(int x1, int y1, int x2, int y2);
    void Line(int x1, int y1, int x2, int y2);
    // Text with its top left corner at (x, y), over what is there.
    void TextOut(int x, int y, const QString& text);

    // The bitmap with every drawing call so far applied.
    const QImage& Image();
    // Whether anything has been drawn yet; an untouched canvas shows nothing.
    bool Drawn() const { return drawn_; }

    // Called after each drawing call, so that a view can repaint.
    void SetOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

  private:
    QPainter& Painter();
    void ApplyPen();
    void EndPainting();
    void Changed();

    int width_;
    int height_;
    QImage image_;
    std::unique_ptr<QPainter> painter_;
    TColor penColor_ = 0x000000;
    int penWidth_ = 1;
    PenStyle penStyle_ = PenStyle::Solid;
    TColor brushColor_ = 0xFFFFFF;
    QFont font_;
    std::function<void()> onChange_;
    bool drawn_ = false;
};
