#pragma once

#include <QString>

class LoadDiagnostics;
struct SimpleSettings;

// The user's favourites file, "$HOME/.VelkLauncher/favorites.rc". Written by
// SimpleSettings::writeFavorites, read as the last step of every load.
QString favoritesDirPath();
QString favoritesFilePath();

// Copies the entries the favourites file names into the "Favorites" tab.
// Never fails the load; problems go to standard error (and to `diagnostics`).
void loadFavorites(SimpleSettings* settings, LoadDiagnostics* diagnostics = nullptr);
