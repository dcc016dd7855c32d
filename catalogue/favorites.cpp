// SPDX-License-Identifier: GPL-2.0-or-later
#include "favorites.h"

#include "atomicfile.h"
#include "catalogueops.h"
#include "categoryitem.h"
#include "loaddiagnostics.h"
#include "settingsfile.h"
#include "simplecategory.h"
#include "simplesettings.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamAttributes>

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

bool writeFavorites(const QList<CategoryItem*>& entries)
{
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
    return AtomicFile::write(favoritesFilePath(), document.toByteArray(2));
}

namespace {

struct Favorite {
    QString shortcut;
    QString extraArgs;
    int line = 0;
};

// Every "parcel" element anywhere in the document, in document order.
class FavoritesReader : public SettingsFile::Handler {
public:
    QString startElement(QStringView tag, const QXmlStreamAttributes& attributes, int line) override
    {
        if (tag == QLatin1String("parcel")) {
            favorites.push_back({ attributes.value(QLatin1String("shortcut")).toString(),
                attributes.value(QLatin1String("extraargs")).toString(), line });
        }
        return {};
    }
    void endElement() override { }
    QString characters(QStringView) override { return {}; }

    std::vector<Favorite> favorites;
};

using Identity = std::pair<QString, QString>;

// What findItem would answer for every identity in the catalogue, in one
// walk: a long favourites file must not walk the catalogue once per line.
QHash<Identity, const CategoryItem*> indexByIdentity(const SimpleSettings& settings)
{
    QHash<Identity, const CategoryItem*> index;
    // Depth first, a contents' own entries before those of its folders, as
    // findItem searches; with a stack of its own, as folders may nest deeply.
    struct Step {
        const CategoryContents* contents;
        size_t nextFolder;
    };
    std::vector<Step> stack;
    const auto enter = [&](const CategoryContents* contents) {
        for (const auto& item : contents->items) {
            Identity identity { item->shortcut, item->extraArgs };
            if (!index.contains(identity))
                index.insert(std::move(identity), item.get());
        }
        stack.push_back({ contents, 0 });
    };
    for (const auto& category : settings.categories) {
        enter(category->contents.get());
        while (!stack.empty()) {
            Step& top = stack.back();
            if (top.nextFolder == top.contents->folders.size())
                stack.pop_back();
            else
                enter(top.contents->folders[top.nextFolder++]->contents.get());
        }
    }
    return index;
}

} // namespace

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

    FavoritesReader reader;
    const SettingsFile::Result read = SettingsFile::read(path, &reader);
    if (read.status != SettingsFile::Status::Ok) {
        std::fputs(read.status == SettingsFile::Status::Unreadable
                ? "Failed to read favorite settings.\n"
                : "Failed to load favorites.rc(Maybe corruppted).\n",
            stderr);
        if (diagnostics)
            diagnostics->report(path, read.line, read.reason);
        return;
    }
    if (reader.favorites.empty())
        return;

    // The copies are appended only after every lookup: a lookup that reached
    // an earlier copy would have produced an identical copy anyway.
    const QHash<Identity, const CategoryItem*> index = indexByIdentity(*settings);
    std::vector<std::unique_ptr<CategoryItem>> copies;
    for (const Favorite& favorite : reader.favorites) {
        const CategoryItem* found = index.value({ favorite.shortcut, favorite.extraArgs });
        if (!found) {
            if (diagnostics) {
                diagnostics->report(path, favorite.line,
                    QStringLiteral("favourite (shortcut \"%1\", extraargs \"%2\") matches no entry")
                        .arg(favorite.shortcut, favorite.extraArgs));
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
