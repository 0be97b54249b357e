#include "WindowKeys.h"

#include "AnimatedButton.h"

#include <QAction>
#include <QWidget>

namespace qv {

QList<QKeySequence> ctrlEnter()
{
    return {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)};
}

QList<QKeySequence> ctrlShiftEnter()
{
    return {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Return),
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Enter)};
}

QString keyName(const QKeySequence &key)
{
    // The main Enter key is "Return" to Qt; on the keyboard both say Enter.
    QString name = key.toString(QKeySequence::NativeText);
    name.replace(QStringLiteral("Return"), QStringLiteral("Enter"));
    return name;
}

QString keyNames(const QList<QKeySequence> &keys)
{
    QStringList names;
    for (const QKeySequence &key : keys) {
        const QString name = keyName(key);
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    return names.join(QStringLiteral(", "));
}

QString keyHintText(const QList<QKeySequence> &keys)
{
    const QString names = keyNames(keys);
    if (names.isEmpty())
        return {};
    return (names.contains(u',') ? QStringLiteral("Клавиши: ") : QStringLiteral("Клавиша: ")) + names;
}

QAction *addWindowKeys(QWidget *window, const QList<QKeySequence> &keys,
                       std::function<void()> command)
{
    auto *action = new QAction(window);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setAutoRepeat(false);
    window->addAction(action);
    QObject::connect(action, &QAction::triggered, window, [command = std::move(command)] { command(); });
    return action;
}

QAction *bindWindowKeys(AnimatedButton *button, const QList<QKeySequence> &keys)
{
    button->setKeyHint(keys);
    QAction *action = addWindowKeys(button->window(), keys, [button] { button->click(); });
    // The keys go with the button: a window that drops it drops them too.
    action->setParent(button);
    return action;
}

}  // namespace qv
