// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "favoriteid.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class LoadDiagnostics;
struct CategoryItem;
struct SimpleSettings;

// The user's favourites file, "$HOME/.VelkLauncher/favorites.rc". Written by
// writeFavorites, read as the last step of every load.
QString favoritesDirPath();
QString favoritesFilePath();

// Copies the entries the favourites file names into the "Favorites" tab.
// Never fails the load; problems go to standard error (and to `diagnostics`).
void loadFavorites(SimpleSettings* settings, LoadDiagnostics* diagnostics = nullptr);

// Writes the favourites file naming `entries` (their identity pairs, in
// order); false when it could not be written, and the old file is then kept.
bool writeFavorites(const QList<CategoryItem*>& entries);
bool writeFavoriteIds(const QList<FavoriteId>& favorites);

// The favourites the file names, in order: none when there is no file or it
// is not well-formed (as a load sees it); nothing at all when it is there but
// cannot be read.
std::optional<QList<FavoriteId>> readFavorites();

// Whether the user may change the favourites: the site does not fix them,
// and the file and its folder can be written (or made). The menus ask this before they offer a change, rather
// than failing after the fact.
bool favoritesChangeable();

// Changes the favourites file as `change` says, on the favourites the file
// names at that moment: read again just before writing, so that a change
// another program made since is kept. Two programs that change the file at
// once take turns. Returns the favourites written, or nothing when the file
// could not be read or written (it is then as it was).
std::optional<QList<FavoriteId>> changeFavorites(const std::function<void(QList<FavoriteId>*)>& change);

// Makes the user's favourites on the "Favorites" tab of `settings` those
// named by `favorites`, in that order, as a load would have placed them; the
// entries the layout itself puts there stay. The copies placed before are
// destroyed.
void placeFavorites(SimpleSettings* settings, const QList<FavoriteId>& favorites);
