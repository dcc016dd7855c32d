// SPDX-License-Identifier: GPL-2.0-or-later
#include "favorites.h"

#include "atomicfile.h"
#include "catalogueops.h"
#include "categoryitem.h"
#include "favoriteseditor.h"
#include "loaddiagnostics.h"
#include "paths.h"
#include "settingsfile.h"
#include "simplecategory.h"
#include "simplesettings.h"
#include "siteconfig.h"
#include "uninterruptedsleep.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamAttributes>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

QString favoritesDirPath()
{
    return Paths::userFolder();
}

QString favoritesFilePath()
{
    return Paths::userFile(QStringLiteral("favorites.rc"));
}

bool writeFavorites(const QList<CategoryItem*>& entries)
{
    QList<FavoriteId> favorites;
    for (const CategoryItem* entry : entries)
        favorites << FavoriteId::of(*entry);
    return writeFavoriteIds(favorites);
}

bool writeFavoriteIds(const QList<FavoriteId>& favorites)
{
    QDomImplementation implementation;
    QDomDocument document(implementation.createDocumentType(QStringLiteral("VelkFavorites"), {}, {}));
    QDomElement root = document.createElement(QStringLiteral("favorites"));
    document.appendChild(root);
    for (const FavoriteId& entry : favorites) {
        if (entry.shortcut.isEmpty() && entry.extraArgs.isEmpty())
            continue;
        QDomElement parcel = document.createElement(QStringLiteral("parcel"));
        if (!entry.shortcut.isEmpty())
            parcel.setAttribute(QStringLiteral("shortcut"), entry.shortcut);
        if (!entry.extraArgs.isEmpty())
            parcel.setAttribute(QStringLiteral("extraargs"), entry.extraArgs);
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

using Identity = FavoriteId;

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

SimpleCategory* favoritesTab(const SimpleSettings& settings)
{
    for (const auto& category : settings.categories) {
        if (category->id == QLatin1String("Favorites"))
            return category.get();
    }
    return nullptr;
}

// The favourites editor's cell is how the user changes the tab: it ends the
// tab, after the favourites, wherever the layout put it.
void putEditorLast(SimpleCategory* tab)
{
    auto& items = tab->contents->items;
    std::stable_partition(items.begin(), items.end(),
        [](const auto& item) { return item->isFavorite || !isFavoritesEditor(*item); });
}

// The user's favourites placed on `tab`, after whatever the layout put
// there. Every lookup is done before the first copy is added: a lookup that
// reached an earlier copy would have produced an identical copy anyway.
void appendFavorites(SimpleSettings* settings, SimpleCategory* tab, const std::vector<Favorite>& favorites,
    const QString& path, LoadDiagnostics* diagnostics)
{
    const QHash<Identity, const CategoryItem*> index = indexByIdentity(*settings);
    std::vector<std::unique_ptr<CategoryItem>> copies;
    for (const Favorite& favorite : favorites) {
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
    auto& items = tab->contents->items;
    items.insert(items.end(), std::make_move_iterator(copies.begin()), std::make_move_iterator(copies.end()));
    putEditorLast(tab);
}

// Holds an advisory lock on the favourites folder while one program reads,
// changes and writes the file. The file itself cannot carry the lock: each
// write replaces it with a new file. Waits a bounded time: a program stopped
// while holding the lock must not hang the other one for good, and the
// write that follows is atomic either way.
class FolderLock {
public:
    explicit FolderLock(const QString& dir)
        : fd(::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (fd < 0)
            return;
        for (int tries = 0; tries < 400; ++tries) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
                return;
            if (errno != EWOULDBLOCK && errno != EINTR)
                return;
            sleepUninterrupted(std::chrono::milliseconds(5));
        }
    }
    ~FolderLock()
    {
        if (fd >= 0)
            ::close(fd); // releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd = -1;
};

bool writable(const QString& path)
{
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

} // namespace

void loadFavorites(SimpleSettings* settings, LoadDiagnostics* diagnostics)
{
    SimpleCategory* favorites = favoritesTab(*settings);
    if (!favorites)
        return;
    putEditorLast(favorites);

    const QString path = favoritesFilePath();
    if (!QFileInfo::exists(path))
        return;

    FavoritesReader reader;
    const SettingsFile::Result read = SettingsFile::read(path, &reader);
    if (!SettingsFile::reportFailure(read, path, "Failed to read favorite settings.\n",
            "Failed to load favorites.rc(Maybe corruppted).\n", diagnostics))
        return;
    if (!reader.favorites.empty())
        appendFavorites(settings, favorites, reader.favorites, path, diagnostics);
}

void placeFavorites(SimpleSettings* settings, const QList<FavoriteId>& favorites)
{
    SimpleCategory* tab = favoritesTab(*settings);
    if (!tab)
        return;
    auto& items = tab->contents->items;
    items.erase(std::remove_if(items.begin(), items.end(), [](const auto& item) { return item->isFavorite; }),
        items.end());
    std::vector<Favorite> named;
    for (const FavoriteId& id : favorites)
        named.push_back({ id.shortcut, id.extraArgs, 0 });
    appendFavorites(settings, tab, named, QString(), nullptr);
}

std::optional<QList<FavoriteId>> readFavorites()
{
    QList<FavoriteId> favorites;
    const QString path = favoritesFilePath();
    if (!QFileInfo::exists(path))
        return favorites;
    FavoritesReader reader;
    const SettingsFile::Result read = SettingsFile::read(path, &reader);
    if (read.status == SettingsFile::Status::Unreadable)
        return std::nullopt;
    if (read.status == SettingsFile::Status::Ok) {
        for (const Favorite& favorite : reader.favorites)
            favorites << FavoriteId { favorite.shortcut, favorite.extraArgs };
    }
    return favorites;
}

bool favoritesChangeable()
{
    // The site's lock holds whatever the user's files allow.
    if (!SiteConfig::forThisUser().favorites)
        return false;
    const QString dir = favoritesDirPath();
    if (!QFileInfo::exists(dir))
        return writable(QFileInfo(dir).absolutePath());
    const QString file = favoritesFilePath();
    return writable(dir) && (!QFileInfo::exists(file) || writable(file));
}

std::optional<QList<FavoriteId>> changeFavorites(const std::function<void(QList<FavoriteId>*)>& change)
{
    const QString dir = favoritesDirPath();
    if (!QFileInfo::exists(dir))
        QDir().mkdir(dir);
    const FolderLock lock(dir);
    std::optional<QList<FavoriteId>> favorites = readFavorites();
    if (!favorites)
        return std::nullopt;
    change(&*favorites);
    if (!writeFavoriteIds(*favorites))
        return std::nullopt;
    return favorites;
}
