// SPDX-License-Identifier: GPL-2.0-or-later
#include "catalogueops.h"

#include "categoryitem.h"
#include "launchable.h"
#include "paths.h"
#include "simplecategory.h"
#include "simplesettings.h"

#include <QFileInfo>

#include <algorithm>

// Resolves skin pictures, finds entries and folders in the catalogue tree, tests which entries are
// installed and copies entries. The walks step into CategoryItem::contents without a test, relying
// on it never being null. The availability functions work through the overloads that take an
// ExistsTest and call one another for nested folders; the short overloads just pass in the file
// system lookup. Pointers returned by the finders still belong to the tree, so they last no longer
// than the entry they point to.
QString resolveSkinImage(const SimpleSettings& settings, const QString& value)
{
    if (value.startsWith(QLatin1Char('/')))
        return value;
    return Paths::dataFile(settings.mode + QLatin1Char('_') + value);
}

static CategoryItem* findInContents(
    const CategoryContents& contents, const QString& shortcut, const QString& extraArgs)
{
    for (const auto& item : contents.items) {
        // Both halves must match exactly: the same shortcut with other arguments is a different
        // entry.
        if (item->shortcut == shortcut && item->extraArgs == extraArgs)
            return item.get();
    }
    for (const auto& folder : contents.folders) {
        if (CategoryItem* hit = findInContents(*folder->contents, shortcut, extraArgs))
            return hit;
    }
    return nullptr;
}

CategoryItem* findItem(const std::vector<std::unique_ptr<SimpleCategory>>& categories,
    const QString& shortcut, const QString& extraArgs)
{
    for (const auto& category : categories) {
        if (CategoryItem* hit = findInContents(*category->contents, shortcut, extraArgs))
            return hit;
    }
    return nullptr;
}

CategoryContents* findContents(CategoryContents* contents, const QString& path)
{
    // Iterative rather than recursive: the path comes from the layout file and
    // may be arbitrarily long.
    QStringView rest(path);
    // For "a/b" the first round looks up "a" and leaves "b"; the second looks up "b" and leaves
    // nothing, which ends the loop. An empty path returns the starting contents, and "a/" gives
    // the same as "a".
    while (contents && !rest.isEmpty()) {
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        const QStringView step = slash < 0 ? rest : rest.left(slash);
        rest = slash < 0 ? QStringView() : rest.mid(slash + 1);
        CategoryContents* next = nullptr;
        for (const auto& folder : contents->folders) {
            if (folder->folderId == step) {
                next = folder->contents.get();
                break;
            }
        }
        // Still null when no folder matched this step, which ends the loop and becomes the result.
        contents = next;
    }
    return contents;
}

bool isAvailable(const CategoryItem& item, const ExistsTest& exists)
{
    // A folder is judged by its children alone, at any depth, so an empty one is unavailable.
    if (item.isFolder)
        return hasAvailable(*item.contents, exists);
    if (!item.shortcut.isEmpty())
        return exists(desktopEntryPath(item.shortcut));
    // Reached only without a shortcut: an entry that has one stands or falls by its desktop entry,
    // whatever its arguments say.
    if (!item.extraArgs.isEmpty()) {
        const QString program = extraArgsProgram(item.extraArgs);
        return !program.isEmpty() && exists(program);
    }
    return false;
}

int countAvailable(const CategoryContents& contents, const ExistsTest& exists)
{
    // Counts direct children only: a folder with five installed programs adds 1, one with none
    // adds 0.
    int count = 0;
    for (const auto& folder : contents.folders)
        count += isAvailable(*folder, exists) ? 1 : 0;
    for (const auto& item : contents.items)
        count += isAvailable(*item, exists) ? 1 : 0;
    return count;
}

bool hasAvailable(const CategoryContents& contents, const ExistsTest& exists)
{
    const auto available = [&exists](const auto& item) { return isAvailable(*item, exists); };
    return std::any_of(contents.folders.begin(), contents.folders.end(), available)
        || std::any_of(contents.items.begin(), contents.items.end(), available);
}

namespace {

bool fileExists(const QString& path)
{
    return QFileInfo::exists(path);
}

} // namespace

bool isAvailable(const CategoryItem& item)
{
    return isAvailable(item, fileExists);
}

int countAvailable(const CategoryContents& contents)
{
    return countAvailable(contents, fileExists);
}

bool hasAvailable(const CategoryContents& contents)
{
    return hasAvailable(contents, fileExists);
}

std::unique_ptr<CategoryItem> clone(const CategoryItem& item)
{
    auto copy = std::make_unique<CategoryItem>();
    copy->shortcut = item.shortcut;
    copy->name = item.name;
    copy->desc = item.desc;
    copy->icon = item.icon;
    copy->selectedIcon = item.selectedIcon;
    copy->extraArgs = item.extraArgs;
    copy->isFolder = item.isFolder;
    copy->isFavorite = item.isFavorite;
    copy->shown = item.shown;
    // The new item's contents already exist, so children are cloned straight into them. The fill
    // lists and shownStamp are not copied and keep their defaults.
    for (const auto& folder : item.contents->folders)
        copy->contents->folders.push_back(clone(*folder));
    for (const auto& child : item.contents->items)
        copy->contents->items.push_back(clone(*child));
    return copy;
}
