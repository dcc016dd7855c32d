// SPDX-License-Identifier: GPL-2.0-or-later
#include "skinpalette.h"

#include "modecolors.h"

// Fills in the colours and sizes that the skin pictures are drawn with, one full set per UI mode.
// The choice is a chain of exact comparisons on the mode word, and its last branch takes home
// together with any word not compared before. Sizes start from the defaults in the struct and a
// branch overrides only those it changes, while the accent is looked up after the chain, for
// whichever branch ran. The word list and the chain are kept in step by hand.
QStringList SkinPalette::modes()
{
    // Apart from "home", each word here must match a comparison in forMode letter for letter. A
    // word added only here would still get a palette, but the home one, with no error to show it.
    return { QStringLiteral("home"), QStringLiteral("business"), QStringLiteral("student"),
        QStringLiteral("accessibility") };
}

// Builds the palette by value on each call, so a caller may change its copy freely. The comparison
// is case-sensitive: "student" gets the lime set, "Student" falls through to the home colours.
SkinPalette SkinPalette::forMode(const QString& mode)
{
    SkinPalette p;
    // Keeps the word as given, even when the home colours are used for it, so this field doesn't
    // tell which branch ran.
    p.mode = mode;
    if (mode == QLatin1String("business")) {
        // Cool slate and quiet greys.
        p.barTop = QColor(0x56, 0x60, 0x6e);
        p.barBottom = QColor(0x2e, 0x35, 0x3f);
        p.barHighlight = QColor(0x76, 0x80, 0x8c);
        p.barShadow = QColor(0x1e, 0x23, 0x2a);
        p.tabTop = QColor(0xfb, 0xfc, 0xfd);
        p.tabBottom = QColor(0xf1, 0xf3, 0xf6);
        p.tabBorder = QColor(0x9a, 0xa3, 0xaf);
        p.tabAccent = QColor(0x3c, 0x6e, 0xa8);
        // The default width is 0, so a branch that left this out would have an accent colour but
        // no stripe width to go with it.
        p.tabAccentWidth = 2;
        p.dividerDark = QColor(0x22, 0x28, 0x30);
        p.dividerLight = QColor(0x6a, 0x74, 0x80);
        // Same value as tabBottom, as in the other three sets, so the current tab runs into the
        // page without a visible edge. Change the two together.
        p.pageTop = QColor(0xf1, 0xf3, 0xf6);
        p.pageBottom = QColor(0xdc, 0xe1, 0xe8);
        p.pageShape = QColor(0x8e, 0x9b, 0xad);
        p.folderBarTop = QColor(0xe8, 0xec, 0xf0);
        p.folderBarBottom = QColor(0xd6, 0xdc, 0xe3);
        p.folderBarLine = QColor(0xa9, 0xb2, 0xbe);
        p.buttonTop = QColor(0xff, 0xff, 0xff);
        p.buttonBottom = QColor(0xec, 0xef, 0xf3);
        p.buttonBorder = QColor(0xa3, 0xac, 0xb8);
        p.buttonHiTop = QColor(0xff, 0xff, 0xff);
        p.buttonHiBottom = QColor(0xd8, 0xe2, 0xee);
        p.buttonHiBorder = QColor(0x3c, 0x6e, 0xa8);
        p.arrow = QColor(0x56, 0x60, 0x6e);
        p.arrowHi = QColor(0x3c, 0x6e, 0xa8);
        // The fourth number is alpha: 170 of 255 is about two thirds opaque, so the page still
        // shows through the highlight.
        p.highlightFill = QColor(0xff, 0xff, 0xff, 170);
        p.highlightBorder = QColor(0x9a, 0xa9, 0xbc);
    } else if (mode == QLatin1String("student")) {
        // Fresh lime and lemon, squared paper.
        p.barTop = QColor(0x8f, 0x9b, 0x1a);
        p.barBottom = QColor(0x5c, 0x66, 0x08);
        p.barHighlight = QColor(0xb2, 0xbd, 0x45);
        p.barShadow = QColor(0x48, 0x50, 0x05);
        p.tabTop = QColor(0xff, 0xfe, 0xf2);
        p.tabBottom = QColor(0xfd, 0xfa, 0xdf);
        p.tabBorder = QColor(0xbc, 0xb2, 0x3c);
        p.tabAccent = QColor(0xf2, 0xb7, 0x05);
        p.tabAccentWidth = 3;
        p.dividerDark = QColor(0x4a, 0x52, 0x05);
        p.dividerLight = QColor(0xa8, 0xb4, 0x3a);
        p.pageTop = QColor(0xfd, 0xfa, 0xdf);
        p.pageBottom = QColor(0xf1, 0xea, 0xb4);
        p.pageShape = QColor(0x9c, 0xb0, 0x1c);
        // Pale enough for the olive folder path to keep its contrast.
        p.folderBarTop = QColor(0xff, 0xfb, 0xe0);
        p.folderBarBottom = QColor(0xf8, 0xef, 0xbc);
        p.folderBarLine = QColor(0xcf, 0xbd, 0x4c);
        p.buttonTop = QColor(0xff, 0xff, 0xf6);
        p.buttonBottom = QColor(0xfa, 0xf4, 0xd0);
        p.buttonBorder = QColor(0xc6, 0xb6, 0x44);
        p.buttonHiTop = QColor(0xff, 0xfd, 0xe6);
        p.buttonHiBottom = QColor(0xf8, 0xe2, 0x7c);
        p.buttonHiBorder = QColor(0x8f, 0x9b, 0x1a);
        p.arrow = QColor(0x7a, 0x85, 0x12);
        p.arrowHi = QColor(0x8f, 0x9b, 0x1a);
        // Alpha 200 of 255, about 78 percent, covers more of the page than the 170 used for
        // business and home.
        p.highlightFill = QColor(0xff, 0xfb, 0xd2, 200);
        p.highlightBorder = QColor(0xd4, 0xc4, 0x52);
    } else if (mode == QLatin1String("accessibility")) {
        // Strong contrast: near-black navy against white and a signal yellow,
        // thick borders, a taller folder bar and a larger back button.
        p.barTop = QColor(0x0b, 0x1a, 0x36);
        p.barBottom = QColor(0x0b, 0x1a, 0x36);
        // Top, bottom and highlight share one navy, which leaves the bar flat, with no shading to
        // weaken the contrast of the labels.
        p.barHighlight = QColor(0x0b, 0x1a, 0x36);
        p.barShadow = QColor(0xff, 0xd4, 0x00);
        p.barShadowWidth = 3;
        p.tabTop = QColor(0xff, 0xff, 0xff);
        p.tabBottom = QColor(0xff, 0xff, 0xff);
        p.tabBorder = QColor(0xff, 0xff, 0xff);
        p.tabAccent = QColor(0xff, 0xd4, 0x00);
        p.tabAccentWidth = 4;
        p.dividerDark = QColor(0xb8, 0xc6, 0xdc);
        // Equal to dividerDark, so the divider reads as one solid light line instead of the dark
        // and light pair of the other modes.
        p.dividerLight = QColor(0xb8, 0xc6, 0xdc);
        p.pageTop = QColor(0xff, 0xff, 0xff);
        p.pageBottom = QColor(0xff, 0xff, 0xff);
        p.pageShape = QColor(0x0a, 0x32, 0x71);
        p.folderBarTop = QColor(0xff, 0xe8, 0x6b);
        p.folderBarBottom = QColor(0xff, 0xe8, 0x6b);
        p.folderBarLine = QColor(0x0a, 0x32, 0x71);
        // Bar and button both grow by 10 over their defaults, 30 to 40 and 24 to 34, so the bar
        // stays 6 higher than the button. Raising buttonHeight alone would use up that margin.
        p.folderBarHeight = 40;
        p.folderBarLineWidth = 3;
        p.buttonHeight = 34;
        p.buttonWidth = 170;
        p.buttonBorderWidth = 3;
        p.buttonTop = QColor(0xff, 0xff, 0xff);
        p.buttonBottom = QColor(0xff, 0xff, 0xff);
        p.buttonBorder = QColor(0x0a, 0x32, 0x71);
        p.buttonHiTop = QColor(0xff, 0xd4, 0x00);
        p.buttonHiBottom = QColor(0xff, 0xd4, 0x00);
        p.buttonHiBorder = QColor(0x0a, 0x32, 0x71);
        p.arrow = QColor(0x0a, 0x32, 0x71);
        p.arrowHi = QColor(0x0a, 0x32, 0x71);
        // No alpha is given, so this fill is opaque and the contrast on it doesn't depend on the
        // page below.
        p.highlightFill = QColor(0xff, 0xf0, 0x96);
        p.highlightBorder = QColor(0x0a, 0x32, 0x71);
        p.highlightBorderWidth = 4;
    } else {
        // "home" and every other word: warm terracotta and cream.
        p.barTop = QColor(0xe9, 0x79, 0x3f);
        p.barBottom = QColor(0xbf, 0x4d, 0x1c);
        p.barHighlight = QColor(0xf5, 0xa2, 0x73);
        p.barShadow = QColor(0x95, 0x38, 0x10);
        p.tabTop = QColor(0xff, 0xfc, 0xf7);
        p.tabBottom = QColor(0xff, 0xf4, 0xe8);
        p.tabBorder = QColor(0xd9, 0x8a, 0x5c);
        p.tabAccent = QColor(0xf0, 0x8c, 0x4e);
        p.tabAccentWidth = 2;
        p.dividerDark = QColor(0x9e, 0x3d, 0x13);
        p.dividerLight = QColor(0xf2, 0x96, 0x62);
        p.pageTop = QColor(0xff, 0xf4, 0xe8);
        p.pageBottom = QColor(0xfb, 0xdf, 0xc4);
        p.pageShape = QColor(0xf2, 0x8f, 0x55);
        p.folderBarTop = QColor(0xff, 0xe6, 0xcc);
        p.folderBarBottom = QColor(0xf9, 0xd0, 0xa8);
        p.folderBarLine = QColor(0xdf, 0x9c, 0x6c);
        p.buttonTop = QColor(0xff, 0xff, 0xff);
        p.buttonBottom = QColor(0xfd, 0xf0, 0xe2);
        p.buttonBorder = QColor(0xdf, 0x9c, 0x6c);
        p.buttonHiTop = QColor(0xff, 0xfa, 0xf2);
        p.buttonHiBottom = QColor(0xff, 0xd6, 0xae);
        p.buttonHiBorder = QColor(0xc8, 0x55, 0x22);
        p.arrow = QColor(0xd0, 0x5e, 0x2a);
        p.arrowHi = QColor(0xd0, 0x5e, 0x2a);
        p.highlightFill = QColor(0xff, 0xff, 0xff, 170);
        p.highlightBorder = QColor(0xec, 0xb0, 0x86);
    }
    // Taken from ModeColors instead of being written in each branch, so shapes tinted with it
    // follow the launcher's own text colour when that changes. It is looked up by the word passed
    // in, not by the branch taken.
    p.accent = ModeColors::of(mode).selected;
    return p;
}
