// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "skinpalette.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <functional>
#include <vector>

class QPainter;
class QRectF;

// Draws every picture of the launcher's skins from code. Pictures that name a
// mode are drawn from that mode's palette; the rest (page, login page, icons)
// are shared by all modes.
class SkinPainter {
public:
    // The symbols the icons are drawn with.
    enum class Glyph {
        Folder,
        Terminal,
        Clock,
        Eyes,
        Calculator,
        Logo,
        Magnifier,
        Monitor,
        Editor,
        Globe,
        Star,
        Play,
        Tools,
        Office,
        Gear,
        Cards,
        Help,
        Power
    };

    struct Icon {
        QString name; // file name without ".png"
        Glyph glyph;
        QColor colour;
    };

    // Tab bar, 32 pixels high: one column of bar, the current tab's caps and
    // body, the divider.
    static constexpr int barHeight = 32;
    static constexpr int cellSize = 130;
    static constexpr int tabIconSize = 22;

    static QImage barBackground(const SkinPalette& p);
    static QImage selectedTabLeft(const SkinPalette& p);
    static QImage selectedTabBody(const SkinPalette& p);
    static QImage selectedTabRight(const SkinPalette& p);
    static QImage tabDivider(const SkinPalette& p);
    static QImage iconBackground(const SkinPalette& p);
    static QImage folderBar(const SkinPalette& p);
    static QImage upButton(const SkinPalette& p, bool highlighted);
    static QImage page(const SkinPalette& p, int width, int height);

    // Shared pictures.
    static QImage mainBackground(int width, int height);
    static QImage loginPage(int width, int height);
    static QImage helpPicture();
    // The session control's symbol, shared by every mode like the help picture.
    static QImage sessionPicture();
    static QImage favoritesEditorIcon();
    static QImage tabIcon(const Icon& icon);
    static QImage cellIcon(const Icon& icon);
    static QImage selectedCellIcon(const SkinPalette& p, const Icon& icon);

    // What `draw` makes, drawn with `pixelsPerPoint` times the pixels in each
    // direction: the picture for dense screens. Only the icons and the help
    // picture are made this way.
    static QImage atDensity(int pixelsPerPoint, const std::function<QImage()>& draw);

    static const std::vector<Icon>& tabIcons();
    static const std::vector<Icon>& cellIcons();

private:
    static QImage selectedTab(const SkinPalette& p, int width);
    static QImage overBar(const SkinPalette& p, const QImage& piece, int top);
    static void drawTile(QPainter& painter, const QRectF& rect, const QColor& colour);
    static void drawFolder(QPainter& painter, const QRectF& rect);
    static void drawGlyph(
        QPainter& painter, Glyph glyph, const QRectF& rect, const QColor& ink, const QColor& tint);
    static void drawArrow(QPainter& painter, const QRectF& disc, const QColor& discColour, const QColor& ink);
};
