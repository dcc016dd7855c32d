// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QSize>

class PageComposition;
class QColor;
class QString;

// The bar across the top of an open folder's page and the back button at its
// right end, drawn from the skin's pictures without any widget: the contents
// view puts what these give on the page and on its back button.
namespace FolderBar {

// Columns between the bar's left edge and the folder path.
inline constexpr int pathInset = 3;
// The back button stretches between a fixed left part (the columns its text
// never covers) and a fixed right part of six columns.
inline constexpr int buttonLeftPart = 38;
inline constexpr int buttonRightPart = 6;
inline constexpr int buttonFixedPart = buttonLeftPart + buttonRightPart;
// Between the back button's right edge and the grid's right edge.
inline constexpr int buttonRightInset = 25;

// The font of the folder path and of the back button's text.
QFont font();

// The bar picture spanning a page `pageWidth` logical pixels wide at
// `devicePixelRatio`, at its own height; as it is when it already does.
QImage fitted(const QImage& bar, int pageWidth, qreal devicePixelRatio);

// The page's picture with `path` written on the bar (`barSize`, logical)
// in `color`: one line, `pathInset` columns in, centred in the bar's height.
QPixmap withPath(const QImage& picture, const QString& path, const QColor& color, const QSize& barSize);

// The back button picture widened to `textWidth` + 44 columns: the left part
// as it is, column 38 repeated under the text, then the source's last six
// columns. The result is opaque. Columns are logical: a picture for a dense
// screen keeps as many of its own columns per logical one as it has.
QImage stretchButton(const QImage& source, int textWidth, int height);

// The back button's pictures for a text `textWidth` wide: the skin's own
// when the text fits between the fixed parts, else both stretched to the
// normal picture's height.
struct ButtonPictures {
    QImage normal;
    QImage highlighted;
};
ButtonPictures buttonPictures(const QImage& normal, const QImage& highlighted, int textWidth);

// Where the back button (`buttonSize`, logical) goes on `page`: its right
// edge `buttonRightInset` left of the grid's right edge, centred in the
// bar's height.
QPoint buttonPosition(const PageComposition& page, const QSize& buttonSize, int barHeight);

} // namespace FolderBar
