// The page composer of ContentsView: the picture the grid is drawn on, the
// folder bar with the back button, and the colour of the root window.

#include "contentsview.h"
#include "paths.h"
#include "simplesettings.h"
#include "uparrowviewitem.h"
#include "viewitem.h"

#include <QPainter>

namespace {

constexpr int defaultColumns = 5;
constexpr int defaultLeftMargin = 25;
constexpr int spareHeight = ContentsView::rowPitch;
constexpr int folderPathInset = 3;
// The back button stretches between a fixed left part (38 columns) and a
// fixed right part (6 columns).
constexpr int buttonLeftPart = UpArrowViewItem::textLeft;
constexpr int buttonRightPart = 6;
constexpr int buttonFixedPart = buttonLeftPart + buttonRightPart;
constexpr int buttonRightInset = 25;
constexpr int textFlags = Qt::AlignLeft | Qt::TextSingleLine;

QFont textFont()
{
    QFont font(QStringLiteral("Sans"), 10);
    font.setWeight(QFont::Bold);
    return font;
}

// Pictures are kept in a format that can be painted on and copied into. The
// conversion happens in place where the formats allow it.
QImage paintable(QImage&& image)
{
    if (image.isNull())
        return std::move(image);
    const QImage::Format format
        = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    return std::move(image).convertToFormat(format);
}

// Copies `source` onto `target` at (0, 0), replacing what was there.
void copyOnto(QImage& target, const QImage& source)
{
    if (source.isNull())
        return;
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, source);
}

// The back button picture widened to `textWidth` + 44 columns: the left part
// as it is, column 38 repeated under the text, then the source's last six
// columns. The result is opaque.
QImage stretchButton(const QImage& source, int textWidth, int height)
{
    const int width = textWidth + buttonFixedPart;
    QImage result(width, height, QImage::Format_RGB32);
    result.fill(Qt::black);
    if (source.isNull() || height <= 0)
        return result;
    const QImage src = source.convertToFormat(QImage::Format_ARGB32);
    const int srcWidth = src.width();
    const int rows = qMin(height, src.height());
    for (int y = 0; y < rows; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < qMin(buttonLeftPart, srcWidth); ++x)
            out[x] = in[x] | 0xff000000u;
        if (srcWidth > buttonLeftPart) {
            for (int x = 0; x < textWidth; ++x)
                out[buttonLeftPart + x] = in[buttonLeftPart] | 0xff000000u;
        }
        for (int x = 0; x < buttonRightPart; ++x) {
            const int from = srcWidth - buttonRightPart + x;
            if (from >= 0)
                out[textWidth + buttonLeftPart + x] = in[from] | 0xff000000u;
        }
    }
    return result;
}

} // namespace

void ContentsView::composePage(const QString& backgroundPath, int entryCount)
{
    if (inFolder)
        composeFolderPage(entryCount);
    else
        composeTabPage(backgroundPath, entryCount);
    setRootColor();
}

void ContentsView::fitBackground(Background& bg, const QString& path, const QSize& viewSize)
{
    bg.fittedSize = viewSize;
    bg.fittedPixmap = QPixmap();
    bg.fitted = QImage();
    QImage picture;
    // A picture that could not be loaded is not tried again before a reload.
    if (!bg.loaded || !bg.missing)
        picture = QImage(path);
    bg.loaded = true;
    bg.missing = picture.isNull();
    if (bg.missing) {
        // A missing picture still gives a page of the view's size, in the
        // colour an empty widget would show.
        bg.pictureSize = QSize();
        bg.corner = palette().color(QPalette::Window);
        bg.fitted = QImage(viewSize, QImage::Format_RGB32);
        bg.fitted.fill(bg.corner);
        return;
    }
    bg.pictureSize = picture.size();
    // Taken before any scaling: the page continues below the picture in the
    // colour its bottom-left pixel really has.
    bg.corner = picture.pixelColor(0, picture.height() - 1);
    picture = paintable(std::move(picture));
    if (picture.size() == QSize(width(), height()))
        bg.fitted = std::move(picture);
    else
        bg.fitted = picture.scaled(viewSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void ContentsView::composeTabPage(const QString& backgroundPath, int entryCount)
{
    const int viewWidth = width();
    const int viewHeight = height();
    const QSize viewSize(qMax(viewWidth, 1), qMax(viewHeight, 1));
    composedSize = size();
    Background& bg = backgrounds[backgroundPath];
    if (!bg.loaded || bg.fittedSize != viewSize)
        fitBackground(bg, backgroundPath, viewSize);

    if (!bg.missing && bg.pictureSize == QSize(viewWidth, viewHeight)) {
        columns = defaultColumns;
        leftMargin = defaultLeftMargin;
    } else {
        // Even a view narrower than one column (or one without a picture)
        // shows a grid of at least one column.
        columns = qMax(1, viewWidth / columnPitch);
        leftMargin = qMax(0, (viewWidth - columns * columnPitch + 25) / 2);
    }

    const int rows = (entryCount + columns - 1) / columns;
    const int needed = topMargin() + rows * rowPitch;
    int pageHeight = bg.fitted.height();
    if (needed > pageHeight)
        pageHeight = needed + spareHeight;

    QPixmap pixmap;
    if (pageHeight == bg.fitted.height()) {
        pageImage = bg.fitted;
        if (bg.fittedPixmap.isNull())
            bg.fittedPixmap = QPixmap::fromImage(bg.fitted);
        pixmap = bg.fittedPixmap;
    } else {
        pageImage = QImage(bg.fitted.width(), pageHeight, bg.fitted.format());
        pageImage.fill(bg.corner);
        copyOnto(pageImage, bg.fitted);
        pixmap = QPixmap::fromImage(pageImage);
    }
    container->resize(bg.fitted.width(), pageHeight);
    setContainerBackground(pixmap);
}

void ContentsView::composeFolderPage(int entryCount)
{
    if (pageImage.isNull()) {
        pageImage = QImage(qMax(width(), 1), qMax(height(), 1), QImage::Format_RGB32);
        pageImage.fill(palette().color(QPalette::Window));
    }
    const int cols = qMax(1, columns);
    const int rows = (entryCount + cols - 1) / cols;
    const int needed = topMargin() + rows * rowPitch;
    if (needed > pageImage.height()) {
        QImage grown(pageImage.width(), needed + spareHeight, pageImage.format());
        grown.fill(pageImage.pixelColor(0, pageImage.height() - 1));
        copyOnto(grown, pageImage);
        pageImage = grown;
    }

    if (!folderBarImage.isNull() && folderBarImage.width() != pageImage.width())
        folderBarImage = folderBarImage.scaled(
            pageImage.width(), folderBarImage.height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The bar becomes part of the page, so cells rebuilt later cut it too.
    copyOnto(pageImage, folderBarImage);
    const int barWidth = folderBarImage.width();
    const int barHeight = folderBarImage.height();

    // The path goes only on the container's picture.
    QPixmap pixmap = QPixmap::fromImage(pageImage);
    {
        QPainter painter(&pixmap);
        painter.setBrush(Qt::NoBrush);
        painter.setFont(textFont());
        painter.setPen(settings->selItemTextColor);
        const QRect bounds = painter.boundingRect(QRect(0, 0, barWidth, barHeight), textFlags, folderPath);
        painter.drawText(
            QRect(folderPathInset, (barHeight - bounds.height()) / 2, bounds.width(), bounds.height()),
            textFlags, folderPath);
    }

    const QString label = tr("Back to %1 tab").arg(tabName);
    const int buttonHeight = upNormImage.height();
    const int textWidth = upArrow->setLabel(label, width(), buttonHeight);
    QImage normal = upNormImage;
    QImage high = upHighImage;
    if (upNormImage.width() - buttonFixedPart < textWidth) {
        normal = stretchButton(upNormImage, textWidth, buttonHeight);
        high = stretchButton(upHighImage, textWidth, buttonHeight);
    }
    upArrow->setFixedSize(normal.width(), buttonHeight);
    upArrow->move(columns * columnPitch + leftMargin - normal.width() - buttonRightInset,
        (barHeight - buttonHeight) / 2);
    upArrow->setHighlightTextColor(settings->selItemTextColor);
    upArrow->setNormalTextColor(settings->itemTextColor);
    upArrow->setHighlightPixmap(QPixmap::fromImage(high));
    upArrow->setNormalPixmap(QPixmap::fromImage(normal));
    upArrow->show();

    container->resize(pageImage.width(), pageImage.height());
    setContainerBackground(pixmap);
}

void ContentsView::setContainerBackground(const QPixmap& pixmap)
{
    QPalette pal = container->palette();
    pal.setBrush(QPalette::Window, QBrush(pixmap));
    container->setPalette(pal);
}

void ContentsView::setRootColor()
{
    if (!rootColorEnabled || pageImage.isNull())
        return;
    const QColor corner = pageImage.pixelColor(0, pageImage.height() - 1);
    const QString color = QString::asprintf("#%02x%02x%02x", corner.red(), corner.green(), corner.blue());
    // Most tab changes keep the colour; running the program again would only
    // block the interface for the same result.
    if (color == rootColor)
        return;
    const QByteArray colorArgument = color.toLatin1();
    const char* const argv[] = { Paths::xsetroot, "-solid", colorArgument.constData(), nullptr };
    if (rootColorProcess.start(Paths::xsetroot, argv, true))
        rootColor = color;
}
