// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QImage>
#include <QString>

// Pictures for screens of any density. A picture file's pixels are its size
// in the toolkit's logical pixels; on a denser screen (device pixel ratio
// above 1) the picture comes back with that many more pixels and the ratio
// set, so that it is drawn at the same logical size but sharp. The best
// source wins: a "name@Nx.ext" file beside "name.ext" (N times as large, as
// the toolkit's own icons are named) when there is one, for the smallest N
// that covers the ratio and up to 3; otherwise the file itself, scaled
// smoothly rather than drawn with doubled pixels. Every file is read through
// PictureFile; a missing or refused one gives a null image.
QImage loadDensePicture(const QString& path, qreal devicePixelRatio);

// The size a picture covers in logical pixels.
QSize logicalSize(const QImage& image);

// The device pixel ratio pictures are loaded for to be sharp on the screen:
// the GUI application's, 1 without one.
qreal screenRatio();
