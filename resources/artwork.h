#pragma once

#include <QImage>

// The window's pictures are drawn at start rather than shipped as files, so
// the program carries no image assets. Every function needs a
// QGuiApplication, because the pictures hold text.

// 24 x 24, indexed with at most 256 colours.
QImage MakeWindowIcon();

// 113 x 89, 24 bits per pixel: a black line drawing on light grey.
QImage MakeLogoPicture();

// 324 x 175, 24 bits per pixel: the wiring diagram of the smallest circuit
// that works with the program.
QImage MakeCircuitPicture();

enum class LampColour { Yellow, Red, Green, Magenta };

// 19 x 17, 24 bits per pixel: a round light with a dark rim on grey.
QImage MakeLampPicture(LampColour colour);
