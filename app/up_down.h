#pragma once

#include <QWidget>

class QToolButton;

// A pair of arrow buttons that steps a bounded position, in the manner of a
// classic up-down control: there is no text field, the owner shows the value.
class UpDownControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int minimum READ Minimum WRITE SetMinimum)
    Q_PROPERTY(int maximum READ Maximum WRITE SetMaximum)
    Q_PROPERTY(int increment READ Increment WRITE SetIncrement)
    Q_PROPERTY(int position READ Position WRITE SetPosition)
    Q_PROPERTY(bool wrap READ Wrap WRITE SetWrap)

  public:
    enum class Button { Up, Down };

    explicit UpDownControl(QWidget* parent = nullptr);

    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }
    int Increment() const { return increment_; }
    int Position() const { return position_; }
    bool Wrap() const { return wrap_; }
    void SetMinimum(int value) { minimum_ = value; }
    void SetMaximum(int value) { maximum_ = value; }
    void SetIncrement(int value) { increment_ = value; }
    // The position is a 16-bit value, as the control has always held it.
    void SetPosition(int value);
    void SetWrap(bool value) { wrap_ = value; }

    // One step as an arrow press gives it: the position moves first, then
    // Click is emitted, also when the position stayed at a bound.
    void Step(Button button);

    QToolButton* UpArrow() const { return up_; }
    QToolButton* DownArrow() const { return down_; }

  signals:
    void Click(UpDownControl::Button button);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    // The arrow keys step the control as its arrows do.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QToolButton* up_;
    QToolButton* down_;
    int minimum_ = 0;
    int maximum_ = 100;
    int increment_ = 1;
    int position_ = 0;
    bool wrap_ = false;
};
