// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

// The colours and proportions of one UI mode's skin. The text colours the
// launcher paints with are fixed per mode in the catalogue; every picture here
// is chosen so that those texts stay readable on it.
struct SkinPalette {
    QString mode;

    // Tab bar: white labels on the bar, the accent colour on the current tab.
    QColor barTop;
    QColor barBottom;
    QColor barHighlight; // top edge of the bar
    QColor barShadow; // bottom edge of the bar, hidden under the current tab
    int barShadowWidth = 1;
    QColor tabTop;
    QColor tabBottom;
    QColor tabBorder;
    QColor tabAccent; // a stripe along the top of the current tab
    int tabAccentWidth = 0;
    QColor dividerDark;
    QColor dividerLight;

    // The page behind the icon grid and the folder bar on it.
    QColor pageTop;
    QColor pageBottom; // also the flat colour the page continues in
    QColor pageShape; // decoration, drawn translucent
    QColor folderBarTop;
    QColor folderBarBottom;
    QColor folderBarLine;
    int folderBarHeight = 30;
    int folderBarLineWidth = 1;

    // The back button and the highlight behind a selected icon.
    int buttonHeight = 24;
    int buttonWidth = 150;
    int buttonBorderWidth = 1;
    QColor buttonTop;
    QColor buttonBottom;
    QColor buttonBorder;
    QColor buttonHiTop;
    QColor buttonHiBottom;
    QColor buttonHiBorder;
    QColor arrow; // the arrow on the normal button
    QColor arrowHi; // the arrow's disc on the highlighted button
    QColor highlightFill;
    QColor highlightBorder;
    int highlightBorderWidth = 1;

    // The text colour the launcher uses for highlighted items in this mode
    // (ModeColors); the generator only uses it to tint shapes, never to draw
    // text.
    QColor accent;

    static SkinPalette forMode(const QString& mode);
    static QStringList modes();
};
