#include "applicationlistboxitem.h"

#include "categoryitem.h"

#include <QListWidget>

ApplicationListBoxItem::ApplicationListBoxItem(CategoryItem* item, QListWidget* list)
    : QListWidgetItem(item->name, list)
    , m_item(item)
{
}

ApplicationListBoxItem::ApplicationListBoxItem(
    CategoryItem* item, QListWidget* list, QListWidgetItem* preceding)
    : QListWidgetItem(item->name)
    , m_item(item)
{
    list->insertItem(preceding ? list->row(preceding) + 1 : 0, this);
}
