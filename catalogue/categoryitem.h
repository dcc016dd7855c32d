// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "categorycontents.h"

#include <QString>

#include <memory>

// One entry of the layout: an application ("parcel") or a folder. Its identity,
// wherever favourites are matched, is the pair (shortcut, extraArgs).
struct CategoryItem {
    CategoryItem();
    ~CategoryItem();
    CategoryItem(const CategoryItem&) = delete;
    CategoryItem& operator=(const CategoryItem&) = delete;

    QString shortcut;
    QString name;
    QString desc;
    QString icon;
    QString selectedIcon;
    QString extraArgs;
    bool isFolder = false;
    QString folderId;
    // Never null, so every walk may step into it without a test.
    std::unique_ptr<CategoryContents> contents;
    bool isFavorite = false;
    // Whether the launcher's view showed it, as its availability check last
    // found; that check's stamp of when (0: not yet).
    bool shown = false;
    quint64 shownStamp = 0;
};
