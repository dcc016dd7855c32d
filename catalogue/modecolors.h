// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QColor>
#include <QString>

// The text colours of a UI mode, which the launcher paints its labels with
// and the skin generator keeps readable on every picture it draws for the
// mode. The one table of them.
struct ModeColors {
    QColor tabText; // labels on the tab bar
    QColor selected; // the current tab's label, a highlighted cell's name, the folder path
    QColor item; // a cell's name

    // "home" and every word that is no other mode: the home colours.
    static ModeColors of(const QString& mode);
};
