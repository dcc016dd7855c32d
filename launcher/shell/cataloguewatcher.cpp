// SPDX-License-Identifier: GPL-2.0-or-later
#include "cataloguewatcher.h"

#include "categoryfill.h"
#include "favorites.h"
#include "layoutloader.h"
#include "paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <sys/stat.h>

namespace {

// Deep enough for any menu hierarchy; a loop of links ends here too.
constexpr int maxFolderDepth = 8;

QString withoutSlash(const QString& path)
{
    return path.size() > 1 && path.endsWith(QLatin1Char('/')) ? path.chopped(1) : path;
}

// The path itself when it exists, else the nearest folder above it that does.
QString nearestExisting(const QString& path)
{
    QString at = QDir::cleanPath(path);
    while (!QFileInfo::exists(at) && at != QStringLiteral("/") && !at.isEmpty())
        at = QFileInfo(at).path();
    return at;
}

// The folders in `folder`, links to folders too, by name. An applications
// folder holds thousands of files: only what the listing cannot tell apart
// (a link, a file system without types) is looked up on its own.
QStringList subfoldersOf(const QString& folder)
{
    QStringList result;
    const QByteArray path = QFile::encodeName(folder);
    DIR* dir = ::opendir(path.constData());
    if (!dir)
        return result;
    while (const dirent* entry = ::readdir(dir)) {
        if (qstrcmp(entry->d_name, ".") == 0 || qstrcmp(entry->d_name, "..") == 0)
            continue;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st { };
            isFolder = ::stat((path + '/' + entry->d_name).constData(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        if (isFolder)
            result.append(QFile::decodeName(entry->d_name));
    }
    ::closedir(dir);
    result.sort();
    return result;
}

void addTree(const QString& folder, int depth, QStringList* out)
{
    if (depth > maxFolderDepth || out->contains(folder))
        return;
    out->append(folder);
    for (const QString& sub : subfoldersOf(folder))
        addTree(folder + QLatin1Char('/') + sub, depth + 1, out);
}

} // namespace

CatalogueWatcher::CatalogueWatcher(QObject* parent, int quietMs)
    : QObject(parent)
{
    quiet.setSingleShot(true);
    quiet.setInterval(quietMs);
    connect(&quiet, &QTimer::timeout, this, &CatalogueWatcher::settled);
    connect(&watcher, &QFileSystemWatcher::directoryChanged, this, &CatalogueWatcher::noted);
    connect(&watcher, &QFileSystemWatcher::fileChanged, this, &CatalogueWatcher::noted);
    arm();
}

QStringList CatalogueWatcher::catalogueFolders()
{
    QStringList result;
    for (const QString& folder : CategoryFill::applicationFolders())
        result.append(withoutSlash(folder));
    return result;
}

QStringList CatalogueWatcher::catalogueFiles()
{
    QStringList result { layoutFilePath(), Paths::dataFile(QStringLiteral("simpleui.rc")),
        favoritesFilePath(), Paths::text(Paths::modeSetting), Paths::text(Paths::siteConfig) };
    result.removeDuplicates();
    return result;
}

QStringList CatalogueWatcher::watchedPaths() const
{
    return watcher.directories() + watcher.files();
}

void CatalogueWatcher::arm()
{
    folders = catalogueFolders();
    files = catalogueFiles();
    QStringList wanted;
    present.clear();
    for (const QString& folder : std::as_const(folders)) {
        if (QFileInfo(folder).isDir()) {
            present.insert(folder);
            addTree(folder, 0, &wanted);
        } else {
            wanted.append(nearestExisting(folder));
        }
    }
    fileSignatures.clear();
    for (const QString& file : std::as_const(files)) {
        fileSignatures.insert(file, signature(file));
        if (QFileInfo::exists(file)) {
            present.insert(file);
            wanted.append(file);
        }
        // A file replaced by a rename is reported at its folder only.
        wanted.append(nearestExisting(QFileInfo(file).path()));
    }
    wanted.removeDuplicates();
    const QStringList had = watchedPaths();
    QStringList gone;
    for (const QString& path : had) {
        if (!wanted.contains(path))
            gone.append(path);
    }
    if (!gone.isEmpty())
        watcher.removePaths(gone);
    QStringList added;
    for (const QString& path : std::as_const(wanted)) {
        if (!had.contains(path))
            added.append(path);
    }
    // What cannot be watched (no access, no inotify, too many watches) is
    // left out quietly: the periodic check still sees its entries.
    if (!added.isEmpty())
        watcher.addPaths(added);
}

void CatalogueWatcher::noted(const QString& path)
{
    // A report on a file's folder or a missing one's parent is weighed when
    // things settle, by the files' signatures.
    for (const QString& folder : std::as_const(folders)) {
        if (path == folder || path.startsWith(folder + QLatin1Char('/')))
            changedFolders.insert(folder);
    }
    quiet.start();
}

void CatalogueWatcher::settled()
{
    QStringList paths(changedFolders.cbegin(), changedFolders.cend());
    changedFolders.clear();
    const QHash<QString, QString> before = fileSignatures;
    const QSet<QString> existedBefore = present;
    arm();
    for (const QString& folder : std::as_const(folders)) {
        if (present.contains(folder) != existedBefore.contains(folder) && !paths.contains(folder))
            paths.append(folder);
    }
    for (const QString& file : std::as_const(files)) {
        if (fileSignatures.value(file) != before.value(file))
            paths.append(file);
    }
    if (!paths.isEmpty())
        Q_EMIT changed(paths);
}

QString CatalogueWatcher::signature(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QString();
    return QString::number(info.size()) + QLatin1Char(' ')
        + QString::number(info.lastModified().toMSecsSinceEpoch()) + QLatin1Char(' ')
        + QString::number(info.metadataChangeTime().toMSecsSinceEpoch());
}
