// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QListWidgetItem>

struct CategoryItem;
class QListWidget;

// One row of either customiser list: the entry's name and icon as the
// launcher shows them (entryDisplay), taken when the row is made; the entry
// itself belongs to the catalogue and outlives the row.
class ApplicationListBoxItem : public QListWidgetItem {
public:
    // Appends the row at the end of `list`; `lang` is the session's language.
    ApplicationListBoxItem(CategoryItem* item, const QString& lang, QListWidget* list);

    CategoryItem* item() const { return m_item; }

private:
    CategoryItem* m_item = nullptr;
};
