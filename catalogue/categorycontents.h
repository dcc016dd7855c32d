// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QStringList>

#include <memory>
#include <vector>

struct CategoryItem;

// The children of a tab or folder, in file order; views show folders first.
struct CategoryContents {
    CategoryContents();
    ~CategoryContents();
    CategoryContents(const CategoryContents&) = delete;
    CategoryContents& operator=(const CategoryContents&) = delete;

    std::vector<std::unique_ptr<CategoryItem>> folders;
    std::vector<std::unique_ptr<CategoryItem>> items;
    // A tab or folder that fills itself: after the entries the layout names,
    // the installed programs of any of these freedesktop categories, but for
    // the desktop entries of `fillLeaveOut` (see CategoryFill).
    QStringList fillCategories;
    QStringList fillLeaveOut;
};
