// SPDX-License-Identifier: GPL-2.0-or-later
#include "gridpageaccessible.h"

#include "contentsview.h"
#include "viewitem.h"

#include <QAccessibleWidget>

namespace {

ContentsView* viewOf(const QWidget* widget)
{
    for (QWidget* up = widget ? widget->parentWidget() : nullptr; up; up = up->parentWidget()) {
        if (auto* view = qobject_cast<ContentsView*>(up))
            return view;
    }
    return nullptr;
}

// The widget the cells lie on: the page of the level shown in their place,
// then its other children (the back button, the search line).
class CellContainerAccessible : public QAccessibleWidget {
public:
    CellContainerAccessible(QWidget* container, ContentsView* view)
        : QAccessibleWidget(container, QAccessible::Client)
        , view(view)
    {
    }

    int childCount() const override { return int(parts().size()); }
    QAccessibleInterface* child(int index) const override { return parts().value(index); }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return int(parts().indexOf(const_cast<QAccessibleInterface*>(child)));
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QList<QAccessibleInterface*> all = parts();
        // The other children lie above the page.
        for (qsizetype i = all.size() - 1; i >= 0; --i) {
            if (all[i]->rect().contains(x, y)) {
                if (i == 0)
                    return all[0]->childAt(x, y) ? all[0]->childAt(x, y) : all[0];
                return all[i];
            }
        }
        return nullptr;
    }

private:
    QList<QAccessibleInterface*> parts() const
    {
        QList<QAccessibleInterface*> list;
        if (!view)
            return list;
        list.append(view->pageAccessible());
        for (QObject* each : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(each);
            if (!child || child->isWindow() || qobject_cast<ViewItem*>(child))
                continue;
            if (QAccessibleInterface* part = QAccessible::queryAccessibleInterface(child))
                list.append(part);
        }
        return list;
    }

    QPointer<ContentsView> view;
};

QAccessibleInterface* containerFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String("QWidget") || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    ContentsView* view = viewOf(widget);
    if (!view || view->cellContainer() != widget)
        return nullptr;
    return new CellContainerAccessible(widget, view);
}

} // namespace

GridPageAccessible::GridPageAccessible(ContentsView* view)
    : view(view)
{
}

bool GridPageAccessible::isValid() const
{
    return view && view->isCurrentPage(this);
}

QWindow* GridPageAccessible::window() const
{
    return view ? view->window()->windowHandle() : nullptr;
}

QAccessibleInterface* GridPageAccessible::parent() const
{
    return view ? QAccessible::queryAccessibleInterface(view->cellContainer()) : nullptr;
}

QAccessibleInterface* GridPageAccessible::child(int index) const
{
    if (!isValid())
        return nullptr;
    return QAccessible::queryAccessibleInterface(view->shownCells().value(index));
}

int GridPageAccessible::childCount() const
{
    return isValid() ? int(view->shownCells().size()) : 0;
}

int GridPageAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!isValid() || !child)
        return -1;
    return int(view->shownCells().indexOf(qobject_cast<ViewItem*>(child->object())));
}

QAccessibleInterface* GridPageAccessible::childAt(int x, int y) const
{
    if (!isValid())
        return nullptr;
    for (ViewItem* cell : view->shownCells()) {
        if (cell->isVisible() && QRect(cell->mapToGlobal(QPoint(0, 0)), cell->size()).contains(x, y))
            return QAccessible::queryAccessibleInterface(cell);
    }
    return nullptr;
}

QString GridPageAccessible::text(QAccessible::Text t) const
{
    if (!isValid())
        return {};
    if (t == QAccessible::Name)
        return view->levelName();
    if (t == QAccessible::Description)
        return view->emptyNoteText();
    return {};
}

QRect GridPageAccessible::rect() const
{
    if (!isValid())
        return {};
    const QWidget* shown = view->viewport();
    return QRect(shown->mapToGlobal(QPoint(0, 0)), shown->size());
}

QAccessible::Role GridPageAccessible::role() const
{
    // An open folder too is a page of its own, with its way back to the
    // tab. (Readers announce leaving a panel or group, and orca 47 then
    // leaves out the name of the one entered: a page is entered quietly.)
    return QAccessible::PageTab;
}

QAccessible::State GridPageAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.invisible = !view->isVisible();
    // With no cell to be on, the page itself is what the user is on.
    if (view->highlightedIndex() < 0) {
        state.focusable = true;
        state.focused = view->hasFocus();
    }
    return state;
}

void GridPageAccessible::install()
{
    // The toolkit keeps a factory only once.
    QAccessible::installFactory(containerFactory);
}
