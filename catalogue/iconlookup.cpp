// SPDX-License-Identifier: GPL-2.0-or-later
#include "iconlookup.h"

#include "desktopentry.h"
#include "icontheme.h"
#include "paths.h"
#include "picturefile.h"
#include "regularfile.h"

#include <QCache>
#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QIcon>
#include <QStringList>

#include <climits>
#include <map>
#include <memory>

namespace IconLookup {

namespace {

// Bounded by what the pictures hold, like the cells' own cache: a catalogue
// of many icons, or icons of many sizes, must not keep them all.
QCache<QString, QImage>& pictures()
{
    static QCache<QString, QImage> cache(32 * 1024 * 1024);
    return cache;
}

// The toolkit's own theme lookup opens index.theme, icon-theme.cache and
// pictures by name, without any bound, for every icon a widget asks for
// (message boxes, the style's standard icons). It is given a folder that does
// not exist, so that every theme file goes through IconTheme instead. An
// empty list would not do: the toolkit fills it with the system's folders.
void keepToolkitOutOfThemes()
{
    const QStringList nowhere { QStringLiteral(":/velk/no-icon-themes") };
    QIcon::setThemeSearchPaths(nowhere);
    QIcon::setFallbackSearchPaths(nowhere);
}
Q_COREAPP_STARTUP_FUNCTION(keepToolkitOutOfThemes)

// The folders the icon theme rules name, so the launcher and velk-layout
// look in the same places; the theme in use is the platform's, else hicolor.
QStringList themeFolders()
{
    QStringList folders;
    const QString home = QDir::homePath();
    folders << home + QStringLiteral("/.icons");
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
    folders << dataHome + QStringLiteral("/icons");
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders << QDir::cleanPath(dir) + QStringLiteral("/icons");
    folders << QDir::cleanPath(Paths::text(Paths::iconsDir));
    folders.removeDuplicates();
    return folders;
}

std::map<QString, std::unique_ptr<IconTheme>>& themes()
{
    static std::map<QString, std::unique_ptr<IconTheme>> chains;
    return chains;
}

// The chain of `name`, read on first use. The folders are those the icon
// theme rules name, so the launcher and velk-layout look in the same places.
IconTheme& theme(const QString& name)
{
    std::unique_ptr<IconTheme>& chain = themes()[name];
    if (!chain)
        chain = std::make_unique<IconTheme>(themeFolders(), name);
    return *chain;
}

// The theme in use: the platform's, else hicolor.
IconTheme& theme()
{
    const QString name = QIcon::themeName();
    return theme(name.isEmpty() ? QStringLiteral("hicolor") : name);
}

int longerSide(const QImage& image)
{
    return qMax(image.width(), image.height());
}

// Only names go to the theme; a path names its own file.
bool themeable(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/'));
}

QImage fromTheme(const QString& name, int size)
{
    if (!themeable(name))
        return {};
    const QString file = theme().find(name, size);
    // At one device pixel per pixel: the cell is laid out in pixels.
    return file.isEmpty() ? QImage() : PictureFile::read(file, QSize(size, size));
}

} // namespace

QImage picture(const QString& name, int size)
{
    if (name.isEmpty() || size <= 0)
        return {};
    const QString key = QString::number(size) + QLatin1Char(' ') + name;
    auto& cache = pictures();
    if (const QImage* hit = cache.object(key))
        return *hit;

    QImage best = PictureFile::read(findIconFile(name), QSize(size, size));
    if (longerSide(best) < size) {
        const QImage themed = fromTheme(name, size);
        if (longerSide(themed) > longerSide(best))
            best = themed;
    }
    cache.insert(key, new QImage(best), int(qBound(qint64(1), best.sizeInBytes(), qint64(INT_MAX))));
    return best;
}

QImage themePicture(const QString& themeName, const QString& name, int size)
{
    if (!themeable(name) || size <= 0)
        return {};
    const QString file = theme(themeName).find(name, size);
    return file.isEmpty() ? QImage() : PictureFile::read(file, QSize(size, size));
}

bool resolves(const QString& name)
{
    if (name.isEmpty())
        return false;
    if (RegularFile::isReadable(findIconFile(name), PictureFile::maxFileSize))
        return true;
    if (!themeable(name))
        return false;
    // Any size: the name is there or not.
    return !theme().find(name, 48).isEmpty();
}

void forget()
{
    pictures().clear();
    // Themes installed or changed since are read again.
    themes().clear();
}

} // namespace IconLookup
