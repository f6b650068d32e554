#pragma once

#include <QImage>
#include <QWidget>

class Canvas;

// Shows a picture at its own size from the top left corner, cut to the
// widget; or, once a canvas is attached, whatever has been drawn on it.
class PictureBox : public QWidget {
    Q_OBJECT

  public:
    explicit PictureBox(QWidget* parent = nullptr) : QWidget(parent) {}

    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return picture_; }
    void AttachCanvas(Canvas* canvas);

  signals:
    void MouseEnter();
    void MouseLeave();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    QImage picture_;
    Canvas* canvas_ = nullptr;
};
