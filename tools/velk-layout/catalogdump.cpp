// SPDX-License-Identifier: GPL-2.0-or-later
#include "catalogdump.h"

#include "catalogueops.h"
#include "categoryitem.h"
#include "entrydisplay.h"
#include "simplecategory.h"
#include "simplesettings.h"

#include <QJsonArray>

namespace {

// Turns the loaded settings into one JSON tree by walking tabs, then folders and entries, to
// whatever depth they nest. The list and item functions call each other, which is why this one is
// declared ahead, and the descent ends at items whose two lists are empty. The language is handed
// down unchanged, so shown names at every level are resolved for the same one. Nothing is filtered
// out on the way.
QJsonArray dumpList(const std::vector<std::unique_ptr<CategoryItem>>& list, const QString& lang);

// Reads item.contents without a check, so it must be set even for an entry that is no folder; such
// an entry simply yields two empty arrays.
QJsonObject dumpItem(const CategoryItem& item, const QString& lang)
{
    // What the launcher and the customiser show, beside what the layout says.
    const EntryDisplay display = entryDisplay(item, lang);
    // Raw and shown values stand side by side, so a reader can tell what the layout says from what
    // is displayed. An unavailable entry is kept and marked with "available" false. QJsonObject
    // sorts its keys, so the order written here is not the output order.
    return QJsonObject {
        { QStringLiteral("name"), item.name },
        { QStringLiteral("shownName"), display.name },
        { QStringLiteral("shownIcon"), display.icon },
        { QStringLiteral("desc"), item.desc },
        { QStringLiteral("shortcut"), item.shortcut },
        { QStringLiteral("extraArgs"), item.extraArgs },
        { QStringLiteral("icon"), item.icon },
        { QStringLiteral("selectedIcon"), item.selectedIcon },
        { QStringLiteral("isFolder"), item.isFolder },
        { QStringLiteral("folderId"), item.folderId },
        { QStringLiteral("isFavorite"), item.isFavorite },
        { QStringLiteral("available"), isAvailable(item) },
        { QStringLiteral("folders"), dumpList(item.contents->folders, lang) },
        { QStringLiteral("items"), dumpList(item.contents->items, lang) },
    };
}

QJsonArray dumpList(const std::vector<std::unique_ptr<CategoryItem>>& list, const QString& lang)
{
    // An empty list gives an empty array, so "folders" and "items" are present for every item. The
    // pointers in the list must not be null, as each is dereferenced below.
    QJsonArray array;
    for (const auto& item : list)
        array.append(dumpItem(*item, lang));
    return array;
}

} // namespace

QJsonObject dumpCatalogue(const SimpleSettings& settings)
{
    // Tabs are written out here because they carry an id and a background, which dumpItem doesn't
    // know; below them the shared list function takes over.
    QJsonArray tabs;
    for (const auto& tab : settings.categories) {
        tabs.append(QJsonObject {
            { QStringLiteral("id"), tab->id },
            { QStringLiteral("name"), tab->name },
            { QStringLiteral("icon"), tab->icon },
            { QStringLiteral("background"), tab->background },
            { QStringLiteral("folders"), dumpList(tab->contents->folders, settings.lang) },
            { QStringLiteral("items"), dumpList(tab->contents->items, settings.lang) },
        });
    }
    // QColor::name() gives "#rrggbb" and drops alpha, so a half-transparent red would appear as
    // plain "#ff0000".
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
