// SPDX-License-Identifier: GPL-2.0-or-later
#include "skinpainter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace {

// Paints the pictures of a launcher skin in memory: bar and tab pieces, page backgrounds, the
// login page, buttons and icons. Each picture method creates an opaque or transparent canvas,
// paints on it in palette or fixed colours and hands back the QImage. Bar pieces pass through
// overBar, which flattens them onto barBackground, while icons with transparency leave through
// finished. The icon methods build their symbols from drawTile, drawFolder and drawGlyph, which
// save and restore the painter they are given. The only state that changes between calls is
// density, which atDensity sets around a drawing callback and transparentImage reads.
constexpr qreal pi = 3.14159265358979323846;

// Pixels per logical pixel of the pictures being drawn; see SkinPainter::atDensity.
int density = 1;

// A picture's sizes are logical: a denser picture gets more pixels, and the
// painter, following its ratio, draws the same shapes finer.
QImage transparentImage(int width, int height)
{
    // At density 2 a 72 by 72 request allocates 144 by 144 pixels, yet callers go on drawing in a
    // 72 by 72 space.
    QImage image(width * density, height * density, QImage::Format_ARGB32_Premultiplied);
    // The ratio must be in place before a QPainter opens on the image, because the painter takes
    // its scaling from it at that moment.
    image.setDevicePixelRatio(density);
    // A new QImage holds undefined pixels, so without this fill the unpainted parts would show
    // garbage.
    image.fill(Qt::transparent);
    return image;
}

// The size is taken as given, without density. RGB32 has no alpha channel, so translucent paint
// blends into what is already there and the result stays opaque.
QImage opaqueImage(int width, int height, const QColor& colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Painting happens premultiplied for speed; files are written from straight
// alpha so every picture with transparency has one well-defined format.
QImage finished(const QImage& image)
{
    // Pictures from opaqueImage have no alpha channel and pass through unchanged. The conversion
    // keeps the device pixel ratio, so a dense picture stays dense.
    return image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32) : image;
}

// Replaces the alpha and does not scale it, so a colour that was already translucent ends with
// exactly the given value, from 0 to 255. The colour is a copy; the caller's own is untouched.
QColor withAlpha(QColor colour, int alpha)
{
    colour.setAlpha(alpha);
    return colour;
}

// The two positions are in the painter's coordinates, not relative to the filled shape, so callers
// pass the shape's own top and bottom. Beyond them the gradient goes on in its end colours.
QLinearGradient vertical(qreal top, qreal bottom, const QColor& from, const QColor& to)
{
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    return g;
}

QPen roundPen(const QColor& colour, qreal width)
{
    // The round caps reach half the pen's width beyond both ends of a line, which matters where a
    // stroke runs close to an edge.
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Lets the lowest rows of a page fade into one flat colour: the launcher grows
// tall pages downwards in the colour of the bottom-left pixel, and the root
// window takes that colour too, so the seam must not show.
void fadeToFlatBottom(QPainter& painter, int width, int height, const QColor& flat, int fade)
{
    // The blend takes the first two thirds of the fade and the last third is flat. With a height
    // of 768 and a fade of 150 it runs from y 618 to 718, and the last 50 rows are plain.
    QLinearGradient g(0, height - fade, 0, height - fade / 3);
    g.setColorAt(0, withAlpha(flat, 0));
    g.setColorAt(1, flat);
    painter.fillRect(QRectF(0, height - fade, width, fade), g);
    // Paints the last third again without a gradient, so that the bottom-left pixel is exactly the
    // flat colour and not a rounded blend.
    painter.fillRect(QRectF(0, height - fade / 3, width, fade / 3), flat);
}

} // namespace

// Runs the callback once with the given density and returns its picture. The canvas has to be
// created inside the callback, since transparentImage reads density at that moment. The value
// should be at least 1, as 0 would give an empty image. The density is one variable for the whole
// program, so two drawings at different densities must not overlap in time.
QImage SkinPainter::atDensity(int pixelsPerPoint, const std::function<QImage()>& draw)
{
    // Putting back the former value instead of 1 lets a callback call atDensity itself without
    // disturbing the drawing around it.
    const int before = density;
    density = pixelsPerPoint;
    QImage image = draw();
    density = before;
    return image;
}

const std::vector<SkinPainter::Icon>& SkinPainter::tabIcons()
{
    // Built on the first call and kept until the program ends, so the returned reference and
    // references to its entries stay valid.
    static const std::vector<Icon> icons = {
        { QStringLiteral("tab_favorites"), Glyph::Star, QColor(0xf0, 0xa8, 0x18) },
        { QStringLiteral("tab_internet"), Glyph::Globe, QColor(0x2f, 0x86, 0xd6) },
        { QStringLiteral("tab_office"), Glyph::Office, QColor(0x3a, 0x9a, 0x5c) },
        { QStringLiteral("tab_play"), Glyph::Play, QColor(0xd9, 0x4a, 0x6a) },
        { QStringLiteral("tab_tools"), Glyph::Tools, QColor(0x7b, 0x5c, 0xc9) },
        { QStringLiteral("tab_system"), Glyph::Gear, QColor(0x5b, 0x6b, 0x7d) },
    };
    return icons;
}

// The name is what tells entries apart: glyphs are reused from the tab list, for example
// Glyph::Play under "game" and Glyph::Office under "document". The colour of the folder entry has
// no effect in cellIcon, because drawFolder brings its own colours.
const std::vector<SkinPainter::Icon>& SkinPainter::cellIcons()
{
    static const std::vector<Icon> icons = {
        { QStringLiteral("folder"), Glyph::Folder, QColor(0xf2, 0xb3, 0x3d) },
        { QStringLiteral("terminal"), Glyph::Terminal, QColor(0x3b, 0x41, 0x4a) },
        { QStringLiteral("clock"), Glyph::Clock, QColor(0x2f, 0x86, 0xd6) },
        { QStringLiteral("eyes"), Glyph::Eyes, QColor(0x2c, 0xa5, 0x8d) },
        { QStringLiteral("calculator"), Glyph::Calculator, QColor(0xe2, 0x6a, 0x2c) },
        { QStringLiteral("logo"), Glyph::Logo, QColor(0x7b, 0x5c, 0xc9) },
        { QStringLiteral("magnifier"), Glyph::Magnifier, QColor(0x1f, 0x9c, 0xc4) },
        { QStringLiteral("monitor"), Glyph::Monitor, QColor(0x3a, 0x9a, 0x5c) },
        { QStringLiteral("editor"), Glyph::Editor, QColor(0x4d, 0x6f, 0xd8) },
        { QStringLiteral("globe"), Glyph::Globe, QColor(0x2f, 0x86, 0xd6) },
        { QStringLiteral("cards"), Glyph::Cards, QColor(0x2e, 0x8b, 0x57) },
        { QStringLiteral("game"), Glyph::Play, QColor(0xd9, 0x4a, 0x6a) },
        { QStringLiteral("tools"), Glyph::Tools, QColor(0x7b, 0x5c, 0xc9) },
        { QStringLiteral("settings"), Glyph::Gear, QColor(0x5b, 0x6b, 0x7d) },
        { QStringLiteral("document"), Glyph::Office, QColor(0x3a, 0x9a, 0x5c) },
        { QStringLiteral("favorites"), Glyph::Star, QColor(0xf0, 0xa8, 0x18) },
        { QStringLiteral("manual"), Glyph::Help, QColor(0x2f, 0x6d, 0xb5) },
    };
    return icons;
}

QImage SkinPainter::barBackground(const SkinPalette& p)
{
    // One column is enough because the bar does not vary from left to right; overBar repeats it to
    // the width it needs.
    QImage image = opaqueImage(1, barHeight, p.barBottom);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, 1, barHeight), vertical(0, barHeight, p.barTop, p.barBottom));
    // The highlight covers the top row of the gradient and the shadow the lowest rows. Both come
    // after the gradient, which would otherwise hide them.
    painter.fillRect(QRect(0, 0, 1, 1), p.barHighlight);
    painter.fillRect(QRect(0, barHeight - p.barShadowWidth, 1, p.barShadowWidth), p.barShadow);
    return image;
}

// The current tab is drawn from three pieces: a two-column left cap, one body
// column repeated across the tab, and a two-column right cap. All three are
// cut from one tab drawn here, so the corners and the accent line up.
QImage SkinPainter::selectedTab(const SkinPalette& p, int width)
{
    const int height = barHeight - 1; // the launcher draws it from y 1 down
    // The canvas stays transparent outside the rounded corners, so that overBar can let the bar
    // show through there.
    QImage image = transparentImage(width, height);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QPainterPath shape;
    // The radius must not exceed the two columns of a cap. If it did, the curve would run on into
    // the part that is filled by repeating the body column, and the corner would be cut off.
    const qreal r = 2.0;
    // The outline starts and ends at the bottom with square corners; only the two top corners are
    // rounded.
    shape.moveTo(0, height);
    shape.lineTo(0, r);
    shape.quadTo(0, 0, r, 0);
    shape.lineTo(width - r, 0);
    shape.quadTo(width, 0, width, r);
    shape.lineTo(width, height);
    shape.closeSubpath();

    painter.fillPath(shape, vertical(0, height, p.tabTop, p.tabBottom));
    // From here on the tab's own outline limits all painting, so the accent and the side borders
    // cannot spill into the transparent corners.
    painter.setClipPath(shape);
    if (p.tabAccentWidth > 0)
        painter.fillRect(QRectF(0, 0, width, p.tabAccentWidth), p.tabAccent);
    // One-pixel side borders, fading out towards the page so the tab opens into it.
    QLinearGradient side(0, 0, 0, height);
    // The gradient is measured from the top of the tab, not from below the accent. On a tab 40
    // high the border is solid down to y 28 and fades out from there to y 40.
    side.setColorAt(0, p.tabBorder);
    side.setColorAt(0.7, p.tabBorder);
    side.setColorAt(1, withAlpha(p.tabBorder, 0));
    // Starting below the accent with the full height, this reaches past the bottom by the accent's
    // width; the clip trims the excess.
    painter.fillRect(QRectF(0, p.tabAccentWidth, 1, height), side);
    painter.fillRect(QRectF(width - 1, p.tabAccentWidth, 1, height), side);
    painter.end();
    return image;
}

QImage SkinPainter::selectedTabLeft(const SkinPalette& p)
{
    // The width of 40 is just a sample to cut from: the left cap is columns 0 and 1, the body
    // column 20, the right cap columns 38 and 39. All three methods must use the same width to
    // match. The last argument is 1 because the tab starts one row below the top of the bar.
    return overBar(p, selectedTab(p, 40).copy(0, 0, 2, barHeight - 1), 1);
}

QImage SkinPainter::selectedTabBody(const SkinPalette& p)
{
    // Column 20 lies in the middle, clear of the corners and of the side borders, so repeating it
    // shows no pattern.
    return overBar(p, selectedTab(p, 40).copy(20, 0, 1, barHeight - 1), 1);
}

QImage SkinPainter::selectedTabRight(const SkinPalette& p)
{
    // Column 38 is the sample width of 40 less the two columns of the cap; a change to one number
    // needs the other to follow.
    return overBar(p, selectedTab(p, 40).copy(38, 0, 2, barHeight - 1), 1);
}

// Bar pieces are made opaque over the bar they are drawn on, so they look the
// same whether or not the painter that draws them keeps the alpha channel.
QImage SkinPainter::overBar(const SkinPalette& p, const QImage& piece, int top)
{
    // The pixels are undefined at first, and the bar copied below has to cover all of them. For
    // that, top plus the piece's height must not exceed barHeight. The tab pieces meet it with 1 +
    // (barHeight - 1), the divider with 0 + barHeight.
    QImage image(piece.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    const QImage bar = barBackground(p);
    // The bar picture is a single column, so it is laid down once for each column of the piece,
    // starting from the row at which the piece will sit.
    for (int x = 0; x < image.width(); ++x)
        painter.drawImage(x, 0, bar, 0, top, 1, image.height());
    // Drawn last, so that the piece's translucent pixels blend with the bar beneath them.
    painter.drawImage(0, 0, piece);
    painter.end();
    return image;
}

QImage SkinPainter::tabDivider(const SkinPalette& p)
{
    QImage image = transparentImage(2, barHeight);
    QPainter painter(&image);
    // Two equal colours mean one solid rule two pixels wide with hard ends and a larger inset.
    // Different colours give a dark and a light line side by side, both fading out at their ends.
    const bool solid = p.dividerDark == p.dividerLight;
    const int inset = solid ? 6 : 4;
    auto column = [&](int x, const QColor& c) {
        // The gradient spans just the rows that are painted. With a bar 40 high and an inset of 4
        // that is y 4 to 36, so a fading line has its full strength from about y 13.6 to 26.4.
        QLinearGradient g(0, inset, 0, barHeight - inset);
        if (solid) {
            g.setColorAt(0, c);
            g.setColorAt(1, c);
        } else {
            g.setColorAt(0, withAlpha(c, 0));
            g.setColorAt(0.3, c);
            g.setColorAt(0.7, c);
            g.setColorAt(1, withAlpha(c, 0));
        }
        painter.fillRect(QRectF(x, inset, 1, barHeight - 2 * inset), g);
    };
    column(0, p.dividerDark);
    column(1, p.dividerLight);
    painter.end();
    // The divider is as high as the bar, so it is matched from row 0, unlike the tab pieces.
    return overBar(p, image, 0);
}

QImage SkinPainter::iconBackground(const SkinPalette& p)
{
    QImage image = transparentImage(cellSize, cellSize);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal bw = p.highlightBorderWidth;
    // A pen is centred on its outline, so the rectangle shrinks by half the border on each side.
    // With a border of 2 it starts at (6, 3) and the stroke's outer edge falls on (5, 2).
    const QRectF rect = QRectF(5, 2, cellSize - 10, cellSize - 4).adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
    painter.setPen(QPen(p.highlightBorder, bw));
    painter.setBrush(p.highlightFill);
    painter.drawRoundedRect(rect, 14, 14);
    painter.end();
    return finished(image);
}

QImage SkinPainter::folderBar(const SkinPalette& p)
{
    // Only its height matters: the launcher stretches it to the page width.
    const int width = 1024;
    const int height = p.folderBarHeight;
    // Nothing here varies from left to right, which allows the stretching and also lets upButton
    // cut its backdrop from the first columns.
    QImage image = opaqueImage(width, height, p.folderBarBottom);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, width, height), vertical(0, height, p.folderBarTop, p.folderBarBottom));
    // The faint light row along the top goes only with a bottom line of exactly one pixel; bars
    // with a thicker line do without it.
    if (p.folderBarLineWidth == 1)
        painter.fillRect(QRect(0, 0, width, 1), QColor(255, 255, 255, 150));
    painter.fillRect(QRect(0, height - p.folderBarLineWidth, width, p.folderBarLineWidth), p.folderBarLine);
    painter.end();
    return image;
}

// Every measure is a fraction of the disc's width, so the disc should be square for the arrow to
// keep its proportions.
void SkinPainter::drawArrow(
    QPainter& painter, const QRectF& disc, const QColor& discColour, const QColor& ink)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(discColour);
    painter.drawEllipse(disc);
    const qreal s = disc.width();
    const QPointF c = disc.center();
    // An upward arrow: one level up in the folder tree.
    QPainterPath arrow;
    // On a disc 20 wide centred at (10, 10) the tip is at y 4, the head is 10.8 wide and ends at y
    // 9.6, and the shaft is 4 wide and reaches down to y 15.6.
    arrow.moveTo(c.x(), c.y() - s * 0.30);
    arrow.lineTo(c.x() + s * 0.27, c.y() - s * 0.02);
    arrow.lineTo(c.x() + s * 0.10, c.y() - s * 0.02);
    arrow.lineTo(c.x() + s * 0.10, c.y() + s * 0.28);
    arrow.lineTo(c.x() - s * 0.10, c.y() + s * 0.28);
    arrow.lineTo(c.x() - s * 0.10, c.y() - s * 0.02);
    arrow.lineTo(c.x() - s * 0.27, c.y() - s * 0.02);
    arrow.closeSubpath();
    painter.setBrush(ink);
    painter.drawPath(arrow);
    painter.restore();
}

// The launcher keeps the left 38 and the right 6 columns and repeats column
// 38 to fit the text, so the arrow stays inside the first 38 columns and the
// right corner radius stays within 6. A stretched button loses its alpha
// channel, so the corners are painted with the folder bar the button sits on
// (centred vertically), and the picture is opaque.
QImage SkinPainter::upButton(const SkinPalette& p, bool highlighted)
{
    const int w = p.buttonWidth;
    const int h = p.buttonHeight;
    QImage image(w, h, QImage::Format_RGB32);
    QPainter painter(&image);
    // Takes the strip of the folder bar that will lie behind the button. With a bar 40 high and a
    // button 28 high the strip starts at row 6, so the corners continue the bar's gradient.
    painter.drawImage(QRect(0, 0, w, h), folderBar(p), QRect(0, (p.folderBarHeight - h) / 2, w, h));
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal bw = p.buttonBorderWidth;
    const QRectF rect = QRectF(0, 0, w, h).adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
    // Half the height is the limit for very low buttons; otherwise 5.5 keeps the curve inside the
    // six right-hand columns that are not stretched.
    const qreal radius = std::min(5.5, h / 2.0);
    painter.setPen(QPen(highlighted ? p.buttonHiBorder : p.buttonBorder, bw));
    painter.setBrush(highlighted ? vertical(0, h, p.buttonHiTop, p.buttonHiBottom)
                                 : vertical(0, h, p.buttonTop, p.buttonBottom));
    painter.drawRoundedRect(rect, radius, radius);

    // Leaves the border and three more pixels free above and below the disc. A button 28 high with
    // a border of 1 gets a disc of 28 - 2 - 6 = 20.
    const qreal d = h - 2 * bw - 6;
    // Centred in the first 38 columns, moved right by half the border. For the disc of 20 that is
    // x 9.5 to 29.5. The disc stays inside those columns as long as its width plus the border is
    // no more than 38.
    const QRectF disc((38 - d) / 2 + bw / 2, (h - d) / 2, d, d);
    drawArrow(painter, disc, highlighted ? p.arrowHi : withAlpha(p.arrow, 225), Qt::white);
    painter.end();
    return image;
}

// The palette's mode picks the decoration, and a mode that matches none of the names gets the warm
// circles of the last branch. Centres follow both page dimensions, while the circles sized from
// the page take their radius from its height alone, so they stay round at any proportion.
QImage SkinPainter::page(const SkinPalette& p, int width, int height)
{
    QImage image = opaqueImage(width, height, p.pageBottom);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(0, 0, width, height), vertical(0, height, p.pageTop, p.pageBottom));
    painter.setPen(Qt::NoPen);

    if (p.mode == QLatin1String("business")) {
        // Quiet diagonal bands to the right.
        for (int i = 0; i < 3; ++i) {
            QPainterPath band;
            // On a page of 1024 by 768 the bands start at x 563, 696 and 829, are about 92 wide
            // and lean 346 to the left on the way down. Their alpha rises from 18 to 24 to 30.
            const qreal x = width * (0.55 + 0.13 * i);
            band.moveTo(x, 0);
            band.lineTo(x + width * 0.09, 0);
            band.lineTo(x + width * 0.09 - height * 0.45, height);
            band.lineTo(x - height * 0.45, height);
            band.closeSubpath();
            painter.fillPath(band, withAlpha(p.pageShape, 18 + 6 * i));
        }
        painter.fillRect(QRectF(0, 0, width, 2), withAlpha(p.pageShape, 40));
    } else if (p.mode == QLatin1String("student")) {
        // Squared paper with a margin line and a few bright dots.
        painter.setPen(QPen(withAlpha(p.pageShape, 30), 1));
        // The half pixel centres a one-pixel line on a pixel column: at 24.5 it fills column 24
        // exactly, where at 24 antialiasing would smear it over two columns.
        for (int x = 24; x < width; x += 24)
            painter.drawLine(QPointF(x + 0.5, 0), QPointF(x + 0.5, height));
        for (int y = 24; y < height; y += 24)
            painter.drawLine(QPointF(0, y + 0.5), QPointF(width, y + 0.5));
        painter.setPen(QPen(QColor(0xe0, 0x6a, 0x6a, 70), 2));
        painter.drawLine(QPointF(width - 60, 0), QPointF(width - 60, height));
        // Without this the dots below would be outlined with the pen of the margin line.
        painter.setPen(Qt::NoPen);
        // The x and y values are fractions of the page, but r is in pixels, so the dots move with
        // the page size without growing. On 1024 by 768 the first one is centred near (840, 123).
        const struct {
            qreal x, y, r;
            QColor c;
        } dots[] = {
            { 0.82, 0.16, 70, QColor(0xf2, 0xb7, 0x05, 45) },
            { 0.90, 0.30, 34, QColor(0x9c, 0xb0, 0x1c, 50) },
            { 0.74, 0.34, 18, QColor(0x2f, 0x9f, 0xd0, 45) },
            { 0.08, 0.62, 54, QColor(0x9c, 0xb0, 0x1c, 35) },
            { 0.18, 0.72, 22, QColor(0xf2, 0xb7, 0x05, 50) },
        };
        for (const auto& dot : dots) {
            painter.setBrush(dot.c);
            painter.drawEllipse(QPointF(width * dot.x, height * dot.y), dot.r, dot.r);
        }
    } else if (p.mode == QLatin1String("accessibility")) {
        // Plain white for the strongest contrast, one large calm shape.
        painter.setBrush(QColor(0xf0, 0xf5, 0xfc));
        painter.drawEllipse(QPointF(width * 0.92, height * 0.08), height * 0.38, height * 0.38);
    } else {
        // Soft warm circles, as if lit by an afternoon sun.
        QRadialGradient sun(width * 0.88, height * 0.05, height * 0.55);
        sun.setColorAt(0, withAlpha(p.pageShape, 60));
        sun.setColorAt(1, withAlpha(p.pageShape, 0));
        painter.fillRect(QRect(0, 0, width, height), sun);
        painter.setBrush(withAlpha(p.pageShape, 22));
        painter.drawEllipse(QPointF(width * 0.78, height * 0.30), height * 0.20, height * 0.20);
        painter.drawEllipse(QPointF(width * 0.06, height * 0.70), height * 0.26, height * 0.26);
        painter.setBrush(withAlpha(p.pageShape, 30));
        painter.drawEllipse(QPointF(width * 0.93, height * 0.52), height * 0.07, height * 0.07);
    }
    // Has to follow the decoration of every mode, because shapes that reach the bottom rows must
    // disappear under the flat colour as well.
    fadeToFlatBottom(painter, width, height, p.pageBottom, 150);
    painter.end();
    return image;
}

QImage SkinPainter::mainBackground(int width, int height)
{
    // Shared by every mode, so it keeps to calm neutral tones that carry the
    // grey item text and each mode's accent equally well.
    const QColor top(0xf7, 0xf6, 0xf3);
    const QColor bottom(0xe6, 0xe3, 0xde);
    QImage image = opaqueImage(width, height, bottom);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient ends in the same colour that is given to fadeToFlatBottom below; if the two
    // differed, a visible band would appear at the bottom.
    painter.fillRect(QRect(0, 0, width, height), vertical(0, height, top, bottom));
    QRadialGradient glow(width * 0.85, height * 0.1, height * 0.6);
    glow.setColorAt(0, QColor(255, 255, 255, 200));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(QRect(0, 0, width, height), glow);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xb8, 0xb0, 0xa4, 26));
    painter.drawEllipse(QPointF(width * 0.08, height * 0.72), height * 0.24, height * 0.24);
    painter.drawEllipse(QPointF(width * 0.80, height * 0.36), height * 0.15, height * 0.15);
    fadeToFlatBottom(painter, width, height, bottom, 150);
    painter.end();
    return image;
}

QImage SkinPainter::loginPage(int width, int height)
{
    // The launcher writes its greeting, the user's name and the password field
    // from (445, 215) rightwards and downwards in a dark colour, so that area is
    // a light, quiet card; the picture's life is on the left.
    QImage image = opaqueImage(width, height, QColor(0x2c, 0x4a, 0x6e));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, width, height);
    sky.setColorAt(0, QColor(0x1f, 0x3b, 0x5e));
    sky.setColorAt(0.55, QColor(0x3d, 0x6a, 0x96));
    sky.setColorAt(1, QColor(0xe0, 0x8a, 0x5a));
    painter.fillRect(QRect(0, 0, width, height), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 16));
    painter.drawEllipse(QPointF(width * 0.12, height * 0.86), height * 0.42, height * 0.42);
    painter.drawEllipse(QPointF(width * 0.95, height * 0.05), height * 0.30, height * 0.30);

    // The card, with a soft shadow.
    const qreal sx = width / 1024.0;
    const qreal sy = height / 768.0;
    // At 1024 by 768 the card covers x 405 to 845 and y 170 to 460, which puts the start of the
    // text 40 inside its left edge and 45 below its top.
    const QRectF card(405 * sx, 170 * sy, 440 * sx, 290 * sy);
    // Eight faint layers, from the largest to the smallest, add up to a soft edge. The offset of 6
    // moves the shadow down: the largest layer shows 2 above the card, 8 at each side and 14
    // below.
    for (int i = 8; i > 0; --i) {
        painter.setBrush(QColor(0, 0, 0, 6));
        painter.drawRoundedRect(card.adjusted(-i, -i + 6, i, i + 6), 18 + i, 18 + i);
    }
    // Light grey rather than white: the password field is a frameless white
    // box and must stand out from the card.
    painter.setBrush(vertical(card.top(), card.bottom(), QColor(0xf3, 0xf1, 0xed), QColor(0xe8, 0xe5, 0xdf)));
    painter.drawRoundedRect(card, 18, 18);
    painter.setBrush(QColor(0xe9, 0x79, 0x3f));
    // A short accent stroke above the greeting. At 1024 by 768 it starts at x 445, in line with
    // the text, and ends at y 197, clear of the text at 215.
    painter.drawRoundedRect(QRectF(card.left() + 40 * sx, card.top() + 22 * sy, 56 * sx, 5 * sy), 2.5, 2.5);

    // The emblem: a grid of launcher tiles in the four modes' colours.
    const QColor tiles[] = { QColor(0xe9, 0x79, 0x3f), QColor(0x56, 0x60, 0x6e), QColor(0x8f, 0x9b, 0x1a),
        QColor(0x0a, 0x32, 0x71), QColor(0xf2, 0xb3, 0x3d), QColor(0x2f, 0x86, 0xd6),
        QColor(0xd9, 0x4a, 0x6a), QColor(0x2c, 0xa5, 0x8d), QColor(0x7b, 0x5c, 0xc9) };
    // Tile and gap both scale with the width alone, which keeps the tiles square. At a width of
    // 1024 the grid is 3 * 50 + 2 * 14 = 178 wide and ends at x 306, well left of the card.
    const qreal tile = 50 * sx;
    const qreal gap = 14 * sx;
    const QPointF origin(128 * sx, 228 * sy);
    for (int i = 0; i < 9; ++i) {
        // The remainder gives the column and the quotient the row. Tile 5 is in column 2 of row 1,
        // at (256, 292) on a page of 1024 by 768. The count of 9 must match the colours listed
        // above.
        const QRectF r(origin.x() + (i % 3) * (tile + gap), origin.y() + (i / 3) * (tile + gap), tile, tile);
        painter.setBrush(QColor(0, 0, 0, 40));
        painter.drawRoundedRect(r.translated(0, 3), 12, 12);
        painter.setBrush(vertical(r.top(), r.bottom(), tiles[i].lighter(118), tiles[i]));
        painter.drawRoundedRect(r, 12, 12);
    }
    painter.end();
    return image;
}

QImage SkinPainter::helpPicture()
{
    QImage image = transparentImage(tabIconSize, tabIconSize);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // One pixel stays free all round, so the antialiased rim of the disc is not cut off at the
    // picture's edge.
    const QRectF r(1, 1, tabIconSize - 2, tabIconSize - 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(vertical(r.top(), r.bottom(), QColor(255, 255, 255), QColor(0xe4, 0xec, 0xf6)));
    painter.drawEllipse(r);
    // The glyph may have the whole disc as its area because the question mark fills only the
    // middle of it. Help does not use the tint, so an invalid colour is enough.
    drawGlyph(painter, Glyph::Help, r, QColor(0x2f, 0x6d, 0xb5), QColor());
    painter.end();
    return finished(image);
}

QImage SkinPainter::sessionPicture()
{
    QImage image = transparentImage(tabIconSize, tabIconSize);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r(1, 1, tabIconSize - 2, tabIconSize - 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(vertical(r.top(), r.bottom(), QColor(0xf4, 0x6a, 0x5e), QColor(0xc8, 0x3a, 0x30)));
    painter.drawEllipse(r);
    // Power, like Help, draws with the ink alone and needs no valid tint.
    drawGlyph(painter, Glyph::Power, r, Qt::white, QColor());
    painter.end();
    return finished(image);
}

QImage SkinPainter::favoritesEditorIcon()
{
    // As large as a cell's icon area, so that the cell shows it as it is;
    // drawn on a grid of 64.
    const int size = 72;
    QImage image = transparentImage(size, size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // One unit of the grid becomes 1.125 logical pixels, so the tile from 4 to 60 lands on 4.5 to
    // 67.5. This comes on top of the picture's density.
    painter.scale(size / 64.0, size / 64.0);
    drawTile(painter, QRectF(4, 4, 56, 56), QColor(0xf0, 0xa8, 0x18));
    drawGlyph(painter, Glyph::Star, QRectF(14, 12, 36, 36), Qt::white, QColor());
    // A small badge: add and remove.
    const QRectF badge(38, 38, 24, 24);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(QColor(0x2e, 0x9b, 0x5a));
    // Drawn after the star, so it covers the tile's lower right corner. The inset of 1 is half the
    // pen, which keeps the white rim within the badge's 24 units.
    painter.drawEllipse(badge.adjusted(1, 1, -1, -1));
    painter.setPen(roundPen(Qt::white, 3));
    painter.drawLine(QPointF(badge.center().x() - 5.5, badge.center().y()),
        QPointF(badge.center().x() + 5.5, badge.center().y()));
    painter.drawLine(QPointF(badge.center().x(), badge.center().y() - 5.5),
        QPointF(badge.center().x(), badge.center().y() + 5.5));
    painter.end();
    return finished(image);
}

QImage SkinPainter::tabIcon(const Icon& icon)
{
    QImage image = transparentImage(tabIconSize, tabIconSize);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r(1, 1, tabIconSize - 2, tabIconSize - 2);
    painter.setPen(QPen(QColor(255, 255, 255, 200), 1.2));
    painter.setBrush(vertical(r.top(), r.bottom(), icon.colour.lighter(125), icon.colour));
    // Inset by half of the 1.2 pen, so that the light rim ends exactly at the edge of r.
    painter.drawEllipse(r.adjusted(0.6, 0.6, -0.6, -0.6));
    // The icon's own colour goes along as the tint, so details inside a white glyph, such as the
    // lines on a sheet, match the disc behind it.
    drawGlyph(painter, icon.glyph, r.adjusted(3, 3, -3, -3), Qt::white, icon.colour);
    painter.end();
    return finished(image);
}

QImage SkinPainter::cellIcon(const Icon& icon)
{
    // A cell shows its picture at its own size, left-aligned and vertically
    // centred, and writes the name from y 90 down: a full-cell picture with
    // the symbol in its upper part keeps both tidy.
    QImage image = transparentImage(cellSize, cellSize);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The symbol ends at y 83, which leaves 7 rows before the name begins.
    const QRectF r(29, 11, 72, 72);
    // The folder is a complete picture with its own shadow, so it fills the area by itself and
    // gets no tile behind it.
    if (icon.glyph == Glyph::Folder) {
        drawFolder(painter, r);
    } else {
        drawTile(painter, r, icon.colour);
        // The margin of 14 leaves the glyph 44 by 44 on the tile, with room for glyphs that reach
        // slightly beyond their rectangle.
        drawGlyph(painter, icon.glyph, r.adjusted(14, 14, -14, -14), Qt::white, icon.colour);
    }
    painter.end();
    return finished(image);
}

QImage SkinPainter::selectedCellIcon(const SkinPalette& p, const Icon& icon)
{
    // iconBackground returns straight alpha for writing; painting goes on premultiplied, and
    // finished converts back at the end. Highlight and icon are both cellSize pictures of the same
    // density, so they line up at (0, 0).
    QImage image = iconBackground(p).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.drawImage(0, 0, cellIcon(icon));
    painter.end();
    return finished(image);
}

void SkinPainter::drawTile(QPainter& painter, const QRectF& rect, const QColor& colour)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    const qreal radius = rect.width() * 0.22;
    // Three faint layers make the shadow, the largest first. It reaches 2 beyond the sides and 4
    // below the tile for i = 3, but only 2 below it for i = 1, so it darkens towards the tile.
    for (int i = 3; i > 0; --i) {
        painter.setBrush(QColor(0, 0, 0, 14));
        painter.drawRoundedRect(rect.adjusted(-i + 1, i, i - 1, i + 1), radius, radius);
    }
    painter.setBrush(vertical(rect.top(), rect.bottom(), colour.lighter(122), colour.darker(108)));
    painter.drawRoundedRect(rect, radius, radius);
    // A gentle sheen on the upper half.
    QLinearGradient sheen(0, rect.top(), 0, rect.center().y());
    sheen.setColorAt(0, QColor(255, 255, 255, 60));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    painter.setBrush(sheen);
    // The radius is 2 smaller to run parallel to the tile's corner, which is inset by 2. The tile
    // must be wider than about 9 for that radius to stay positive.
    painter.drawRoundedRect(rect.adjusted(2, 2, -2, -rect.height() / 2), radius - 2, radius - 2);
    painter.restore();
}

void SkinPainter::drawFolder(QPainter& painter, const QRectF& r)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    const QColor back(0xe0, 0x9a, 0x22);
    const QColor front(0xf7, 0xc2, 0x4a);
    // The folder is wider than high and takes the height from 12 to 90 percent of the rectangle.
    // In the cell's area, from y 11 and 72 high, it spans y 19.6 to 75.8.
    const qreal x = r.left(), y = r.top() + r.height() * 0.12, w = r.width(), h = r.height() * 0.78;
    // Shadow.
    painter.setBrush(QColor(0, 0, 0, 30));
    // The parts are painted from back to front: shadow, back, paper, flap. The shadow is one pixel
    // narrower at each side and shows 3 pixels below the folder.
    painter.drawRoundedRect(QRectF(x + 1, y + h * 0.18 + 3, w - 2, h * 0.82), 7, 7);
    // Back with its tab.
    QPainterPath rear;
    rear.addRoundedRect(QRectF(x, y + h * 0.12, w, h * 0.88), 7, 7);
    rear.addRoundedRect(QRectF(x, y, w * 0.42, h * 0.3), 6, 6);
    painter.setBrush(back);
    painter.drawPath(rear.simplified());
    // A sheet of paper peeking out.
    painter.setBrush(QColor(0xff, 0xff, 0xff));
    // The sheet spans 20 to 70 percent of the folder's height, but the flap painted next starts at
    // 32 percent, so only a strip of 12 percent stays visible.
    painter.drawRoundedRect(QRectF(x + w * 0.1, y + h * 0.2, w * 0.8, h * 0.5), 3, 3);
    // Front flap.
    painter.setBrush(vertical(y + h * 0.3, y + h, front.lighter(106), front));
    // Ends at the same bottom edge as the back, as 0.32 + 0.68 and 0.12 + 0.88 both make the full
    // height.
    painter.drawRoundedRect(QRectF(x, y + h * 0.32, w, h * 0.68), 7, 7);
    painter.setBrush(QColor(255, 255, 255, 70));
    painter.drawRoundedRect(QRectF(x + 3, y + h * 0.32 + 2, w - 6, 3), 1.5, 1.5);
    painter.restore();
}

// Draws one symbol, scaled by the width of r, which should be square because the same measure
// serves both directions. The ink is the main colour; the tint colours details in some glyphs,
// which fall back to black or a grey when it is invalid. A few glyphs reach slightly outside r, so
// callers should leave a margin.
void SkinPainter::drawGlyph(
    QPainter& painter, Glyph glyph, const QRectF& r, const QColor& ink, const QColor& tint)
{
    painter.save();
    const qreal s = r.width();
    const QPointF c = r.center();
    // The common stroke width is 9 percent of the size, about 4 for a glyph of 44. The minimum
    // takes over below a size of about 15.6, where strokes would become too faint.
    const qreal line = std::max(1.4, s * 0.09);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::NoBrush);
    // Cases start with neither pen nor brush set and must leave with break, not return, so that
    // the restore after the switch is reached.
    switch (glyph) {
    case Glyph::Folder:
        drawFolder(painter, r);
        break;
    case Glyph::Terminal: {
        painter.setPen(roundPen(ink, line));
        painter.drawPolyline(QPolygonF({ QPointF(r.left() + s * 0.12, r.top() + s * 0.22),
            QPointF(r.left() + s * 0.42, r.top() + s * 0.47),
            QPointF(r.left() + s * 0.12, r.top() + s * 0.72) }));
        painter.setPen(roundPen(QColor(0x8e, 0xe0, 0x8a), line));
        // The cursor line has its own fixed green, whatever ink the caller gives.
        painter.drawLine(QPointF(r.left() + s * 0.52, r.top() + s * 0.78),
            QPointF(r.right() - s * 0.10, r.top() + s * 0.78));
        break;
    }
    case Glyph::Clock: {
        painter.setBrush(ink);
        painter.drawEllipse(r);
        painter.setPen(roundPen(tint.isValid() ? tint.darker(130) : Qt::black, line * 0.8));
        for (int i = 0; i < 12; i += 3) {
            // The angle counts clockwise from twelve, hence the sine for x and the negative cosine
            // for y. The loop visits 0, 3, 6 and 9; for 3 the angle is a quarter turn and the mark
            // is at the right.
            const qreal a = i * pi / 6;
            painter.drawLine(QPointF(c.x() + std::sin(a) * s * 0.36, c.y() - std::cos(a) * s * 0.36),
                QPointF(c.x() + std::sin(a) * s * 0.42, c.y() - std::cos(a) * s * 0.42));
        }
        painter.drawLine(c, QPointF(c.x(), c.y() - s * 0.30));
        painter.drawLine(c, QPointF(c.x() + s * 0.21, c.y() + s * 0.08));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xe2, 0x4a, 0x3a));
        // The red hub comes last to cover the point where the two hands meet.
        painter.drawEllipse(c, line * 0.7, line * 0.7);
        break;
    }
    case Glyph::Eyes: {
        const QColor pupil(0x1d, 0x2a, 0x33);
        for (int i = 0; i < 2; ++i) {
            // Each eye takes 0.48 of the width and the second starts at 0.52, which leaves a
            // narrow gap and ends exactly at the right edge.
            const QRectF eye(r.left() + i * s * 0.52, r.top() + s * 0.12, s * 0.48, s * 0.76);
            painter.setPen(Qt::NoPen);
            painter.setBrush(ink);
            painter.drawEllipse(eye);
            painter.setBrush(pupil);
            // Both pupils are shifted by the same amount, down and to the right, so the eyes look
            // in one direction.
            painter.drawEllipse(
                QPointF(eye.center().x() + s * 0.07, eye.center().y() + s * 0.08), s * 0.1, s * 0.12);
        }
        break;
    }
    case Glyph::Calculator: {
        painter.setBrush(ink);
        painter.drawRoundedRect(QRectF(r.left() + s * 0.12, r.top(), s * 0.76, s), s * 0.1, s * 0.1);
        const QColor key = tint.isValid() ? tint : QColor(Qt::darkGray);
        painter.setBrush(key.darker(140));
        painter.drawRoundedRect(QRectF(r.left() + s * 0.22, r.top() + s * 0.1, s * 0.56, s * 0.2), 2, 2);
        painter.setBrush(key);
        for (int i = 0; i < 9; ++i) {
            const qreal k = s * 0.14;
            // Three keys to a row, 0.21 apart. The last one ends at 0.22 + 0.42 + 0.14 = 0.78,
            // flush with the right edge of the display above, 0.22 + 0.56.
            painter.drawRoundedRect(QRectF(r.left() + s * 0.22 + (i % 3) * s * 0.21,
                                        r.top() + s * 0.40 + (i / 3) * s * 0.19, k, k * 0.85),
                1.5, 1.5);
        }
        break;
    }
    case Glyph::Logo: {
        // Flat caps end the strokes at the given points; round ones would add half the pen's width
        // at each end.
        painter.setPen(QPen(ink, s * 0.2, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(r.left() + s * 0.12, r.top() + s * 0.08),
            QPointF(r.right() - s * 0.12, r.bottom() - s * 0.08));
        painter.setPen(QPen(ink, s * 0.1, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(r.right() - s * 0.14, r.top() + s * 0.08),
            QPointF(r.left() + s * 0.14, r.bottom() - s * 0.08));
        break;
    }
    case Glyph::Magnifier: {
        painter.setPen(roundPen(ink, line));
        painter.drawEllipse(QPointF(r.left() + s * 0.42, r.top() + s * 0.42), s * 0.3, s * 0.3);
        painter.setPen(roundPen(ink, line * 1.6));
        // The handle starts at the lower right rim of the ring, and its thicker round cap closes
        // the joint.
        painter.drawLine(QPointF(r.left() + s * 0.66, r.top() + s * 0.66),
            QPointF(r.right() - s * 0.06, r.bottom() - s * 0.06));
        break;
    }
    case Glyph::Monitor: {
        painter.setBrush(ink);
        const qreal heights[] = { 0.35, 0.6, 0.45, 0.85 };
        for (int i = 0; i < 4; ++i) {
            const qreal bh = s * heights[i];
            // The bars stand on the bottom edge and grow upwards. They start at 0.04, 0.29, 0.54
            // and 0.79, and the last ends at 0.96, so both side margins are equal.
            painter.drawRoundedRect(
                QRectF(r.left() + s * (0.04 + i * 0.25), r.bottom() - bh, s * 0.17, bh), 2, 2);
        }
        break;
    }
    case Glyph::Editor: {
        painter.setBrush(ink);
        painter.drawRoundedRect(QRectF(r.left() + s * 0.08, r.top(), s * 0.66, s), 3, 3);
        painter.setPen(roundPen(tint.isValid() ? tint : QColor(Qt::gray), line * 0.6));
        // Four lines of writing at 0.20, 0.38, 0.56 and 0.74 of the height; the last one is
        // shorter, like the end of a paragraph.
        for (int i = 0; i < 4; ++i)
            painter.drawLine(QPointF(r.left() + s * 0.2, r.top() + s * (0.2 + i * 0.18)),
                QPointF(r.left() + s * (i == 3 ? 0.45 : 0.62), r.top() + s * (0.2 + i * 0.18)));
        // Pencil.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xf7, 0xc2, 0x4a));
        QPainterPath pencil;
        // The pencil leaves r by 0.06 of the size at the right and 0.04 at the bottom, about 2.6
        // and 1.8 pixels at a size of 44.
        pencil.moveTo(r.right() - s * 0.02, r.top() + s * 0.30);
        pencil.lineTo(r.right() + s * 0.06, r.top() + s * 0.38);
        pencil.lineTo(r.left() + s * 0.62, r.bottom() - s * 0.02);
        pencil.lineTo(r.left() + s * 0.52, r.bottom() + s * 0.04);
        pencil.lineTo(r.left() + s * 0.54, r.bottom() - s * 0.08);
        pencil.closeSubpath();
        painter.drawPath(pencil);
        break;
    }
    case Glyph::Globe: {
        painter.setPen(roundPen(ink, line * 0.8));
        // Moved in by half the stroke so that the circle's outer edge touches r without crossing
        // it.
        painter.drawEllipse(r.adjusted(line / 2, line / 2, -line / 2, -line / 2));
        painter.drawEllipse(QRectF(c.x() - s * 0.2, r.top() + line / 2, s * 0.4, s - line));
        painter.drawLine(QPointF(r.left() + line, c.y()), QPointF(r.right() - line, c.y()));
        painter.drawLine(QPointF(c.x(), r.top() + line), QPointF(c.x(), r.bottom() - line));
        break;
    }
    case Glyph::Star: {
        QPainterPath star;
        for (int i = 0; i < 10; ++i) {
            // Ten points, 36 degrees apart, start straight up and alternate between the outer
            // radius 0.52 and the inner 0.22. A star reaches less far down than up, so its centre
            // is lowered by 0.04: the tip is then 0.48 above the middle of r and the feet about
            // 0.46 below.
            const qreal a = -pi / 2 + i * pi / 5;
            const qreal rad = (i % 2 ? 0.22 : 0.52) * s;
            const QPointF pt(c.x() + std::cos(a) * rad, c.y() + s * 0.04 + std::sin(a) * rad);
            if (i == 0)
                star.moveTo(pt);
            else
                star.lineTo(pt);
        }
        star.closeSubpath();
        painter.setPen(QPen(ink, line * 0.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(ink);
        painter.drawPath(star);
        break;
    }
    case Glyph::Play: {
        QPainterPath play;
        play.moveTo(r.left() + s * 0.22, r.top() + s * 0.1);
        play.lineTo(r.right() - s * 0.08, c.y());
        play.lineTo(r.left() + s * 0.22, r.bottom() - s * 0.1);
        play.closeSubpath();
        // Stroking the triangle in the fill colour with round joins is what rounds its corners.
        painter.setPen(QPen(ink, line * 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(ink);
        painter.drawPath(play);
        break;
    }
    case Glyph::Tools: {
        // A wrench: a round head with an open jaw and a handle.
        painter.translate(c);
        painter.rotate(45);
        QPainterPath head;
        head.addEllipse(QPointF(0, -s * 0.28), s * 0.24, s * 0.24);
        QPainterPath jaw;
        jaw.addRect(QRectF(-s * 0.09, -s * 0.56, s * 0.18, s * 0.3));
        QPainterPath handle;
        handle.addRoundedRect(QRectF(-s * 0.1, -s * 0.2, s * 0.2, s * 0.72), s * 0.1, s * 0.1);
        painter.setBrush(ink);
        // The jaw rectangle starts above the top of the head, so subtracting it opens the rim
        // instead of punching a hole. It ends at -0.26, above the handle's start at -0.2, which
        // therefore stays whole.
        painter.drawPath(head.subtracted(jaw).united(handle));
        break;
    }
    case Glyph::Office: {
        QPainterPath sheet;
        const qreal fold = s * 0.28;
        sheet.moveTo(r.left() + s * 0.14, r.top());
        // The top right corner is cut off diagonally by the length of the fold, which makes the
        // shape read as a sheet of paper.
        sheet.lineTo(r.right() - s * 0.14 - fold, r.top());
        sheet.lineTo(r.right() - s * 0.14, r.top() + fold);
        sheet.lineTo(r.right() - s * 0.14, r.bottom());
        sheet.lineTo(r.left() + s * 0.14, r.bottom());
        sheet.closeSubpath();
        painter.setBrush(ink);
        painter.drawPath(sheet);
        painter.setPen(roundPen(tint.isValid() ? tint : QColor(Qt::gray), line * 0.6));
        for (int i = 0; i < 3; ++i)
            painter.drawLine(QPointF(r.left() + s * 0.28, r.top() + s * (0.45 + i * 0.16)),
                QPointF(r.right() - s * 0.28, r.top() + s * (0.45 + i * 0.16)));
        break;
    }
    case Glyph::Gear: {
        QPainterPath gear;
        gear.addEllipse(c, s * 0.32, s * 0.32);
        for (int i = 0; i < 8; ++i) {
            QTransform t;
            t.translate(c.x(), c.y());
            t.rotate(i * 45);
            QPainterPath tooth;
            // The tooth reaches inwards to 0.2 from the centre, well inside the body's radius of
            // 0.32, so joining them leaves no gap. It also stays clear of the hole, whose radius
            // is 0.13.
            tooth.addRoundedRect(QRectF(-s * 0.09, -s * 0.5, s * 0.18, s * 0.3), 1.5, 1.5);
            // The tooth is defined pointing up at the origin; the map turns it first and then
            // moves it to the centre of the glyph.
            gear = gear.united(t.map(tooth));
        }
        QPainterPath hole;
        hole.addEllipse(c, s * 0.13, s * 0.13);
        painter.setBrush(ink);
        painter.drawPath(gear.subtracted(hole));
        break;
    }
    case Glyph::Cards: {
        for (int i = 0; i < 2; ++i) {
            // Each card has its own save and restore, since otherwise the second would be turned
            // and moved on top of the first one's transformation.
            painter.save();
            painter.translate(c);
            painter.rotate(i == 0 ? -14 : 10);
            const QRectF card(-s * 0.28 + i * s * 0.1, -s * 0.42, s * 0.56, s * 0.8);
            painter.setPen(QPen(QColor(0, 0, 0, 50), 1));
            painter.setBrush(ink);
            painter.drawRoundedRect(card, 4, 4);
            // The second card lies over the first, so only this one carries the heart.
            if (i == 1) {
                QPainterPath heart;
                const QPointF h = card.center();
                const qreal k = s * 0.14;
                // The heart runs from its lower point up the left side to the notch and back down
                // the right side in a mirrored curve; k sets its size.
                heart.moveTo(h.x(), h.y() + k);
                heart.cubicTo(
                    h.x() - 2 * k, h.y() - 0.2 * k, h.x() - 0.7 * k, h.y() - 1.5 * k, h.x(), h.y() - 0.5 * k);
                heart.cubicTo(
                    h.x() + 0.7 * k, h.y() - 1.5 * k, h.x() + 2 * k, h.y() - 0.2 * k, h.x(), h.y() + k);
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor(0xd9, 0x3a, 0x4a));
                painter.drawPath(heart);
            }
            painter.restore();
        }
        break;
    }
    case Glyph::Help: {
        // The minimum of 2 keeps the question mark readable when the glyph is small; it applies
        // below a size of about 14.
        painter.setPen(roundPen(ink, std::max(2.0, s * 0.14)));
        QPainterPath q;
        q.moveTo(c.x() - s * 0.17, c.y() - s * 0.13);
        q.cubicTo(c.x() - s * 0.17, c.y() - s * 0.36, c.x() + s * 0.19, c.y() - s * 0.36, c.x() + s * 0.19,
            c.y() - s * 0.13);
        q.cubicTo(c.x() + s * 0.19, c.y() + s * 0.02, c.x(), c.y() + s * 0.01, c.x(), c.y() + s * 0.14);
        painter.drawPath(q);
        painter.setPen(Qt::NoPen);
        // The dot is filled with the pen switched off, as the thick pen of the hook would make it
        // larger.
        painter.setBrush(ink);
        painter.drawEllipse(QPointF(c.x(), c.y() + s * 0.31), s * 0.085, s * 0.085);
        break;
    }
    case Glyph::Power: {
        // An open ring with a bar through its gap.
        const qreal r = s * 0.3;
        painter.setPen(roundPen(ink, std::max(2.0, s * 0.12)));
        painter.setBrush(Qt::NoBrush);
        painter.drawArc(QRectF(c.x() - r, c.y() - r + s * 0.04, 2 * r, 2 * r), 125 * 16, -250 * 16);
        painter.drawLine(QPointF(c.x(), c.y() - s * 0.36), QPointF(c.x(), c.y() - s * 0.02));
        break;
    }
    }
    // Takes back the pen, the brush and any transformation set by a case, so the caller goes on
    // with its painter as it was.
    painter.restore();
}
