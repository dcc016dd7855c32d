// SPDX-License-Identifier: GPL-2.0-or-later
#include "iconlookup.h"

#include "desktopentry.h"
#include "paths.h"
#include "regularfile.h"

#include <QDir>
#include <QHash>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QStringList>

namespace IconLookup {

namespace {

QHash<QString, QImage>& pictures()
{
    static QHash<QString, QImage> cache;
    return cache;
}

// Qt takes the theme and its folders from the platform; without a desktop
// (the launcher is the session's shell, velk-layout runs off screen) it may
// name no theme and no folder. The folders the icon theme rules name are
// added, so the launcher and velk-layout look in the same places.
void setUpTheme()
{
    static bool done = false;
    if (done)
        return;
    done = true;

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
    for (const QString& folder : QIcon::themeSearchPaths())
        folders << folder;
    folders.removeDuplicates();
    QIcon::setThemeSearchPaths(folders);

    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(QStringLiteral("hicolor"));
    if (QIcon::fallbackThemeName().isEmpty())
        QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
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

QImage fromFixedFolders(const QString& name)
{
    const QString file = findIconFile(name);
    if (!RegularFile::isReadable(file, maxPictureSize))
        return {};
    QImageReader reader(file);
    return reader.read();
}

QImage fromTheme(const QString& name, int size)
{
    if (!themeable(name))
        return {};
    setUpTheme();
    const QIcon icon = QIcon::fromTheme(name);
    if (icon.isNull())
        return {};
    // At one device pixel per pixel: the cell is laid out in pixels.
    return icon.pixmap(QSize(size, size), 1.0).toImage();
}

} // namespace

QImage picture(const QString& name, int size)
{
    if (name.isEmpty() || size <= 0)
        return {};
    const QString key = QString::number(size) + QLatin1Char(' ') + name;
    auto& cache = pictures();
    const auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;

    QImage best = fromFixedFolders(name);
    if (longerSide(best) < size) {
        const QImage themed = fromTheme(name, size);
        if (longerSide(themed) > longerSide(best))
            best = themed;
    }
    cache.insert(key, best);
    return best;
}

bool resolves(const QString& name)
{
    if (name.isEmpty())
        return false;
    if (RegularFile::isReadable(findIconFile(name), maxPictureSize))
        return true;
    if (!themeable(name))
        return false;
    setUpTheme();
    return QIcon::hasThemeIcon(name);
}

void forget()
{
    pictures().clear();
}

} // namespace IconLookup
