// SPDX-License-Identifier: GPL-2.0-or-later
#include "entryavailability.h"

#include "catalogueops.h"
#include "categorycontents.h"
#include "categoryitem.h"
#include "launchable.h"

#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

// Answers whether files exist by reading the folder they lie in and looking names up in memory.
// exists() splits a path into folder and name, listing() stats that folder at most once a round
// and reads it again when its identity or times differ, and existsIn() chooses between the names
// in memory and a direct lookup. begin() or refresh() must open a new round before a trusted
// listing can notice changes on disk. The counter behind version() grows with each reading and
// each direct lookup.
bool sameFolder(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_mtim.tv_sec == b.st_mtim.tv_sec
        && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec
        && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

} // namespace

void EntryAvailability::begin()
{
    for (Listing& each : folders)
        each.checked = false;
}

// Fills the listing and tells whether it can be trusted. The folder's times are recorded before
// its names are read, so that a change made during the reading can show as a difference in the
// next round.
bool EntryAvailability::readListing(const QString& folder, Listing& listing) const
{
    listing.names.clear();
    listing.links.clear();
    const QByteArray path = QFile::encodeName(folder);
    // Lookups below need the right to search the folder, not only to read it.
    if (::stat(path.constData(), &listing.folder) != 0 || !S_ISDIR(listing.folder.st_mode)
        || ::access(path.constData(), X_OK) != 0)
        return false;
    DIR* dir = ::opendir(path.constData());
    if (!dir)
        return false;
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        // Some file systems report no type. Such an entry may be a dangling link, so it is looked
        // up like one.
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
            listing.links.insert(name);
        else
            listing.names.insert(name);
    }
    ::closedir(dir);
    // A folder changed too recently is read again next round (see settleTime).
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Read at 10.2 s, a folder changed at 9.5 s gives 1000000000 - 300000000 = 700000000 ns, less
    // than the default second, so its listing is not trusted yet.
    const long long age = (now.tv_sec - listing.folder.st_mtim.tv_sec) * 1000000000LL
        + (now.tv_nsec - listing.folder.st_mtim.tv_nsec);
    const long long ctimeAge = (now.tv_sec - listing.folder.st_ctim.tv_sec) * 1000000000LL
        + (now.tv_nsec - listing.folder.st_ctim.tv_nsec);
    const long long settle = std::chrono::nanoseconds(settleTime).count();
    return age > settle && ctimeAge > settle;
}

void EntryAvailability::refresh()
{
    begin();
    // The keys are already in the hash, so listing() inserts nothing and the iterator stays valid.
    for (auto it = folders.begin(); it != folders.end(); ++it)
        listing(it.key());
}

EntryAvailability::Listing& EntryAvailability::listing(const QString& folder)
{
    Listing& found = folders[folder];
    if (found.checked)
        return found;
    found.checked = true;
    struct stat now { };
    const bool present = ::stat(QFile::encodeName(folder).constData(), &now) == 0;
    // A folder that is still not there has no more entries than before.
    if (found.read && (present ? found.usable && sameFolder(now, found.folder) : found.missing))
        return found;
    found.read = true;
    found.missing = !present;
    // When this is false for a folder that is present, existsIn() looks each name up directly and
    // the next round reads the folder again.
    found.usable = present && readListing(folder, found);
    ++changes;
    return found;
}

bool EntryAvailability::exists(const QString& path)
{
    // In /a/b/c the last slash is at 4, giving folder /a/b and name c. In /c it is at 0, which
    // would leave an empty folder path.
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash + 1);
    // Only plain names in an absolute folder are looked up in a listing.
    if (slash <= 0 || !isPlainName(name)) {
        ++changes;
        return QFileInfo::exists(path);
    }
    return existsIn(path.left(slash), name, path);
}

bool EntryAvailability::isPlainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..");
}

bool EntryAvailability::existsIn(const QString& folderPath, const QString& name, const QString& path)
{
    Listing& folder = listing(folderPath);
    if (folder.missing)
        return false;
    if (!folder.usable || folder.links.contains(name)) {
        ++changes;
        return QFileInfo::exists(path.isNull() ? folderPath + QLatin1Char('/') + name : path);
    }
    return folder.names.contains(name);
}

bool EntryAvailability::isAvailable(const CategoryItem& item)
{
    // Most entries name a desktop entry right in the applications folder:
    // asked for thousands of them, without making each one's path.
    if (!item.isFolder && !item.shortcut.isEmpty() && !item.shortcut.contains(QLatin1Char('/'))
        && isPlainName(item.shortcut)) {
        // Worked out once and kept without a trailing slash, so that the key equals the folder
        // exists() cuts from a full path and both share one listing.
        static const QString applications = [] {
            const QString folder = desktopEntryPath(QString());
            return folder.endsWith(QLatin1Char('/')) ? folder.chopped(1) : folder;
        }();
        if (applications.startsWith(QLatin1Char('/')) && applications.size() > 1)
            return existsIn(applications, item.shortcut, QString());
    }
    return ::isAvailable(item, [this](const QString& path) { return exists(path); });
}

int EntryAvailability::countAvailable(const CategoryContents& contents)
{
    return ::countAvailable(contents, [this](const QString& path) { return exists(path); });
}
