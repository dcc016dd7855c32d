// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "picturefile.h"

#include <QImage>
#include <QString>

// Icons that desktop entries name, found the way the launcher always looked
// for them (the fixed folders of findIconFile) and, where those have nothing
// or only something small, in the icon theme in use and in hicolor
// (IconTheme: sizes, scalable pictures, inheritance), every file read through
// PictureFile. Pictures once made are kept in a cache of bounded size: a grid
// of many entries must not walk the theme folders on every tab change. Needs
// a QGuiApplication for the theme and for scalable pictures.
namespace IconLookup {

// Larger picture files are not read at all; no icon comes near.
inline constexpr qint64 maxPictureSize = PictureFile::maxFileSize;

// The best picture for the icon `name` to be shown `size` pixels wide and
// high: the fixed folders' picture when its longer side reaches `size`,
// else the theme's (a scalable one drawn at `size`) when it is larger, else
// whichever was found. Null when there is none. Not scaled: the caller
// fits it to its place.
QImage picture(const QString& name, int size);

// The picture of `name` in the theme `themeName` and those it inherits, not
// cached; for pictures a session without a desktop finds only in the
// system's default theme.
QImage themePicture(const QString& themeName, const QString& name, int size);

// Whether `name` leads to a picture anywhere: the fixed folders or the theme.
bool resolves(const QString& name);

// Forgets what was resolved and the themes read, so icons installed since
// are found; the launcher calls it when it reloads its settings.
void forget();

} // namespace IconLookup
