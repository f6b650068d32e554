#pragma once

#include <vector>

#include "display/chart.h"

// The window's canvas for chart code drawn without a window: the window
// grey of the description, and a record of the lines drawn on it.
class RecordingWindow : public WindowCanvas {
  public:
    int WindowHeight() const override { return 751; }
    TColor WindowColor() const override { return 0xE1E1E1; }
    void DrawWindowLine(int x1, int y1, int x2, int y2, int width, TColor colour) override {
        lines.push_back({x1, y1, x2, y2, width, static_cast<int>(colour)});
    }
    std::vector<std::vector<int>> lines;
};
