// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QAccessibleInterface>
#include <QPointer>

class ContentsView;

// What assistive technology sees of the level the view shows (a tab, an open
// folder, the search results): one object holding that level's cells, named
// after the tab or the folder, and saying what the page says when it has no
// cells. Every level shown is an object of its own (ContentsView makes a new
// one when the level changes), so a screen reader that goes from a cell of
// one level to a cell of the next finds that it entered another page and
// says which, as it says the page of a tab widget.
class GridPageAccessible : public QAccessibleInterface {
public:
    explicit GridPageAccessible(ContentsView* view);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override { }
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

    // Makes the object that holds the view's cells (the widget they lie on)
    // list the page in their place; safe to call more than once.
    static void install();

private:
    QPointer<ContentsView> view;
};
