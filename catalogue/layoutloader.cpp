// SPDX-License-Identifier: GPL-2.0-or-later
#include "layoutloader.h"

#include "categoryfill.h"
#include "categoryitem.h"
#include "favorites.h"
#include "favoriteseditor.h"
#include "layoutbuilder.h"
#include "layoutreader.h"
#include "paths.h"
#include "sessionfacts.h"
#include "settingsfile.h"
#include "simplecategory.h"
#include "simplesettings.h"
#include "siteconfig.h"

#include <QFileInfo>

#include <algorithm>

QString layoutFilePath()
{
    return layoutFilePath(SiteConfig::forThisUser(), Paths::home());
}

// A group's layout that has gone missing leaves its members with the system
// layout rather than with no desktop at all; velk-layout check says why.
QString layoutFilePath(const SiteConfig& site, const QString& home)
{
    if (site.userLayout) {
        const QString personal = Paths::userFolder(home) + QStringLiteral("/simpleui.rc");
        if (QFileInfo::exists(personal))
            return personal;
    }
    if (!site.layout.isEmpty() && QFileInfo::exists(site.layout))
        return site.layout;
    return Paths::dataFile(QStringLiteral("simpleui.rc"));
}

static void dropFavoritesEditor(CategoryContents* contents)
{
    auto& items = contents->items;
    items.erase(
        std::remove_if(items.begin(), items.end(), [](const auto& item) { return isFavoritesEditor(*item); }),
        items.end());
    for (const auto& folder : contents->folders)
        dropFavoritesEditor(folder->contents.get());
}

static bool loadLayout(SimpleSettings* settings, const QString& path, LoadDiagnostics* diagnostics)
{
    // The file is read whole before anything is built: an element may name a
    // tab or folder that comes later, and a broken file must leave no trace.
    LayoutReader reader(settings->lang);
    const SettingsFile::Result read = SettingsFile::read(path, &reader);
    if (!SettingsFile::reportFailure(read, path,
            "Failed to load settings: simpleui.rc does not exist or is not readable.\n",
            "Failed to load settings: simpleui.rc is corrupted.\n", diagnostics))
        return false;
    LayoutBuilder(settings, path, diagnostics).build(reader.layout());
    CategoryFill::fill(settings, diagnostics);
    // Fixed favourites are the layout's alone: the user's own file is not
    // read (editing it must not get around the lock) and the editor's cell goes.
    if (settings->site.favorites)
        loadFavorites(settings, diagnostics);
    else
        for (const auto& tab : settings->categories)
            dropFavoritesEditor(tab->contents.get());
    return true;
}

bool loadSettings(SimpleSettings* settings, LoadDiagnostics* diagnostics)
{
    SessionFacts::gather(settings);
    settings->site = SiteConfig::forThisUser();
    return loadLayout(settings, layoutFilePath(settings->site, Paths::home()), diagnostics);
}

bool loadSettingsFrom(SimpleSettings* settings, const QString& layoutPath, LoadDiagnostics* diagnostics)
{
    SessionFacts::gather(settings);
    settings->site = SiteConfig::forThisUser();
    return loadLayout(settings, layoutPath, diagnostics);
}

bool loadSettingsFrom(SimpleSettings* settings, const QString& layoutPath, LoadDiagnostics* diagnostics,
    const SessionFacts::Overrides& overrides)
{
    SessionFacts::gather(settings, overrides);
    settings->site = SiteConfig::forThisUser();
    return loadLayout(settings, layoutPath, diagnostics);
}
