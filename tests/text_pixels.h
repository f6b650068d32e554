#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <utility>
#include <vector>

#include "display/canvas.h"

// Texts drawn on the chart, compared pixel by pixel with the same texts drawn
// by the test, in the chart's font, on an empty canvas of the chart's size.
// The chart's texts are the only black on it apart from the channel-1 trace.

using PlacedText = std::pair<QPoint, QString>;

inline QImage TextsAlone(const std::vector<PlacedText>& texts) {
    Canvas canvas(384, 256);
    canvas.SetFontHeight(8);
    for (const auto& [place, text] : texts) canvas.TextOut(place.x(), place.y(), text);
    return canvas.Image();
}

inline bool IsInk(const QImage& image, int x, int y) {
    return image.pixelColor(x, y) == QColor(0, 0, 0);
}

inline int InkCount(const QImage& image, const QRect& box) {
    int ink = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) ink += IsInk(image, x, y);
    return ink;
}

// Pixels inside box that are ink in one image and not in the other.
inline int InkDifferences(const QImage& drawn, const QImage& expected, const QRect& box) {
    int differences = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            differences += IsInk(drawn, x, y) != IsInk(expected, x, y);
    return differences;
}
