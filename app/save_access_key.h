#pragma once

#include <QObject>

class QAbstractButton;
class QMenu;
class QMenuBar;

// "S&AVE" and the "&Alarm" menu share Alt+A, and Qt leaves a shared key
// undecided. This settles it as a user expects: the key presses SAVE while
// SAVE can be pressed and opens the Alarm menu otherwise.
class SaveAccessKey : public QObject {
  public:
    SaveAccessKey(QAbstractButton* save, QMenuBar* menuBar, QMenu* alarm);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QAbstractButton* save_;
    QMenuBar* menuBar_;
    QMenu* alarm_;
};
