// SPDX-License-Identifier: GPL-2.0-or-later
#include "pagecomposition.h"

#include <QPainter>
#include <QPixmap>

namespace {

// Lays out and paints a page for a grid of entries: a picture at the top, one plain colour below
// it. fit() prepares the picture for a view size, the constructor derives columns and left margin
// from the result, and folder() and withEntryCount() work on copies of an existing page. They
// share grow(), which turns an entry count into a height from cols and margin, so both must be set
// before it runs. Images hold device pixels, while heights, margins and cell positions are
// logical.
constexpr int defaultColumns = 5;
constexpr int defaultLeftMargin = 25;
constexpr int gridTop = 10;

} // namespace

// Pictures are kept in a format that can be painted on and copied into; the
// conversion happens in place where the formats allow it.
QImage PageComposition::paintable(QImage image)
{
    if (image.isNull())
        return image;
    const QImage::Format format
        = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    return std::move(image).convertToFormat(format);
}

PageComposition::Background PageComposition::fit(
    QImage picture, const QSize& viewSize, const QColor& missingColor, qreal devicePixelRatio)
{
    Background bg;
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    const QSize pixels = (QSizeF(viewSize) * ratio).toSize();
    if (picture.isNull()) {
        // pictureSize stays invalid here, which sends the constructor to the grid computed from
        // the view's width.
        bg.corner = missingColor;
        bg.fitted = QImage(pixels, QImage::Format_RGB32);
        bg.fitted.setDevicePixelRatio(ratio);
        bg.fitted.fill(missingColor);
        return bg;
    }
    bg.pictureSize = picture.size();
    // Taken before any scaling: below the picture the page continues in the
    // colour its bottom-left pixel really has.
    bg.corner = picture.pixelColor(0, picture.height() - 1);
    picture = paintable(std::move(picture));
    if (picture.size() == pixels)
        bg.fitted = std::move(picture);
    else
        bg.fitted = picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    bg.fitted.setDevicePixelRatio(ratio);
    return bg;
}

PageComposition::PageComposition(const Background& background, const QSize& viewSize, int entryCount)
    : top(background.fitted)
    , pageHeight(logicalSize(background.fitted).height())
    , fill(background.corner)
{
    if (background.pictureSize.isValid() && background.pictureSize == viewSize) {
        cols = defaultColumns;
        left = defaultLeftMargin;
    } else {
        // Even a view narrower than one column (or one without a picture)
        // shows a grid of at least one column.
        cols = qMax(1, viewSize.width() / columnPitch);
        // A view 1000 wide gets 6 columns taking 930, so left is (70 + 25) / 2 = 47; at 100 wide
        // the sum is negative and left becomes 0.
        left = qMax(0, (viewSize.width() - cols * columnPitch + 25) / 2);
    }
    grow(entryCount);
}

PageComposition PageComposition::folder(const PageComposition& outer, const QImage& folderBar, int entryCount)
{
    PageComposition page = outer;
    const int barHeight = logicalSize(folderBar).height();
    // Set before grow(), which counts the margin, so the page ends up taller than the bar even
    // without entries.
    page.margin = gridTop + barHeight;
    // A page that grows continues in the colour its old bottom-left pixel had.
    const QColor bottom = outer.bottomLeft();
    const int before = page.pageHeight;
    page.grow(entryCount);
    if (page.pageHeight != before)
        page.fill = bottom;
    if (!folderBar.isNull() && !page.top.isNull()) {
        // The bar becomes part of the page, so it scrolls with the grid.
        if (logicalSize(page.top).height() < barHeight) {
            const qreal ratio = page.top.devicePixelRatio();
            QImage taller(page.top.width(), qRound(barHeight * ratio), page.top.format());
            taller.setDevicePixelRatio(ratio);
            taller.fill(page.fill);
            QPainter(&taller).drawImage(0, 0, page.top);
            page.top = taller;
        }
        QPainter painter(&page.top);
        // Source mode replaces the page's pixels, alpha included, instead of blending the bar over
        // them.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, folderBar);
    }
    return page;
}

PageComposition PageComposition::withEntryCount(int entryCount) const
{
    PageComposition page = *this;
    // Back to the picture's height first: grow() only raises the height, so fewer entries could
    // not shorten the page otherwise.
    page.pageHeight = logicalSize(top).height();
    page.grow(entryCount);
    return page;
}

void PageComposition::grow(int entryCount)
{
    const int needed = margin + rows(entryCount) * rowPitch;
    // With 12 entries in 5 columns and a margin of 10, 3 rows need 415: a page of 400 becomes 550,
    // one of 600 stays.
    if (needed > pageHeight)
        pageHeight = needed + spareHeight;
}

int PageComposition::rows(int entryCount) const
{
    // Rounds up: 11 entries in 5 columns give 15 / 5 = 3 rows, and none give 0.
    return (qMax(0, entryCount) + cols - 1) / cols;
}

QPoint PageComposition::cellPosition(int n) const
{
    return QPoint((n % cols) * columnPitch + left, (n / cols) * rowPitch + margin);
}

QColor PageComposition::bottomLeft() const
{
    if (top.isNull())
        return fill;
    // The heights are compared in logical pixels, but pixelColor() takes device pixels, hence the
    // plain top.height().
    return pageHeight > logicalSize(top).height() ? fill : top.pixelColor(0, top.height() - 1);
}

void PageComposition::paint(QPainter& painter, const QRect& area, const QPixmap& picture) const
{
    const int pictureHeight = qMin(qRound(picture.deviceIndependentSize().height()), pageHeight);
    const QRect upper = area & QRect(0, 0, area.right() + 1, pictureHeight);
    // The brush pattern starts at the painter's origin, not at the area's corner, so partial
    // repaints line up.
    if (!upper.isEmpty() && !picture.isNull())
        painter.fillRect(upper, QBrush(picture));
    const QRect lower = area & QRect(0, pictureHeight, area.right() + 1, pageHeight - pictureHeight);
    if (!lower.isEmpty())
        painter.fillRect(lower, fill);
}

QImage PageComposition::toImage() const
{
    if (top.isNull())
        return {};
    const qreal ratio = top.devicePixelRatio();
    QImage page(top.width(), qRound(pageHeight * ratio), top.format());
    page.setDevicePixelRatio(ratio);
    page.fill(fill);
    QPainter painter(&page);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, top);
    return page;
}
