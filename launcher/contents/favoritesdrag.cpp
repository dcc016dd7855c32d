// SPDX-License-Identifier: GPL-2.0-or-later
#include "favoritesdrag.h"

#include "pagecomposition.h"
#include "viewitem.h"

#include <QWidget>

namespace {

// Between two cells of a row: the middle of the gap.
constexpr int gap = PageComposition::columnPitch - ViewItem::cellSize;

} // namespace

FavoritesDrag::FavoritesDrag(QObject* parent)
    : QObject(parent)
{
}

FavoritesDrag::~FavoritesDrag()
{
    delete bar;
}

void FavoritesDrag::start(QWidget* onPage, QWidget* picked, const PageComposition& geometry, int place,
    int firstPlace, int lastPlace, const QPoint& globalPos, const QColor& indicatorColor)
{
    cancel();
    page = onPage;
    cell = picked;
    from = place;
    first = firstPlace;
    last = lastPlace;
    columns = qMax(1, geometry.columns());
    leftMargin = geometry.leftMargin();
    topMargin = geometry.topMargin();
    cellHome = picked->pos();
    grabOffset = picked->mapFromGlobal(globalPos);
    targetPlace = from;

    bar = new QWidget(page);
    bar->setObjectName(QStringLiteral("dropIndicator"));
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, indicatorColor);
    bar->setPalette(pal);
    bar->resize(indicatorWidth, ViewItem::cellSize);
    bar->hide();
    picked->raise();
    move(globalPos);
}

int FavoritesDrag::placeAt(const QPoint& pagePos) const
{
    // The gap nearest to the pointer, in reading order; a place is the cell
    // that will follow the dropped one.
    const int row = qMax(0, (pagePos.y() - topMargin) / PageComposition::rowPitch);
    const int x = pagePos.x() - leftMargin + PageComposition::columnPitch / 2;
    const int slot = qBound(0, x < 0 ? 0 : x / PageComposition::columnPitch, columns);
    int before = row * columns + slot;
    before = qBound(first, before, last + 1);
    // Dropped in front of the place it came from or just after it, it stays.
    return before > from ? before - 1 : before;
}

void FavoritesDrag::move(const QPoint& globalPos)
{
    if (!isActive() || !cell)
        return;
    const QPoint pagePos = page->mapFromGlobal(globalPos);
    cell->move(pagePos - grabOffset);
    targetPlace = placeAt(pagePos);
    if (targetPlace == from) {
        bar->hide();
        return;
    }
    // The bar stands in the gap in front of the cell that will follow, or
    // behind the last one.
    const int before = targetPlace > from ? targetPlace + 1 : targetPlace;
    const bool behind = before > last;
    const int n = behind ? last : before;
    const int x = leftMargin + (n % columns) * PageComposition::columnPitch
        + (behind ? ViewItem::cellSize + gap / 2 : -gap / 2) - indicatorWidth / 2;
    const int y = topMargin + (n / columns) * PageComposition::rowPitch;
    bar->move(x, y);
    bar->show();
    bar->raise();
}

void FavoritesDrag::drop(const QPoint& globalPos)
{
    if (!isActive())
        return;
    move(globalPos);
    const int to = targetPlace;
    const int was = from;
    if (to < 0 || to == was) {
        finish();
        return;
    }
    // The cell stays where it was dropped until the grid is made again in
    // its new order: put back first, it would be seen jumping twice.
    cell = nullptr;
    finish();
    Q_EMIT moveRequested(was, to);
}

void FavoritesDrag::cancel()
{
    if (isActive())
        finish();
}

void FavoritesDrag::finish()
{
    if (cell)
        cell->move(cellHome);
    delete bar;
    bar = nullptr;
    page = nullptr;
    cell = nullptr;
    from = -1;
    targetPlace = -1;
}
