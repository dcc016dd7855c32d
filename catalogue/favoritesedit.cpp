// SPDX-License-Identifier: GPL-2.0-or-later
#include "favoritesedit.h"

#include "categoryitem.h"

// Holds a change to the favourites as a small value and replays it on a list later. The factories
// only fill in the kind, the identity and the neighbour; no list is touched until applyTo runs. It
// looks both up at that moment, so edits that build on each other must be replayed in the order
// they were made.
FavoriteId FavoriteId::of(const CategoryItem& item)
{
    return { item.shortcut, item.extraArgs };
}

FavoritesEdit FavoritesEdit::add(const FavoriteId& id, const std::optional<FavoriteId>& before)
{
    return { Kind::Add, id, before };
}

FavoritesEdit FavoritesEdit::remove(const FavoriteId& id)
{
    return { Kind::Remove, id, std::nullopt };
}

FavoritesEdit FavoritesEdit::move(const FavoriteId& id, const std::optional<FavoriteId>& before)
{
    return { Kind::Move, id, before };
}

void FavoritesEdit::applyTo(QList<FavoriteId>* favorites) const
{
    const auto place
        = [&]() -> qsizetype { return before ? favorites->indexOf(*before) : favorites->size(); };
    switch (kind) {
    case Kind::Add: {
        const qsizetype at = place();
        favorites->insert(at < 0 ? favorites->size() : at, id);
        break;
    }
    case Kind::Remove:
        favorites->removeOne(id);
        break;
    case Kind::Move: {
        // Once `id` is taken out, place() could no longer find it as its own neighbour and would
        // give -1.
        if (before && *before == id)
            break;
        const qsizetype from = favorites->indexOf(id);
        if (from < 0 || (before && !favorites->contains(*before)))
            break;
        favorites->removeAt(from);
        // place() must run after the removal. Moving A in front of C in [A, B, C] leaves [B, C],
        // where C is at 1, giving [B, A, C]; the earlier index 2 would put A last.
        favorites->insert(place(), id);
        break;
    }
    }
}

std::optional<FavoritesEdit> FavoritesEdit::moveTo(const QList<FavoriteId>& favorites, int from, int to)
{
    const int count = int(favorites.size());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return std::nullopt;
    // Said as "in front of what will follow it", which is the entry now at
    // `to` when moving towards the front and the one after it otherwise.
    const int next = to < from ? to : to + 1;
    // In [A, B, C], moving 0 to 1 gives "A in front of C"; moving 0 to 2 makes `next` 3, past the
    // end, so no neighbour is named.
    return move(
        favorites.at(from), next < count ? std::optional<FavoriteId>(favorites.at(next)) : std::nullopt);
}

void applyEdits(QList<FavoriteId>* favorites, const QList<FavoritesEdit>& edits)
{
    for (const FavoritesEdit& edit : edits)
        edit.applyTo(favorites);
}
