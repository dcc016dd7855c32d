#include "favorites.h"

#include "catalogueops.h"
#include "categoryitem.h"
#include "layoutloader.h"
#include "settingsfile.h"
#include "simplesettings.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QSaveFile>

#include <cstdio>

QString favoritesDirPath()
{
    return QStringLiteral("%1/.VelkLauncher").arg(QFile::decodeName(qgetenv("HOME")));
}

QString favoritesFilePath()
{
    return QStringLiteral("%1/.VelkLauncher/%2")
        .arg(QFile::decodeName(qgetenv("HOME")), QStringLiteral("favorites.rc"));
}

// Written through a temporary file in the same folder that replaces the old
// file only once everything is on disk: a full disk or a crash mid-write must
// not cost the user the favourites they had.
bool SimpleSettings::writeFavorites(const QList<CategoryItem*>& entries)
{
    const QString dir = favoritesDirPath();
    if (!QFileInfo::exists(dir))
        QDir().mkdir(dir);

    QDomImplementation implementation;
    QDomDocument document(implementation.createDocumentType(QStringLiteral("VelkFavorites"), {}, {}));
    QDomElement root = document.createElement(QStringLiteral("favorites"));
    document.appendChild(root);
    for (const CategoryItem* entry : entries) {
        if (entry->shortcut.isEmpty() && entry->extraArgs.isEmpty())
            continue;
        QDomElement parcel = document.createElement(QStringLiteral("parcel"));
        if (!entry->shortcut.isEmpty())
            parcel.setAttribute(QStringLiteral("shortcut"), entry->shortcut);
        if (!entry->extraArgs.isEmpty())
            parcel.setAttribute(QStringLiteral("extraargs"), entry->extraArgs);
        root.appendChild(parcel);
    }

    QSaveFile file(favoritesFilePath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = document.toByteArray(2);
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void loadFavorites(SimpleSettings* settings, LoadDiagnostics* diagnostics)
{
    SimpleCategory* favorites = nullptr;
    for (const auto& category : settings->categories) {
        if (category->id == QLatin1String("Favorites")) {
            favorites = category.get();
            break;
        }
    }
    if (!favorites)
        return;

    const QString path = favoritesFilePath();
    if (!QFileInfo::exists(path))
        return;

    QDomDocument document;
    const SettingsFile::Result read = SettingsFile::read(path, &document);
    if (read.status != SettingsFile::Status::Ok) {
        std::fputs(read.status == SettingsFile::Status::Unreadable
                ? "Failed to read favorite settings.\n"
                : "Failed to load favorites.rc(Maybe corruppted).\n",
            stderr);
        if (diagnostics)
            diagnostics->report(path, read.line, read.reason);
        return;
    }

    // The copies are appended only after every lookup: a lookup that reached
    // an earlier copy would have produced an identical copy anyway, and this
    // keeps a long favourites file from rescanning its own copies each time.
    std::vector<std::unique_ptr<CategoryItem>> copies;
    QHash<QPair<QString, QString>, const CategoryItem*> seen;
    const QDomNodeList parcels = document.elementsByTagName(QStringLiteral("parcel"));
    for (int i = 0; i < parcels.count(); ++i) {
        const QDomElement parcel = parcels.item(i).toElement();
        const QPair<QString, QString> key(
            parcel.attribute(QStringLiteral("shortcut")), parcel.attribute(QStringLiteral("extraargs")));
        auto cached = seen.constFind(key);
        if (cached == seen.constEnd())
            cached = seen.insert(key, findItem(settings->categories, key.first, key.second));
        const CategoryItem* found = cached.value();
        if (!found) {
            if (diagnostics) {
                diagnostics->report(path, parcel.lineNumber(),
                    QStringLiteral("favourite (shortcut \"%1\", extraargs \"%2\") matches no entry")
                        .arg(key.first, key.second));
            }
            continue;
        }
        std::unique_ptr<CategoryItem> copy = clone(*found);
        copy->isFavorite = true;
        copies.push_back(std::move(copy));
    }
    auto& items = favorites->contents->items;
    items.insert(items.end(), std::make_move_iterator(copies.begin()), std::make_move_iterator(copies.end()));
}
