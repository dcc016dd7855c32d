// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QAccessibleWidget>

class ViewItem;

// What assistive technology sees of a cell: a button named after the entry,
// with the entry's description, that counts as focused while it is the
// highlighted cell of the focused view. The highlight, not the keyboard focus
// (which stays on the view), is what the user moves from cell to cell.
class ViewItemAccessible : public QAccessibleWidget {
public:
    explicit ViewItemAccessible(ViewItem* cell);

    QAccessible::State state() const override;
    // The page of the level the cell belongs to (GridPageAccessible).
    QAccessibleInterface* parent() const override;

    // Registers the interfaces of the cells and of the back button with the
    // toolkit; safe to call more than once.
    static void install();
    // Tells assistive technology that `cell` is now the one in focus, when
    // its view has the keyboard focus.
    static void announceFocus(ViewItem* cell);
};
