// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

// One of the program's own further commands ("New Window"), as a desktop
// entry lists it in "Actions" and describes it in a "[Desktop Action id]"
// group. Only actions that are listed, described and have a command count.
struct DesktopAction {
    QString id;
    // "Name" in the language asked for, by the same rule as the entry's name.
    QString name;
    QString icon;
    // As written, field codes kept; a terminal program's actions run in the
    // terminal too.
    QString exec;

    bool operator==(const DesktopAction& other) const
    {
        return id == other.id && name == other.name && icon == other.icon && exec == other.exec;
    }
};
