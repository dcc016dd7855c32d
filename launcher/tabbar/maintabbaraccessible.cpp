// SPDX-License-Identifier: GPL-2.0-or-later
#include "maintabbaraccessible.h"

#include "maintabbar.h"

#include <QPointer>

namespace {

// One tab (index 0 and up) or the help area (index -1) of the bar.
class TabBarPart : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TabBarPart(MainTabBar* bar, int index)
        : bar(bar)
        , index(index)
    {
    }

    // The bar is a QPointer, so a part outliving it turns invalid instead of dangling. A tab part
    // is tied to a position, not a label: the part for index 4 goes invalid when a reload leaves
    // three tabs, and valid again once a fifth tab exists.
    bool isValid() const override { return bar && (isHelp() ? bar->helpOffered() : index < bar->count()); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return bar ? bar->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(bar); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override { }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        // Translated in MainTabBar's context, so the wording matches the painted label and the
        // tooltip.
        if (isHelp()) {
            if (t == QAccessible::Name)
                return MainTabBar::tr("Help");
            if (t == QAccessible::Description)
                return MainTabBar::tr("Access on-line help");
            return {};
        }
        return t == QAccessible::Name ? bar->tabText(index) : QString();
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // Both rectangles are in the bar's own coordinates, while assistive technology expects
        // screen coordinates. The help area is null until the first paint, and must stay null
        // rather than be mapped to a point on the screen.
        const QRect local = isHelp() ? bar->helpArea() : bar->tabGeometry(index);
        return local.isNull() ? QRect() : QRect(bar->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::Role role() const override { return isHelp() ? QAccessible::Button : QAccessible::PageTab; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        // Also covers the help area before its first paint, when it has no rectangle yet.
        state.invisible = !bar->isVisible() || rect().isEmpty();
        if (!isHelp()) {
            state.selectable = true;
            state.focusable = true;
            state.selected = index == bar->currentIndex();
            state.focused = state.selected && bar->hasFocus();
        }
        return state;
    }

    // The cast matters: the action interface is the second base class, so its address differs from
    // that of the object, and a plain `this` passed through void* would reach the wrong base.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return { pressAction() }; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& action) override
    {
        // A client may hold a part after its tab has gone, so validity is checked at the time of
        // the call.
        if (!isValid() || action != pressAction())
            return;
        if (isHelp())
            bar->slotLaunchHelp();
        else
            bar->setCurrentTab(index);
    }

    bool isHelp() const { return index < 0; }
    int position() const { return index; }

private:
    QPointer<MainTabBar> bar;
    int index;
};

QAccessibleInterface* tabBarFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("MainTabBar")) {
        if (auto* bar = qobject_cast<MainTabBar*>(object))
            return new MainTabBarAccessible(bar);
    }
    return nullptr;
}

} // namespace

MainTabBarAccessible::MainTabBarAccessible(MainTabBar* bar)
    : QAccessibleWidget(bar, QAccessible::PageTabList)
{
}

MainTabBarAccessible::~MainTabBarAccessible()
{
    // The toolkit's registry holds the parts by id, so they are released through it, not with
    // delete.
    for (const QAccessible::Id id : std::as_const(children))
        QAccessible::deleteAccessibleInterface(id);
}

MainTabBar* MainTabBarAccessible::bar() const
{
    return static_cast<MainTabBar*>(object());
}

int MainTabBarAccessible::childCount() const
{
    // The tabs, then the help area where it is offered.
    return bar()->count() + (bar()->helpOffered() ? 1 : 0);
}

QAccessibleInterface* MainTabBarAccessible::child(int index) const
{
    const int count = bar()->count();
    // With three tabs and help offered, 0 to 3 pass and 3 becomes key -1. Without help, 3 is
    // refused here, so the help part is not handed out.
    if (index < 0 || index >= childCount())
        return nullptr;
    // The help area is kept under -1, so it stays the same object however
    // many tabs a reload brings.
    const int key = index == count ? -1 : index;
    if (const auto it = children.constFind(key); it != children.constEnd())
        return QAccessible::accessibleInterface(*it);
    auto* part = new TabBarPart(bar(), key);
    // Registering hands the part to the toolkit; only the id is kept here, for later lookups and
    // for the destructor.
    children.insert(key, QAccessible::registerAccessibleInterface(part));
    return part;
}

int MainTabBarAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // Searches only parts already handed out by child(), and creates none.
    for (auto it = children.constBegin(); it != children.constEnd(); ++it) {
        if (QAccessible::accessibleInterface(it.value()) != child)
            continue;
        // A kept part whose tab has gone still has its key, but no longer a place among the
        // children.
        if (!child->isValid())
            return -1;
        // The reverse of the mapping in child(): with five tabs the help part, key -1, is child 5.
        return it.key() < 0 ? bar()->count() : it.key();
    }
    return -1;
}

QAccessibleInterface* MainTabBarAccessible::childAt(int x, int y) const
{
    // Tabs come before the help area, so where a tab runs under it the tab is returned.
    for (int i = 0; i < childCount(); ++i) {
        QAccessibleInterface* part = child(i);
        if (part && part->rect().contains(x, y))
            return part;
    }
    return nullptr;
}

QAccessibleInterface* MainTabBarAccessible::focusChild() const
{
    const int current = bar()->currentIndex();
    // Keyboard focus belongs to the bar as a widget; its current tab stands for it, in line with
    // the focused state the part reports.
    return bar()->hasFocus() && current >= 0 ? child(current) : nullptr;
}

void MainTabBarAccessible::install()
{
    QAccessible::installFactory(tabBarFactory);
}
