// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "densepicture.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QSize>

class QPainter;
class QRect;

// The page one level of the contents view is drawn on, and where its grid
// lies: worked out from the tab's background picture, the view's size and the
// number of entries, without any widget. The view paints the page and places
// cells and the back button where this says.
//
// A page can be far taller than the screen (one row per five or six entries);
// below its picture it is one plain colour, so only the picture, never taller
// than the fitted background (plus the folder bar), is held in memory.
class PageComposition {
public:
    static constexpr int columnPitch = 155;
    static constexpr int rowPitch = 135;
    // Added below the last row whenever the page must grow.
    static constexpr int spareHeight = rowPitch;

    // A tab's background picture fitted to one view size; fitted once and
    // kept, since every visit of the tab composes its page from it.
    struct Background {
        QImage fitted; // the view's size (or the picture itself when it already has it)
        QSize pictureSize; // at its own size; invalid when it could not be loaded
        QColor corner; // its bottom-left pixel before any scaling
    };
    // A picture that could not be loaded gives a plain page of the view's
    // size in `missingColor`. On a screen with more than one pixel per
    // logical pixel (`devicePixelRatio`) the fitted picture has the screen's
    // pixels, so that it is drawn sharp; every size the page reports stays
    // in logical pixels.
    static Background fit(
        QImage picture, const QSize& viewSize, const QColor& missingColor, qreal devicePixelRatio = 1);
    // The picture in the format pages are composed in (also for decoding
    // ahead on another thread).
    static QImage paintable(QImage image);

    PageComposition() = default;
    // The top level of a tab.
    PageComposition(const Background& background, const QSize& viewSize, int entryCount);
    // A folder opened from the level `outer` shows: the same grid, the folder
    // bar (already as wide as the page) across the top, taller when the
    // folder needs more rows.
    static PageComposition folder(const PageComposition& outer, const QImage& folderBar, int entryCount);
    // The same page for another number of entries: the same picture and
    // grid, as tall as the picture or as the rows need, whichever is more.
    PageComposition withEntryCount(int entryCount) const;

    bool isNull() const { return top.isNull(); }
    // The top of the page; the rest, down to height(), is fillColor().
    const QImage& picture() const { return top; }
    int width() const { return logicalSize(top).width(); }
    int height() const { return pageHeight; }
    QColor fillColor() const { return fill; }
    // The page's bottom-left pixel, which the desktop behind the windows takes.
    QColor bottomLeft() const;

    int columns() const { return cols; }
    int leftMargin() const { return left; }
    int topMargin() const { return margin; }
    // Top-left corner of grid cell n.
    QPoint cellPosition(int n) const;
    int rows(int entryCount) const;

    // Paints the page part `area` at its page position, with `top` (the
    // picture, maybe with more drawn on it) above the fill. Beyond the
    // picture's width the picture repeats, as a background brush would.
    void paint(QPainter& painter, const QRect& area, const QPixmap& top) const;
    // The whole page as one picture (for checking; the view never needs it).
    QImage toImage() const;

private:
    void grow(int entryCount);

    QImage top;
    int pageHeight = 0;
    QColor fill;
    int cols = 5;
    int left = 25;
    int margin = 10;
};
