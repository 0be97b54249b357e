#include "AccessibleControls.h"

#include "AnimatedButton.h"
#include "LinkLabel.h"
#include "WindowKeys.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace qv {

namespace {

QStringList keyNameList(const QList<QKeySequence> &keys)
{
    const QString names = keyNames(keys);
    return names.isEmpty() ? QStringList() : names.split(QStringLiteral(", "));
}

// The drawn button: a push button named by its caption. The caption's label
// is the name, not a child of its own to be read out twice.
class AccessibleAnimatedButton final : public QAccessibleWidget {
public:
    explicit AccessibleAnimatedButton(AnimatedButton *button)
        : QAccessibleWidget(button, QAccessible::PushButton)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return widget()->accessibleName().isEmpty() ? button()->shownCaption()
                                                        : widget()->accessibleName();
        case QAccessible::Accelerator:
            return keyNames(button()->keyHint());
        default:
            return QAccessibleWidget::text(t);
        }
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QStringList actionNames() const override
    {
        return button()->isEnabled() ? QStringList{pressAction()} : QStringList();
    }
    void doAction(const QString &name) override
    {
        if (name == pressAction())
            button()->click();
    }
    QStringList keyBindingsForAction(const QString &name) const override
    {
        return name == pressAction() ? keyNameList(button()->keyHint()) : QStringList();
    }

private:
    AnimatedButton *button() const { return static_cast<AnimatedButton *>(widget()); }
};

class AccessibleLinkLabel final : public QAccessibleWidget {
public:
    explicit AccessibleLinkLabel(LinkLabel *link) : QAccessibleWidget(link, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return link()->linkName();
        case QAccessible::Description:
            // A tooltip that already names the link is not said twice.
            if (widget()->accessibleDescription().isEmpty() &&
                widget()->toolTip() == link()->linkName())
                return QString();
            return QAccessibleWidget::text(t);
        default:
            return QAccessibleWidget::text(t);
        }
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction() && widget()->isEnabled())
            link()->activate();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    LinkLabel *link() const { return static_cast<LinkLabel *>(widget()); }
};

QAccessibleInterface *programControls(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (auto *button = qobject_cast<AnimatedButton *>(object);
        button && className == QLatin1String(AnimatedButton::staticMetaObject.className()))
        return new AccessibleAnimatedButton(button);
    if (auto *link = qobject_cast<LinkLabel *>(object);
        link && className == QLatin1String(LinkLabel::staticMetaObject.className()))
        return new AccessibleLinkLabel(link);
    // A window of the program's own class made straight from QWidget (the
    // main window) would otherwise be announced as a mere client area.
    const QMetaObject *meta = object->metaObject();
    if (widget->isWindow() && className == QLatin1String(meta->className()) &&
        meta->superClass() == &QWidget::staticMetaObject)
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

}  // namespace

void installAccessibleControls()
{
    static const bool installed = [] {
        QAccessible::installFactory(&programControls);
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace qv
