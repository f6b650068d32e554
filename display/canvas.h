#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>

// Colours as the window description gives them: $00BBGGRR.
using TColor = std::uint32_t;

QColor ToQColor(TColor colour);
TColor FromQColor(const QColor& colour);

enum class PenStyle { Solid, Dot };

// A drawing surface with a pen, a brush and a font that keep their settings
// from one drawing call to the next, over a bitmap that holds what was drawn
// until it is drawn over. Lines and rectangles are set pixel by pixel,
// without antialiasing, so that colours stay exact and a replot of
// thousands of segments stays cheap; points outside the bitmap are clipped.
class Canvas {
  public:
    Canvas(int width, int height);
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // A new height keeps what was drawn in the rows that remain.
    void SetHeight(int height);

    void SetPenColor(TColor colour) { penColor_ = colour; }
    void SetPenWidth(int width) { penWidth_ = width; }
    void SetPenStyle(PenStyle style) { penStyle_ = style; }
    void SetBrushColor(TColor colour) { brushColor_ = colour; }
    void SetFontHeight(int pixels) { font_.setPixelSize(pixels); }
    TColor PenColor() const { return penColor_; }
    int PenWidth() const { return penWidth_; }
    PenStyle Style() const { return penStyle_; }
    TColor BrushColor() const { return brushColor_; }
    int FontHeight() const { return font_.pixelSize(); }

    // Fills [x1, x2) x [y1, y2) with the brush and draws the pen's outline
    // inside that area.
    void Rectangle(int x1, int y1, int x2, int y2);
    // A line through both end points. A pen wider than one pixel widens it
    // across its run only, never past its end points: a mostly level line
    // of width 2 takes the row above it too, a steep one the column to its
    // left. A dotted pen sets every other point.
    void Line(int x1, int y1, int x2, int y2);
    // Text in the font's default colour with its top left corner at (x, y),
    // over what is there.
    void TextOut(int x, int y, const QString& text);

    const QImage& Image() const { return image_; }
    // Whether anything has been drawn yet; an untouched canvas shows nothing.
    bool Drawn() const { return drawn_; }

    // Called after drawing, so that a view can repaint; once until the view
    // says it has shown the bitmap.
    void SetOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }
    void Presented() { repaintRequested_ = false; }

  private:
    void Fill(int x1, int y1, int x2, int y2, QRgb colour);
    void Changed();

    int width_;
    int height_;
    QImage image_;
    TColor penColor_ = 0x000000;
    int penWidth_ = 1;
    PenStyle penStyle_ = PenStyle::Solid;
    TColor brushColor_ = 0xFFFFFF;
    QFont font_;
    std::function<void()> onChange_;
    bool drawn_ = false;
    bool repaintRequested_ = false;
};
