/*
 * Paints either a stored image or an attached canvas, drawn unscaled from the top left corner, and
 * turns the pointer entering and leaving into signals. An attached canvas takes precedence over
 * the picture.
 */
#include "app/picture_box.h"

#include <QPainter>

#include "display/canvas.h"

void PictureBox::SetPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void PictureBox::AttachCanvas(Canvas* canvas) {
    canvas_ = canvas;
    // The canvas's change callback repaints this widget; attaching null switches back to the
    // picture.
    if (canvas_) canvas_->SetOnChange([this] { update(); });
    update();
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (canvas_) {
        canvas_->Presented();
        if (canvas_->Drawn()) painter.drawImage(0, 0, canvas_->Image());
    } else if (!picture_.isNull()) {
        painter.drawImage(0, 0, picture_);
    }
}

void PictureBox::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    emit MouseEnter();
}

void PictureBox::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    emit MouseLeave();
}
