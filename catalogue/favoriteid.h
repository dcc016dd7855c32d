// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QHashFunctions>
#include <QString>

struct CategoryItem;

// What the favourites file keeps of a favourite: the identity pair of the
// catalogue entry it names.
struct FavoriteId {
    QString shortcut;
    QString extraArgs;

    static FavoriteId of(const CategoryItem& item);

    bool operator==(const FavoriteId& other) const
    {
        return shortcut == other.shortcut && extraArgs == other.extraArgs;
    }
    bool operator!=(const FavoriteId& other) const { return !(*this == other); }
};

inline size_t qHash(const FavoriteId& id, size_t seed = 0)
{
    return qHashMulti(seed, id.shortcut, id.extraArgs);
}
