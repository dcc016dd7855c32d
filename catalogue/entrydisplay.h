// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QImage>
#include <QString>

struct CategoryItem;
struct DesktopEntry;

// What every view shows for one catalogue entry: the launcher's cells and
// their accessible names, both lists of the favourites editor, and
// velk-layout's dump and check. One rule, so that a program the customiser
// lists under one name never shows under another in the launcher.
struct EntryDisplay {
    // Where the name shown comes from.
    enum class NameSource {
        Layout, // the layout's own "name" for the session's language (or English)
        DesktopEntry, // the desktop entry's name for the language (or its plain "Name")
        None, // neither has one: the entry shows without a name
    };

    QString name;
    // The layout's description, else the name.
    QString desc;
    // A picture path (the layout's) or an icon name or path (the desktop entry's).
    QString icon;
    QString selectedIcon;
    NameSource nameSource = NameSource::None;
    // `icon` is the layout's picture, not the desktop entry's icon.
    bool iconFromLayout = false;
    // The desktop entry's name is a translation for the language, not its
    // plain "Name" (meaningful when nameSource is DesktopEntry).
    bool nameTranslated = false;
};

// The layout's values win where it names them, the desktop entry's
// (`entry`, read for the session's language; null when there is none) fill
// the rest.
EntryDisplay entryDisplay(const CategoryItem& item, const DesktopEntry* entry);

// The same, reading the desktop entry the item's shortcut names for `lang`.
EntryDisplay entryDisplay(const CategoryItem& item, const QString& lang);

// The icon name of the freedesktop icon naming rules for a program without
// an icon of its own.
inline constexpr char genericApplicationIcon[] = "application-x-executable";

// The icon theme's generic application icon, `size` pixels on its longer
// side at most: from the theme in use, else from the system's default icon
// theme and the themes it inherits. Null when no theme has one. Looked up
// once per size. Needs a QGuiApplication.
QImage genericApplicationPicture(int size);

// The entry's icon as a small picture of `size` pixels at most on its
// longer side, for lists: an icon name or a desktop entry's path is looked
// up as the launcher's cells look it up; a full-cell picture of the layout
// gives its symbol area. A missing icon gives the theme's generic
// application icon (null when the theme has none either). Needs a
// QGuiApplication.
QImage entryIconPicture(const EntryDisplay& display, int size);
