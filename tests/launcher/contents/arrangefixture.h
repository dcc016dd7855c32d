// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A catalogue with a Favorites tab over real desktop entries and a real
// favourites file, for the tests of the cell menu and of rearranging.

#include "applicationitem.h"
#include "cellmenu.h"
#include "contentsfixture.h"
#include "favorites.h"
#include "favoritesarranger.h"

#include <QAction>
#include <QDomDocument>
#include <QPointer>

namespace ArrangeFixture {

using namespace ContentsFixture;

inline QString appsDir()
{
    return QDir::homePath() + QStringLiteral("/apps");
}

inline QString entryPath(const QString& name)
{
    return appsDir() + QLatin1Char('/') + name + QStringLiteral(".desktop");
}

// A desktop entry named `name`; `actions` lines go below its own group.
inline void writeEntry(const QString& name, const QByteArray& extra = {})
{
    Fixture::writeFile(entryPath(name),
        "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nExec=" + name.toLower().toUtf8()
            + " %U\nIcon=" + (skinDir() + QStringLiteral("/icon.png")).toUtf8() + "\nStartupNotify=true\n"
            + "StartupWMClass=" + name.toUtf8() + "Class\n" + extra);
}

inline CategoryItem* addEntry(CategoryContents& contents, const QString& name)
{
    auto item = std::make_unique<CategoryItem>();
    item->shortcut = entryPath(name);
    item->icon = skinDir() + QStringLiteral("/icon.png");
    item->selectedIcon = skinDir() + QStringLiteral("/icon_sel.png");
    contents.items.push_back(std::move(item));
    return contents.items.back().get();
}

// Apps: Pad (with two desktop actions), Calc, Draw, Mail, Web, Chat, Game. Favorites:
// Pinned, placed there by the layout, then the favourites of the file.
inline std::unique_ptr<SimpleSettings> makeCatalogue(const QString& background, const QStringList& favorites)
{
    writeEntry(QStringLiteral("Pad"),
        "Actions=new-window;prefs;\n\n[Desktop Action new-window]\nName=New Window\nName[de]=Neues Fenster\n"
        "Exec=pad --new-window\n\n[Desktop Action prefs]\nName=Preferences\nName[de]=Einstellungen\n"
        "Icon="
            + (skinDir() + QStringLiteral("/icon_sel.png")).toUtf8() + "\nExec=pad --preferences \"%c\"\n");
    for (const char* name : { "Calc", "Draw", "Mail", "Web", "Chat", "Game", "Pinned" })
        writeEntry(QLatin1String(name));
    auto settings = makeSettings();
    settings->tabTextColor = QColor(Qt::white);
    SimpleCategory* apps = addTab(*settings, QStringLiteral("Apps"), background);
    for (const char* name : { "Pad", "Calc", "Draw", "Mail", "Web", "Chat", "Game" })
        addEntry(*apps->contents, QLatin1String(name));
    SimpleCategory* tab = addTab(*settings, QStringLiteral("Favorites"), background);
    addEntry(*tab->contents, QStringLiteral("Pinned"));
    QList<FavoriteId> ids;
    for (const QString& name : favorites)
        ids << FavoriteId { entryPath(name), {} };
    QDir(favoritesDirPath()).removeRecursively();
    if (!writeFavoriteIds(ids))
        qFatal("cannot write the favourites");
    placeFavorites(settings.get(), ids);
    return settings;
}

// The names the favourites file holds, in order.
inline QStringList favoritesOnDisk()
{
    QStringList names;
    const std::optional<QList<FavoriteId>> ids = readFavorites();
    if (!ids)
        return { QStringLiteral("<unreadable>") };
    for (const FavoriteId& id : *ids)
        names << QFileInfo(id.shortcut).completeBaseName();
    return names;
}

// The names of the cells shown, in grid order.
inline QStringList cellNames(ContentsView& view)
{
    QStringList names;
    for (int i = 0; i < view.entryCount(); ++i) {
        ViewItem* cell = view.cellAt(i);
        names << (cell ? cell->applicationItem()->name : QStringLiteral("<none>"));
    }
    return names;
}

inline QPoint cellCentre(ContentsView& view, int index)
{
    ViewItem* cell = view.cellAt(index);
    return cell ? cell->mapToGlobal(cell->rect().center()) : QPoint();
}

inline CellMenu* waitForMenu(const ContentsView& view)
{
    CellMenu* menu = nullptr;
    const bool open = QTest::qWaitFor([&] {
        menu = view.arranger()->openMenu();
        return menu && menu->isVisible();
    });
    return open ? menu : nullptr;
}

// The menu's entries as shown; a note or a disabled entry in brackets.
inline QStringList menuTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator())
            texts << QStringLiteral("-");
        else
            texts << (action->isEnabled() ? action->text()
                                          : QLatin1Char('[') + action->text() + QLatin1Char(']'));
    }
    return texts;
}

inline QAction* menuAction(const QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// A real click on the menu entry `text`.
inline bool clickMenu(QMenu* menu, const QString& text)
{
    QAction* action = menuAction(menu, text);
    if (!action)
        return false;
    const QPointer<QMenu> watched(menu);
    XSupport::click(menu->mapToGlobal(menu->actionGeometry(action).center()));
    return QTest::qWaitFor([&] { return !watched || !watched->isVisible(); });
}

} // namespace ArrangeFixture
