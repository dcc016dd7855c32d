// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Every picture the programs show (theme icons, cell pictures, skins, tab
// icons and backgrounds) is read here and nowhere else. A picture file may be
// a FIFO, a link to /dev/zero, thousands of pixels wide or an SVG that names
// other files, itself included; none of that may block or exhaust the
// session's shell. So the file is read once, as a regular file of bounded
// size (RegularFile: the open descriptor is what is checked, so a name
// swapped for a FIFO after a check cannot block), and decoded from memory:
// bitmaps of no more than maxPixels, at the size they are shown when that is
// smaller, and SVGs only when they load nothing beyond themselves, since the
// SVG engine opens any file an <image> names, by name and without a bound.
namespace PictureFile {

// Larger files are not read at all; no icon or background comes near.
inline constexpr qint64 maxFileSize = 16 * 1024 * 1024;
// Pixels of a bitmap as it is stored; an 8K screen has 33 million.
inline constexpr qint64 maxPixels = 40 * 1000 * 1000;

// The picture in `path`; null when it cannot be read or is refused. With a
// valid `fitInto`, a bitmap larger than that comes back scaled down to fit
// (keeping its proportions) and an SVG is drawn to fit; otherwise the
// picture has its own size.
QImage read(const QString& path, const QSize& fitInto = QSize());

// The same for a picture already in memory.
QImage decode(const QByteArray& data, const QSize& fitInto = QSize());

// Whether an SVG document draws without loading anything else: every
// <image> it holds carries its picture inline (a "data:" address) and that
// picture is no SVG itself. Compressed SVG cannot be looked into and counts
// as not self-contained.
bool isSelfContainedSvg(const QByteArray& document);

} // namespace PictureFile
