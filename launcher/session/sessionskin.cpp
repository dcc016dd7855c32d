// SPDX-License-Identifier: GPL-2.0-or-later
#include "sessionskin.h"

#include "picturefile.h"
#include "simplesettings.h"

#include <QApplication>
#include <QImage>

namespace {

// The skin's bar pictures are one column of a vertical gradient: the middle
// stands for the whole.
QColor middleColour(const QString& path, const QColor& fallback)
{
    // An empty path skips the read and leaves a null image, so an unset picture and an unreadable
    // one both end in the fallback.
    const QImage picture = path.isEmpty() ? QImage() : PictureFile::read(path);
    if (picture.isNull())
        return fallback;
    // Halving rounds down and stays inside the picture: one of 1 x 40 pixels is sampled at (0,
    // 20).
    return picture.pixelColor(picture.width() / 2, picture.height() / 2);
}

} // namespace

QPalette sessionPalette(const SimpleSettings* settings)
{
    QPalette palette = QApplication::palette();
    if (!settings)
        return palette;
    // Each colour falls back on its own, so a skin lacking one picture still supplies the rest.
    const QColor bar = middleColour(settings->barBackground, palette.color(QPalette::Window));
    const QColor current = middleColour(settings->selTabBackground, palette.color(QPalette::Highlight));
    const QColor text
        = settings->tabTextColor.isValid() ? settings->tabTextColor : palette.color(QPalette::WindowText);
    const QColor currentText = settings->selTabTextColor.isValid() ? settings->selTabTextColor
                                                                   : palette.color(QPalette::HighlightedText);
    // The Disabled group is left out and keeps the application's colours.
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        palette.setColor(group, QPalette::Window, bar);
        palette.setColor(group, QPalette::Base, bar);
        // Raises the brightness by 15 percent, from 100 to 115 for example, to set buttons off
        // from the bar; pure black stays black.
        palette.setColor(group, QPalette::Button, bar.lighter(115));
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::Highlight, current);
        palette.setColor(group, QPalette::HighlightedText, currentText);
    }
    return palette;
}
