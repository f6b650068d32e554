/*
 * A left press followed by a left release inside the label emits Click. pressed_ carries the press
 * from one handler to the other.
 */
#include "app/click_label.h"

#include <QMouseEvent>

void ClickLabel::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    const bool inside = rect().contains(event->position().toPoint());
    const bool click = pressed_ && event->button() == Qt::LeftButton && inside;
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click) emit Click();
}
