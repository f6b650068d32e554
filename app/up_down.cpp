/*
 * Two auto-repeating arrow buttons, together with the Up and Down keys, step an integer position
 * by the increment. At a bound the position either wraps to the other bound or stops there, and
 * Click is emitted after every step.
 */
#include "app/up_down.h"

#include <QKeyEvent>
#include <QToolButton>
#include <cstdint>

UpDownControl::UpDownControl(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* arrow : {up_, down_}) {
        arrow->setAutoRepeat(true);
        // The arrows take no focus, so the control itself keeps the keyboard focus its arrow keys
        // need.
        arrow->setFocusPolicy(Qt::NoFocus);
    }
    setFocusPolicy(Qt::StrongFocus);
    connect(up_, &QToolButton::clicked, this, [this] { Step(Button::Up); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(Button::Down); });
}

// The cast truncates to 16 bits and no bounds are checked here: 40000 becomes -25536.
void UpDownControl::SetPosition(int value) { position_ = static_cast<std::int16_t>(value); }

void UpDownControl::Step(Button button) {
    int next = button == Button::Up ? position_ + increment_ : position_ - increment_;
    // With bounds 0 to 100 and an increment of 5, Up from 98 gives 103, which becomes 100, or 0
    // with wrap on.
    if (next > maximum_) next = wrap_ ? minimum_ : maximum_;
    if (next < minimum_) next = wrap_ ? maximum_ : minimum_;
    SetPosition(next);
    emit Click(button);
}

void UpDownControl::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up) {
        Step(Button::Up);
    } else if (event->key() == Qt::Key_Down) {
        Step(Button::Down);
    } else {
        QWidget::keyPressEvent(event);
    }
}

void UpDownControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // An odd height gives the spare pixel to the down arrow: a height of 21 gives 10 and 11.
    const int upper = height() / 2;
    up_->setGeometry(0, 0, width(), upper);
    down_->setGeometry(0, upper, width(), height() - upper);
}
