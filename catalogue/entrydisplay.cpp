// SPDX-License-Identifier: GPL-2.0-or-later
#include "entrydisplay.h"

#include "categoryitem.h"
#include "desktopentry.h"
#include "iconlookup.h"
#include "launchable.h"
#include "picturefile.h"

#include <QDir>
#include <QHash>

#include <optional>

// When neither source has a name, name stays empty and nameSource stays None.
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
    // Comes after the name is settled, so a desktop entry's name can serve as the description too.
    display.desc = item.desc.isEmpty() ? display.name : item.desc;
    // Without an entry this is true even for an empty icon, which keeps the next line from
    // dereferencing a null `entry`.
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
// Centred across the cell, 29 + 72 + 29 = 130, but set high: 11 pixels above it and 47 below.
constexpr QRect symbolArea(29, 11, 72, 72);

QImage pathPicture(const QString& icon)
{
    // findIconFile may return an unreadable path; the null picture that results is not cell-sized
    // and is returned as it is.
    const QImage picture = PictureFile::read(findIconFile(icon));
    if (picture.size() == QSize(cellSide, cellSide))
        return picture.copy(symbolArea);
    return picture;
}

} // namespace

QImage genericApplicationPicture(int size)
{
    static QHash<int, QImage> cache;
    const auto hit = cache.constFind(size);
    // A null picture is cached as well, so a missing icon is not searched for again.
    if (hit != cache.constEnd())
        return *hit;
    const QString name = QLatin1String(genericApplicationIcon);
    QImage picture = IconLookup::picture(name, size);
    if (picture.isNull()) {
        // A session without a desktop names no theme; the system's default one has it.
        picture = IconLookup::themePicture(QStringLiteral("default"), name, size);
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
    // Covers an empty icon, a name that was not found and a path that gave no picture.
    if (picture.isNull())
        return genericApplicationPicture(size);
    if (picture.width() <= size && picture.height() <= size)
        return picture;
    // Only larger pictures get here; smaller ones are never enlarged. At size 32, a 48x96 picture
    // becomes 16x32.
    return picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
