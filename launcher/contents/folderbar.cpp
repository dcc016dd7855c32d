// SPDX-License-Identifier: GPL-2.0-or-later
#include "folderbar.h"

#include "densepicture.h"
#include "pagecomposition.h"

#include <QColor>
#include <QPainter>
#include <QString>

namespace {

// Builds the pictures of an open folder's bar and back button from images passed in, and keeps
// nothing between calls. Callers give sizes in logical pixels; the functions that make new
// pictures multiply by the device pixel ratio and store it on the result, so that it measures the
// logical size again. For the button, the text width decides first whether stretching is needed,
// and the position follows from the size of the picture that results.
constexpr int textFlags = Qt::AlignLeft | Qt::TextSingleLine;

} // namespace

namespace FolderBar {

QFont font()
{
    QFont font(QStringLiteral("Sans"), 10);
    font.setWeight(QFont::Bold);
    return font;
}

QImage fitted(const QImage& bar, int pageWidth, qreal devicePixelRatio)
{
    if (bar.isNull() || pageWidth <= 0)
        return bar;
    // The bar keeps its own height and spans the page, in the screen's pixels.
    const int barHeight = qRound(bar.deviceIndependentSize().height());
    // A page 800 wide with a bar 30 high at ratio 1.5 needs 1200 x 45 pixels.
    const QSize pixels = (QSizeF(pageWidth, barHeight) * devicePixelRatio).toSize();
    if (bar.size() == pixels)
        return bar;
    QImage scaled = bar.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(devicePixelRatio);
    return scaled;
}

QPixmap withPath(const QImage& picture, const QString& path, const QColor& color, const QSize& barSize)
{
    // Painted on a pixmap, as the page is shown: its text is then drawn for
    // the screen's resolution, which a picture read from a file need not have.
    QPixmap result = QPixmap::fromImage(picture);
    QPainter painter(&result);
    painter.setBrush(Qt::NoBrush);
    painter.setFont(font());
    painter.setPen(color);
    // Measured with the same font and flags as the drawing below, so the text fits its rectangle;
    // a path longer than the bar is not shortened.
    const QRect bounds = painter.boundingRect(QRect(QPoint(0, 0), barSize), textFlags, path);
    painter.drawText(
        QRect(pathInset, (barSize.height() - bounds.height()) / 2, bounds.width(), bounds.height()),
        textFlags, path);
    return result;
}

QImage stretchButton(const QImage& source, int textWidth, int height)
{
    const qreal ratio = source.isNull() ? 1.0 : source.devicePixelRatio();
    const int leftPart = qRound(buttonLeftPart * ratio);
    const int rightPart = qRound(buttonRightPart * ratio);
    const int middle = qRound(textWidth * ratio);
    const int pixelHeight = qRound(height * ratio);
    // The width is the sum of the rounded parts, so they meet without a gap: at ratio 2 a text of
    // 100 gives 76 + 200 + 12 = 288 pixels.
    QImage result(leftPart + middle + rightPart, pixelHeight, QImage::Format_RGB32);
    result.setDevicePixelRatio(ratio);
    result.fill(Qt::black);
    if (source.isNull() || height <= 0)
        return result;
    const QImage src = source.convertToFormat(QImage::Format_ARGB32);
    const int srcWidth = src.width();
    // Rows beyond the source's height stay black.
    const int rows = qMin(pixelHeight, src.height());
    for (int y = 0; y < rows; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        // Setting the alpha bits drops transparency without blending; the colour bits stay as they
        // are.
        for (int x = 0; x < qMin(leftPart, srcWidth); ++x)
            out[x] = in[x] | 0xff000000u;
        if (srcWidth > leftPart) {
            for (int x = 0; x < middle; ++x)
                out[leftPart + x] = in[leftPart] | 0xff000000u;
        }
        for (int x = 0; x < rightPart; ++x) {
            // Negative when the source is narrower than the right part; those columns are skipped
            // and keep what is already there.
            const int from = srcWidth - rightPart + x;
            if (from >= 0)
                out[middle + leftPart + x] = in[from] | 0xff000000u;
        }
    }
    return result;
}

ButtonPictures buttonPictures(const QImage& normal, const QImage& highlighted, int textWidth)
{
    const QSize size = logicalSize(normal);
    // A normal picture 100 wide leaves 56 for the text: 56 keeps both pictures, 57 stretches both,
    // whatever the highlighted one's width.
    if (size.width() - buttonFixedPart >= textWidth)
        return { normal, highlighted };
    return { stretchButton(normal, textWidth, size.height()),
        stretchButton(highlighted, textWidth, size.height()) };
}

QPoint buttonPosition(const PageComposition& page, const QSize& buttonSize, int barHeight)
{
    // A button taller than the bar gets a negative y and sticks out at both edges.
    return QPoint(page.columns() * PageComposition::columnPitch + page.leftMargin() - buttonSize.width()
            - buttonRightInset,
        (barHeight - buttonSize.height()) / 2);
}

} // namespace FolderBar
