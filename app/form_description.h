#pragma once

#include <QPoint>

class QWidget;

// Applies what the stored window description holds beyond Qt's own
// properties: fonts by pixel height, colours, the start-hidden flags, and the
// places inside group boxes, which count from below the group's caption.
void ApplyDescriptionLook(QWidget* root);

// The top left corner of a container's client area, in its own coordinates.
QPoint ClientOrigin(const QWidget* container);
