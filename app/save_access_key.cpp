#include "app/save_access_key.h"

#include <QAbstractButton>
#include <QMenu>
#include <QMenuBar>
#include <QShortcutEvent>

SaveAccessKey::SaveAccessKey(QAbstractButton* save, QMenuBar* menuBar, QMenu* alarm)
    : QObject(save), save_(save), menuBar_(menuBar), alarm_(alarm) {
    save_->installEventFilter(this);
    menuBar_->installEventFilter(this);
}

bool SaveAccessKey::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Shortcut) return false;
    const auto* shortcut = static_cast<QShortcutEvent*>(event);
    if (shortcut->key() != QKeySequence::mnemonic(save_->text())) return false;
    // Qt hands a shared key to one owner at a time, marked ambiguous, and
    // the button then only takes the focus.
    if (save_->isEnabled() && save_->isVisible()) {
        save_->animateClick();
        return true;
    }
    if (watched == menuBar_) return false;
    menuBar_->setActiveAction(alarm_->menuAction());
    return true;
}
