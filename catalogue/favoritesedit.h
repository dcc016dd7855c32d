// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "favoriteid.h"

#include <QList>

#include <optional>

// One change a person made to the favourites, said by identity rather than by
// place, so that it still means the same on a list another program has
// changed since: both the launcher and the editor replay their changes on
// the file as it is just before they write it.
struct FavoritesEdit {
    enum class Kind { Add, Remove, Move };

    Kind kind = Kind::Add;
    FavoriteId id;
    // Add and Move: the favourite it goes in front of; none for the end.
    std::optional<FavoriteId> before;

    static FavoritesEdit add(const FavoriteId& id, const std::optional<FavoriteId>& before = std::nullopt);
    static FavoritesEdit remove(const FavoriteId& id);
    static FavoritesEdit move(const FavoriteId& id, const std::optional<FavoriteId>& before);

    // Applies the change to `favorites`. A favourite that is listed twice is
    // removed or moved where it first occurs; removing or moving one that is
    // no longer there changes nothing; one that should go in front of a
    // favourite no longer there goes to the end when added and stays where it
    // is when moved.
    void applyTo(QList<FavoriteId>* favorites) const;

    // The change that moves the favourite at `from` so that it ends up at
    // `to` (both places in `favorites`, which is left as it is).
    static std::optional<FavoritesEdit> moveTo(const QList<FavoriteId>& favorites, int from, int to);
};

void applyEdits(QList<FavoriteId>* favorites, const QList<FavoritesEdit>& edits);
