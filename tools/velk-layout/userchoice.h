// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// What the launcher would give one user of this machine: the layout file the
// site configuration and the user's own files choose, and why, so an
// administrator can check every group's setup before a pupil logs in.
struct UserChoice {
    bool known = false; // the user exists in the system's user database
    QString layout;
    // "user anna (groups anna, pupils)", "layout ... (why)", one line per lock, the kiosk.
    QStringList facts;
    // Lines of the site configuration that were skipped.
    QStringList problems;
};

UserChoice chooseForUser(const QString& user);
