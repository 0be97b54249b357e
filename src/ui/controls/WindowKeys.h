#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>

class QAction;
class QWidget;

namespace qv {

class AnimatedButton;

// Ctrl with either Enter key: in every dialog, the key of its main button.
QList<QKeySequence> ctrlEnter();
// Ctrl+Shift with either Enter key: a dialog's second button.
QList<QKeySequence> ctrlShiftEnter();

// A key as the program's texts name it: "Ctrl+N", "Ctrl+Enter", "Esc".
QString keyName(const QKeySequence &key);
// The names of keys, each once, joined by ", ".
QString keyNames(const QList<QKeySequence> &keys);
// "Клавиша: F2", "Клавиши: F3, Space"; empty for no keys.
QString keyHintText(const QList<QKeySequence> &keys);

// Runs command when one of keys is pressed anywhere in window (not in the
// windows opened over it). Holding the key down runs it once.
QAction *addWindowKeys(QWidget *window, const QList<QKeySequence> &keys,
                       std::function<void()> command);

// Keys anywhere in the button's window that run what a click on the button
// runs, and only while the button is enabled (hidden with its column it
// still counts); the button's tooltip and its screen-reader entry name them.
QAction *bindWindowKeys(AnimatedButton *button, const QList<QKeySequence> &keys);

}  // namespace qv
