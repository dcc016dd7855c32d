// SPDX-License-Identifier: GPL-2.0-or-later
#include "applicationlistboxitem.h"

#include "categoryitem.h"

#include <QListWidget>

// Fills the base item, whose constructor appends the row to the list, its owner.
ApplicationListBoxItem::ApplicationListBoxItem(CategoryItem* item, QListWidget* list)
    : QListWidgetItem(item->name, list)
    , m_item(item)
{
}
