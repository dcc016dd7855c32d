// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "desktopaction.h"

#include <QList>
#include <QMetaType>
#include <QString>

// What one cell of the icon grid launches. The cell owns it; the launcher
// shell only borrows it for the duration of one launch.
struct ApplicationItem {
    QString icon;
    QString selectedIcon;
    QString exec;
    QString startupWMClass;
    QString name;
    QString desc;
    // The desktop entry's comment in the session's language (else its plain
    // one): what assistive technology says of a cell the layout gives no
    // description.
    QString comment;
    bool isFolder = false;
    QString folderId;
    bool startupNotify = false;
    // The desktop entry's own further commands, for the cell's menu.
    QList<DesktopAction> actions;
    // The expanded command runs inside the session's terminal emulator.
    bool terminal = false;
    // `icon` is the desktop entry's (a name or a path) rather than one of the
    // layout's pictures, which fill the whole cell: the cell fits it into
    // its icon area.
    bool iconFromDesktopEntry = false;
};

// Travels in queued connections and QSignalSpy recordings of launch().
Q_DECLARE_METATYPE(ApplicationItem*)
