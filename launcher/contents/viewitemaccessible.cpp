// SPDX-License-Identifier: GPL-2.0-or-later
#include "viewitemaccessible.h"

#include "contentsview.h"
#include "uparrowviewitem.h"
#include "viewitem.h"

#include <QApplication>

namespace {

// Presents grid cells and the back button to assistive technology. The toolkit calls
// contentsFactory for an object, and a cell gets a ViewItemAccessible whose focus is worked out
// from the highlight and the view's keyboard focus. viewHasFocus decides the latter for both
// state() and announceFocus(), so the reported state and the event agree; it holds only while the
// focused widget is an ancestor of the cell.
bool viewHasFocus(const QWidget* cell)
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && focus->isAncestorOf(cell);
}

QAccessibleInterface* contentsFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("ViewItem")) {
        if (auto* cell = qobject_cast<ViewItem*>(object))
            return new ViewItemAccessible(cell);
    } else if (className == QLatin1String("UpArrowViewItem")) {
        // Its name is its text (see UpArrowViewItem::setLabel).
        if (auto* button = qobject_cast<UpArrowViewItem*>(object))
            return new QAccessibleWidget(button, QAccessible::Button);
    }
    // Null tells the toolkit that this factory does not handle the class.
    return nullptr;
}

} // namespace

ViewItemAccessible::ViewItemAccessible(ViewItem* cell)
    : QAccessibleWidget(cell, QAccessible::Button)
{
}

QAccessible::State ViewItemAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    const auto* cell = static_cast<const ViewItem*>(widget());
    state.focusable = true;
    state.focused = cell->isSelected() && viewHasFocus(cell);
    return state;
}

QAccessibleInterface* ViewItemAccessible::parent() const
{
    const auto* cell = static_cast<const ViewItem*>(widget());
    // A cell that no view holds falls back to the ordinary widget parent.
    if (ContentsView* view = ContentsView::holding(cell))
        return view->pageAccessible();
    return QAccessibleWidget::parent();
}

void ViewItemAccessible::install()
{
    // The toolkit keeps a factory only once.
    QAccessible::installFactory(contentsFactory);
}

void ViewItemAccessible::announceFocus(ViewItem* cell)
{
    // The highlight may move while another widget has the keyboard; announcing it then would
    // contradict state().
    if (!cell || !QAccessible::isActive() || !viewHasFocus(cell))
        return;
    QAccessibleEvent event(cell, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}
