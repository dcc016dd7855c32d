// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QList>
#include <QString>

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
