// SPDX-License-Identifier: GPL-2.0-or-later
#include "icontheme.h"

#include "regularfile.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <climits>
#include <dirent.h>

namespace {

// Finds the file of a named icon that suits a size best. The constructor reads the index.theme of
// a theme and its ancestors into a chain, and find walks it: the first theme that has the name at
// any size decides, even when a later one has the exact size. A theme's folders are listed when
// find first reaches it and then kept, so files added afterwards are not noticed by that object.
// The order of these suffixes is their preference, Hit stores an index into them, and list relies
// on each being four characters long.
const char* const extensions[] = { ".png", ".svg", ".xpm" };

// The few keys of index.theme that matter, per group, for the groups wanted.
struct IndexFile {
    // By group name, then by key. A group that occurs twice fills the same entry, so the later
    // value of a key wins.
    QHash<QString, QHash<QString, QString>> groups;
};

// Without `wanted` only the "Icon Theme" group is kept; readTheme uses that to learn which folder
// groups to ask for in a second pass.
IndexFile parseIndex(const QByteArray& data, const QSet<QString>* wanted)
{
    IndexFile index;
    // Points into index.groups, where an insertion may move the values, so it is set anew at each
    // group header, the one place that inserts there.
    QHash<QString, QString>* group = nullptr;
    for (qsizetype begin = 0; begin < data.size();) {
        qsizetype end = data.indexOf('\n', begin);
        if (end < 0)
            end = data.size();
        const QByteArray line = data.mid(begin, end - begin).trimmed();
        begin = end + 1;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            const QString name = QString::fromUtf8(line.mid(1, line.size() - 2));
            // Null for a group nobody wants, so that its keys are skipped instead of landing in
            // the group before it.
            group = name == QLatin1String("Icon Theme") || (wanted && wanted->contains(name))
                ? &index.groups[name]
                : nullptr;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!group || equals < 0)
            continue;
        const QString key = QString::fromUtf8(line.left(equals).trimmed());
        static const QSet<QString> keys = { QStringLiteral("Inherits"), QStringLiteral("Directories"),
            QStringLiteral("Size"), QStringLiteral("Scale"), QStringLiteral("Type"),
            QStringLiteral("MinSize"), QStringLiteral("MaxSize"), QStringLiteral("Threshold") };
        if (keys.contains(key))
            group->insert(key, QString::fromUtf8(line.mid(equals + 1).trimmed()));
    }
    return index;
}

// The fallback serves for a missing key as well as for text that is no number; negative numbers
// pass through.
int number(const QHash<QString, QString>& group, const char* key, int fallback)
{
    bool ok = false;
    const int value = group.value(QLatin1String(key)).toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

IconTheme::IconTheme(const QStringList& baseDirs, const QString& theme)
    : themeFolders(baseDirs)
{
    // The chain in the order the rules search it: the theme, then its
    // parents depth first, each once; hicolor always last.
    QSet<QString> seen;
    std::vector<QString> pending { theme };
    // The limit does not count hicolor, which is added after the loop, so the chain can hold
    // maxThemes + 1 themes.
    while (!pending.empty() && int(chain.size()) < maxThemes) {
        const QString name = pending.back();
        pending.pop_back();
        // `seen` ends themes that inherit each other in a circle. When hicolor itself is asked
        // for, the loop adds nothing and the chain is hicolor alone.
        if (name.isEmpty() || seen.contains(name) || name == QLatin1String("hicolor"))
            continue;
        seen.insert(name);
        QStringList inherits;
        std::optional<Theme> read = readTheme(name, &inherits);
        if (!read)
            continue;
        chain.push_back(std::move(*read));
        // Pushed in reverse because the last one is popped first: with "Inherits=A,B", A and its
        // parents come before B.
        for (auto it = inherits.crbegin(); it != inherits.crend(); ++it)
            pending.push_back(it->trimmed());
    }
    QStringList none;
    if (std::optional<Theme> hicolor = readTheme(QStringLiteral("hicolor"), &none))
        chain.push_back(std::move(*hicolor));
}

// `inherits` is written only when a theme is returned.
std::optional<IconTheme::Theme> IconTheme::readTheme(const QString& name, QStringList* inherits) const
{
    // A theme name is one folder name.
    if (name.contains(QLatin1Char('/')) || name == QLatin1String("..") || name == QLatin1String("."))
        return std::nullopt;
    // The first index.theme found describes the theme.
    for (const QString& base : themeFolders) {
        const RegularFile::Result file = RegularFile::read(
            base + QLatin1Char('/') + name + QStringLiteral("/index.theme"), maxIndexSize);
        if (file.status == RegularFile::Status::Unreadable)
            continue;
        // Only an unreadable index lets the next base folder have its turn; any other failure
        // gives up the theme.
        if (file.status != RegularFile::Status::Ok)
            return std::nullopt;
        const IndexFile head = parseIndex(file.data, nullptr);
        const QHash<QString, QString> theme = head.groups.value(QStringLiteral("Icon Theme"));
        QStringList directories
            = theme.value(QStringLiteral("Directories")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (directories.size() > maxFolders)
            directories.resize(maxFolders);
        QSet<QString> wanted;
        for (QString& directory : directories) {
            // "16x16/apps, 32x32/apps" leaves a space before the second name, which would then
            // miss its group.
            directory = directory.trimmed();
            wanted.insert(directory);
        }
        const IndexFile index = parseIndex(file.data, &wanted);
        Theme result;
        result.name = name;
        QSet<QString> taken;
        for (const QString& directory : std::as_const(directories)) {
            const auto group = index.groups.constFind(directory);
            // A folder needs a group of its own and counts once, or its files would be listed
            // twice. Refusing ".." keeps the path below the theme's folder.
            if (group == index.groups.constEnd() || taken.contains(directory) || directory.isEmpty()
                || directory.contains(QLatin1String("..")))
                continue;
            taken.insert(directory);
            Folder folder;
            folder.path = directory;
            folder.size = number(*group, "Size", 0);
            // Pictures for denser screens are drawn by other means.
            if (folder.size <= 0 || number(*group, "Scale", 1) != 1)
                continue;
            const QString type = group->value(QStringLiteral("Type"));
            // A missing or unknown type counts as Threshold.
            folder.type = type == QLatin1String("Fixed") ? Type::Fixed
                : type == QLatin1String("Scalable")      ? Type::Scalable
                                                         : Type::Threshold;
            folder.minSize = number(*group, "MinSize", folder.size);
            folder.maxSize = number(*group, "MaxSize", folder.size);
            folder.threshold = number(*group, "Threshold", 2);
            result.folders.push_back(folder);
        }
        *inherits = theme.value(QStringLiteral("Inherits")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        return result;
    }
    return std::nullopt;
}

// Looks in every base folder, not just the one whose index.theme was read, since a theme's
// pictures may be spread over several.
void IconTheme::list(Theme& theme) const
{
    theme.listed = true;
    for (int f = 0; f < int(theme.folders.size()); ++f) {
        for (int b = 0; b < themeFolders.size(); ++b) {
            const QByteArray path = QFile::encodeName(themeFolders.at(b) + QLatin1Char('/') + theme.name
                + QLatin1Char('/') + theme.folders[size_t(f)].path);
            DIR* dir = ::opendir(path.constData());
            if (!dir)
                continue;
            int count = 0;
            while (const dirent* each = ::readdir(dir)) {
                // Counts every directory entry, "." and ".." and other files included, afresh for
                // each folder in each base.
                if (++count > maxFilesPerFolder)
                    break;
                // Borrows the name without copying, so it holds only until the next readdir;
                // decodeName below makes the string that is kept.
                const QByteArray file
                    = QByteArray::fromRawData(each->d_name, qsizetype(qstrlen(each->d_name)));
                for (int e = 0; e < int(std::size(extensions)); ++e) {
                    // The length test drops a file called just ".png", which would give an empty
                    // icon name.
                    if (file.size() > 4 && file.endsWith(extensions[e])) {
                        theme.files[QFile::decodeName(file.chopped(4))].push_back({ f, b, e });
                        break;
                    }
                }
            }
            ::closedir(dir);
        }
    }
    // The rules' order: folder, then base folder, then extension.
    for (std::vector<Hit>& hits : theme.files) {
        // The loops above already go by folder and base, but readdir gives files in no set order,
        // so a.svg may come before a.png.
        std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
            return std::tie(a.folder, a.base, a.extension) < std::tie(b.folder, b.base, b.extension);
        });
    }
}

// Both ends are included: a Threshold folder of size 48 with threshold 2 serves 46 to 50.
bool IconTheme::matches(const Folder& folder, int size)
{
    switch (folder.type) {
    case Type::Fixed:
        return size == folder.size;
    case Type::Scalable:
        return size >= folder.minSize && size <= folder.maxSize;
    case Type::Threshold:
        return size >= folder.size - folder.threshold && size <= folder.size + folder.threshold;
    }
    return false;
}

int IconTheme::distance(const Folder& folder, int size)
{
    switch (folder.type) {
    case Type::Fixed:
        return qAbs(folder.size - size);
    case Type::Scalable:
        return size < folder.minSize ? folder.minSize - size
            : size > folder.maxSize  ? size - folder.maxSize
                                     : 0;
    // The threshold decides whether a size is outside, but the distance is taken from minSize or
    // maxSize. With size 48, threshold 2 and no MinSize, 40 is 8 away, not 6.
    case Type::Threshold:
        if (size < folder.size - folder.threshold)
            return folder.minSize - size;
        if (size > folder.size + folder.threshold)
            return size - folder.maxSize;
        return 0;
    }
    return INT_MAX;
}

QString IconTheme::find(const QString& name, int size)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    for (Theme& theme : chain) {
        if (!theme.listed)
            list(theme);
        const auto hits = theme.files.constFind(name);
        if (hits == theme.files.constEnd())
            continue;
        const Hit* best = nullptr;
        int bestDistance = INT_MAX;
        for (const Hit& hit : *hits) {
            const Folder& folder = theme.folders[size_t(hit.folder)];
            // The hits are sorted, so the first match is the preferred one and the rest need no
            // look.
            if (matches(folder, size)) {
                best = &hit;
                break;
            }
            const int d = distance(folder, size);
            // Strictly smaller, so the earlier hit wins a tie: for size 40, Fixed folders of 32
            // and 48 are both 8 away and the one listed first is taken.
            if (d < bestDistance) {
                best = &hit;
                bestDistance = d;
            }
        }
        if (!best)
            continue;
        const Folder& folder = theme.folders[size_t(best->folder)];
        // Put together from the indexes noted while listing; whether the file is still there is
        // not checked again.
        return themeFolders.at(best->base) + QLatin1Char('/') + theme.name + QLatin1Char('/') + folder.path
            + QLatin1Char('/') + name + QLatin1String(extensions[best->extension]);
    }
    return {};
}
