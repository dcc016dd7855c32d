// SPDX-License-Identifier: GPL-2.0-or-later
#include "catalogdump.h"

#include "catalogueops.h"
#include "categoryitem.h"
#include "simplecategory.h"
#include "simplesettings.h"

#include <QJsonArray>

namespace {

// Turns a loaded catalogue into nested JSON without changing it. dumpCatalogue walks the tabs and
// hands their folder and item lists to dumpList, which calls dumpItem for each element; dumpItem
// in turn calls dumpList on the element's own contents, so the output nests as deeply as the
// catalogue does. That mutual recursion is why dumpList is declared ahead of its body. Pointers
// are followed untested, so the lists must hold no null.
QJsonArray dumpList(const std::vector<std::unique_ptr<CategoryItem>>& list);

// The contents are read for plain entries as well as folders, so contents must be set on both.
QJsonObject dumpItem(const CategoryItem& item)
{
    // Availability is worked out by isAvailable at the time of the dump; the other plain values
    // are copied from the item. QJsonObject sorts its keys, so the order written here is not the
    // order in the output.
    return QJsonObject {
        { QStringLiteral("name"), item.name },
        { QStringLiteral("desc"), item.desc },
        { QStringLiteral("shortcut"), item.shortcut },
        { QStringLiteral("extraArgs"), item.extraArgs },
        { QStringLiteral("icon"), item.icon },
        { QStringLiteral("selectedIcon"), item.selectedIcon },
        { QStringLiteral("isFolder"), item.isFolder },
        { QStringLiteral("folderId"), item.folderId },
        { QStringLiteral("isFavorite"), item.isFavorite },
        { QStringLiteral("available"), isAvailable(item) },
        { QStringLiteral("folders"), dumpList(item.contents->folders) },
        { QStringLiteral("items"), dumpList(item.contents->items) },
    };
}

// An empty list gives an empty array, so "folders" and "items" are present on every element.
QJsonArray dumpList(const std::vector<std::unique_ptr<CategoryItem>>& list)
{
    QJsonArray array;
    for (const auto& item : list)
        array.append(dumpItem(*item));
    return array;
}

} // namespace

QJsonObject dumpCatalogue(const SimpleSettings& settings)
{
    QJsonArray tabs;
    for (const auto& tab : settings.categories) {
        // The icon is written as stored and may be relative to the data folder.
        tabs.append(QJsonObject {
            { QStringLiteral("id"), tab->id },
            { QStringLiteral("name"), tab->name },
            { QStringLiteral("icon"), tab->icon },
            { QStringLiteral("background"), tab->background },
            { QStringLiteral("folders"), dumpList(tab->contents->folders) },
            { QStringLiteral("items"), dumpList(tab->contents->items) },
        });
    }
    // QColor::name() leaves out alpha: a colour of 10, 50, 113 becomes "#0a3271" whatever its
    // opacity.
    return QJsonObject {
        { QStringLiteral("lang"), settings.lang },
        { QStringLiteral("mode"), settings.mode },
        { QStringLiteral("requireLogin"), settings.requireLogin },
        { QStringLiteral("userName"), settings.userName },
        { QStringLiteral("images"),
            QJsonObject {
                { QStringLiteral("barBackground"), settings.barBackground },
                { QStringLiteral("selTabLeft"), settings.selTabLeft },
                { QStringLiteral("selTabBackground"), settings.selTabBackground },
                { QStringLiteral("selTabRight"), settings.selTabRight },
                { QStringLiteral("tabDivider"), settings.tabDivider },
                { QStringLiteral("folderBarBackground"), settings.folderBarBackground },
                { QStringLiteral("upFolderHigh"), settings.upFolderHigh },
                { QStringLiteral("upFolderNorm"), settings.upFolderNorm },
                { QStringLiteral("iconBackground"), settings.iconBackground },
            } },
        { QStringLiteral("colors"),
            QJsonObject {
                { QStringLiteral("tabTextColor"), settings.tabTextColor.name() },
                { QStringLiteral("selTabTextColor"), settings.selTabTextColor.name() },
                { QStringLiteral("itemTextColor"), settings.itemTextColor.name() },
                { QStringLiteral("selItemTextColor"), settings.selItemTextColor.name() },
            } },
        { QStringLiteral("tabs"), tabs },
    };
}
