// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

struct CategoryItem;

// The favourites editor's own desktop entry, under the name the package
// installs it: its cell is how the user changes the Favorites tab, so it
// ends that tab wherever a layout puts it.
inline constexpr char favoritesEditorEntry[] = "VelkCustomizer.desktop";

// Whether `shortcut` names the editor's desktop entry in the applications
// folder (as the system layout and velk-layout generate write it).
bool isFavoritesEditorEntry(const QString& shortcut);
bool isFavoritesEditor(const CategoryItem& item);
