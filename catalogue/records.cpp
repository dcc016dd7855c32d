// SPDX-License-Identifier: GPL-2.0-or-later
#include "categorycontents.h"
#include "categoryitem.h"
#include "simplecategory.h"
#include "simplesettings.h"

// Out of line so that the owning lists are destroyed where CategoryItem is complete.
CategoryContents::CategoryContents() = default;

CategoryContents::~CategoryContents()
{
    folders.clear();
    items.clear();
}

CategoryItem::CategoryItem()
    : contents(std::make_unique<CategoryContents>())
{
}

CategoryItem::~CategoryItem() = default;

SimpleCategory::SimpleCategory()
    : contents(std::make_unique<CategoryContents>())
{
}

SimpleCategory::~SimpleCategory() = default;

SimpleSettings::SimpleSettings() = default;

SimpleSettings::~SimpleSettings()
{
    categories.clear();
}
