// SPDX-License-Identifier: GPL-2.0-or-later
#include "modecolors.h"

// Starts from the home colours and replaces only what a mode changes: business and student set
// another selected, accessibility also item, while tabText stays white in every mode.
ModeColors ModeColors::of(const QString& mode)
{
    ModeColors colors { QColor(255, 255, 255), QColor(122, 41, 6), QColor(77, 77, 77) };
    if (mode == QLatin1String("business")) {
        colors.selected = QColor(50, 50, 56);
    } else if (mode == QLatin1String("student")) {
        colors.selected = QColor(116, 110, 11);
    } else if (mode == QLatin1String("accessibility")) {
        colors.selected = QColor(10, 50, 113);
        colors.item = QColor(23, 77, 140);
    }
    return colors;
}
