#include "platform/WindowRegistry.h"

#include <QHash>

namespace qv {

namespace {
QHash<QString, WindowOpener> &openers()
{
    static QHash<QString, WindowOpener> map;
    return map;
}
}  // namespace

void registerWindow(const QString &name, WindowOpener opener)
{
    openers().insert(name, std::move(opener));
}

bool openWindow(const QString &name, QWidget *owner)
{
    const auto it = openers().constFind(name);
    if (it == openers().constEnd() || !*it)
        return false;
    // Copy: the opener may re-register windows while it runs.
    const WindowOpener opener = *it;
    opener(owner);
    return true;
}

bool hasWindow(const QString &name) { return openers().contains(name); }

void clearWindows() { openers().clear(); }

}  // namespace qv
