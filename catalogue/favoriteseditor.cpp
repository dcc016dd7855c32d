// SPDX-License-Identifier: GPL-2.0-or-later
#include "favoriteseditor.h"

#include "categoryitem.h"
#include "launchable.h"

// Recognises the editor's own cell by comparing resolved entry paths rather than spelling; folders
// and entries with extra arguments do not count.
bool isFavoritesEditorEntry(const QString& shortcut)
{
    return !shortcut.isEmpty()
        && desktopEntryPath(shortcut) == desktopEntryPath(QLatin1String(favoritesEditorEntry));
}

bool isFavoritesEditor(const CategoryItem& item)
{
    return !item.isFolder && item.extraArgs.isEmpty() && isFavoritesEditorEntry(item.shortcut);
}
