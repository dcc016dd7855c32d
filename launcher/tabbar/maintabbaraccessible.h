// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QAccessibleWidget>
#include <QHash>

class MainTabBar;

// What assistive technology sees of the tab bar: a list of page tabs, named by
// their labels, the current one selected, followed by the help area as a
// button. The toolkit's own tab bar interface would report Qt's tab geometry,
// which the bar does not use, and knows nothing of the help area.
class MainTabBarAccessible : public QAccessibleWidget {
public:
    explicit MainTabBarAccessible(MainTabBar* bar);
    ~MainTabBarAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // Registers the interface with the toolkit; safe to call more than once.
    static void install();

private:
    MainTabBar* bar() const;

    // Child interfaces are made on demand and kept, so that every question
    // about one child gets the same object.
    mutable QHash<int, QAccessible::Id> children;
};
