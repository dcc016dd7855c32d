// SPDX-License-Identifier: GPL-2.0-or-later
#include "entrydisplay.h"

#include "categoryitem.h"
#include "desktopentry.h"
#include "iconlookup.h"
#include "launchable.h"
#include "regularfile.h"

#include <QDir>
#include <QHash>
#include <QIcon>
#include <QImageReader>
#include <QSettings>

#include <optional>

EntryDisplay entryDisplay(const CategoryItem& item, const DesktopEntry* entry)
{
    EntryDisplay display;
    if (!item.name.isEmpty()) {
        display.name = item.name;
        display.nameSource = EntryDisplay::NameSource::Layout;
    } else if (entry && !entry->name.isEmpty()) {
        display.name = entry->name;
        display.nameSource = EntryDisplay::NameSource::DesktopEntry;
        display.nameTranslated = entry->nameLocalized;
    }
    display.desc = item.desc.isEmpty() ? display.name : item.desc;
    display.iconFromLayout = !item.icon.isEmpty() || !entry;
    display.icon = display.iconFromLayout ? item.icon : entry->icon;
    display.selectedIcon = item.selectedIcon;
    return display;
}

EntryDisplay entryDisplay(const CategoryItem& item, const QString& lang)
{
    std::optional<DesktopEntry> entry;
    if (!item.isFolder && !item.shortcut.isEmpty())
        entry = parseDesktopEntry(desktopEntryPath(item.shortcut), lang);
    return entryDisplay(item, entry ? &*entry : nullptr);
}

namespace {

// The skin's and the layout's pictures fill a whole cell and draw their
// symbol in this area of it (the launcher's cells put looked-up icons there).
constexpr int cellSide = 130;
constexpr QRect symbolArea(29, 11, 72, 72);

QImage pathPicture(const QString& icon)
{
    const QString file = findIconFile(icon);
    if (!RegularFile::isReadable(file, IconLookup::maxPictureSize))
        return {};
    QImageReader reader(file);
    const QImage picture = reader.read();
    if (picture.size() == QSize(cellSide, cellSide))
        return picture.copy(symbolArea);
    return picture;
}

// The themes to look in, most specific first: `theme` and what it inherits.
QStringList themeChain(const QString& theme, const QStringList& folders)
{
    QStringList chain;
    QStringList pending { theme };
    while (!pending.isEmpty() && chain.size() < 16) {
        const QString name = pending.takeFirst();
        if (name.isEmpty() || chain.contains(name))
            continue;
        chain << name;
        for (const QString& folder : folders) {
            QSettings index(
                folder + QLatin1Char('/') + name + QStringLiteral("/index.theme"), QSettings::IniFormat);
            const QStringList parents = index.value(QStringLiteral("Icon Theme/Inherits")).toStringList();
            if (!parents.isEmpty()) {
                pending << parents;
                break;
            }
        }
    }
    return chain;
}

// The largest picture of `name` among the sizes a theme keeps for mime types
// and applications, a scalable one drawn at `size`.
QImage themeFolderPicture(const QString& theme, const QStringList& folders, const QString& name, int size)
{
    QImage best;
    for (const QString& folder : folders) {
        const QDir root(folder + QLatin1Char('/') + theme);
        if (!root.exists())
            continue;
        for (const QString& sub : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            for (const char* context : { "mimetypes", "apps" }) {
                for (const char* suffix : { ".svg", ".png" }) {
                    const QString file = root.filePath(sub + QLatin1Char('/') + QLatin1String(context)
                        + QLatin1Char('/') + name + QLatin1String(suffix));
                    if (!RegularFile::isReadable(file, IconLookup::maxPictureSize))
                        continue;
                    QImageReader reader(file);
                    if (qstrcmp(suffix, ".svg") == 0)
                        reader.setScaledSize(QSize(size, size));
                    const QImage picture = reader.read();
                    if (qMax(picture.width(), picture.height()) > qMax(best.width(), best.height()))
                        best = picture;
                }
            }
        }
    }
    return best;
}

} // namespace

QImage genericApplicationPicture(int size)
{
    static QHash<int, QImage> cache;
    const auto hit = cache.constFind(size);
    if (hit != cache.constEnd())
        return *hit;
    const QString name = QLatin1String(genericApplicationIcon);
    QImage picture = IconLookup::picture(name, size);
    if (picture.isNull()) {
        // A session without a desktop names no theme; the system's default one has it.
        const QStringList folders = QIcon::themeSearchPaths();
        for (const QString& theme : themeChain(QStringLiteral("default"), folders)) {
            picture = themeFolderPicture(theme, folders, name, size);
            if (!picture.isNull())
                break;
        }
    }
    if (!picture.isNull() && (picture.width() > size || picture.height() > size))
        picture = picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    cache.insert(size, picture);
    return picture;
}

QImage entryIconPicture(const EntryDisplay& display, int size)
{
    QImage picture;
    if (display.icon.contains(QLatin1Char('/')))
        picture = pathPicture(display.icon);
    else if (!display.icon.isEmpty())
        picture = IconLookup::picture(display.icon, size);
    if (picture.isNull())
        return genericApplicationPicture(size);
    if (picture.width() <= size && picture.height() <= size)
        return picture;
    return picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
