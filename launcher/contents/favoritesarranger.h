// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "cellmenu.h"
#include "favoriteid.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

struct ApplicationItem;
struct CategoryItem;
struct FavoritesEdit;
struct SimpleSettings;
class ContentsView;
class FavoritesDrag;
class QKeyEvent;
class ViewItem;

// Arranging where the user is: the menu of every application cell (right
// button, Menu key, Shift+F10, long press), the favourites changed from it
// in place, and the favourites of the Favorites tab reordered by dragging
// and by Ctrl+arrow keys. Every change is written at once through
// changeFavorites and shown on the Favorites tab without a reload.
class FavoritesArranger : public QObject {
    Q_OBJECT

public:
    explicit FavoritesArranger(ContentsView* view);
    ~FavoritesArranger() override;

    // Connects a new cell of the view.
    void attach(ViewItem* cell);
    // Menu, Shift+F10, Ctrl+arrows and Escape during a drag; true when taken.
    bool handleKey(QKeyEvent* e);
    // The menu of the highlighted cell, as the keyboard opens it.
    void openMenuOfHighlighted();
    // The catalogue was replaced: nothing of the old one may stay in use.
    void forgetCatalogue();

    // The menu open now, if any (for tests and screen readers).
    CellMenu* openMenu() const { return menu; }
    FavoritesDrag* drag() const { return dragging; }

Q_SIGNALS:
    // The user's favourites on the Favorites tab of the catalogue were
    // replaced by new copies (see placeFavorites).
    void favoritesPlaced();

private:
    void openMenuAt(int index, const QPoint& globalPos);
    // Grid places of the user's favourites on the Favorites tab shown:
    // first..last, or an empty range (last < first).
    std::pair<int, int> favoritePlaces() const;
    QList<FavoriteId> shownFavorites() const;
    bool isUserFavorite(const FavoriteId& id) const;
    bool placedByLayout(const FavoriteId& id) const;
    // Writes `edit`; on success shows the new favourites and highlights the
    // grid place `highlight` (or keeps the highlight where it is, with -1).
    // False when nothing was written.
    bool change(const FavoritesEdit& edit, int highlight);
    bool moveFavorite(int from, int to);
    void launchRecord(std::unique_ptr<ApplicationItem> record);
    void startEditor();

    ContentsView* view;
    QPointer<CellMenu> menu;
    FavoritesDrag* dragging = nullptr;
};
