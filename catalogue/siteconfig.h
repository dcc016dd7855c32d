// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// What a site's administrator decided for the people of a group: which layout
// they get and which parts of the desktop are offered to them. The file is
// root's and read from one fixed path only, never from a place the user's
// environment or home folder names, so a user cannot lift a lock by editing
// their own files or by setting variables.
//
//     # /etc/velk/site.conf
//     [everyone]
//     search = off
//
//     [group teachers]
//     search = on
//
//     [group pupils]
//     layout = /etc/velk/layouts/pupils.rc
//     user-layout = off
//     favorites = off
//
// Each setting a user gets comes from the first "[group NAME]" section, in the
// file's order, of a group the user belongs to (primary or supplementary) that
// sets it; without one from "[everyone]"; without that the default, which
// offers everything. The same rule picks the layout, so a pupil who is also in
// "teachers" gets what the file lists first.
struct SiteConfig {
    // Empty: the usual system layout.
    QString layout;
    bool userLayout = true; // a personal ~/.VelkLauncher/simpleui.rc replaces the layout
    bool favorites = true; // the favourites may be changed (editor, menu, reorder)
    bool fullDesktop = true; // the login page offers the full desktop
    bool help = true;
    bool search = true;
    bool lock = true;
    bool logout = true;
    bool restart = true;
    bool shutdown = true;
    // A desktop entry's file name: the session runs only that program.
    QString kiosk;

    // Where each decision came from, for velk-layout: "site.conf:7 [group pupils]".
    struct Origin {
        QString key;
        QString value;
        QString where;
    };
    std::vector<Origin> origins;
    // What the reader skipped, with file and line.
    QStringList problems;

    // The settings of `user` (looked up in the system's user and group
    // databases) from the file at `path`. A missing file gives the defaults
    // silently; an unreadable one the defaults and a problem.
    static SiteConfig read(const QString& path, const QString& user);
    // The same for a known list of group names, for tests and previews.
    static SiteConfig readForGroups(const QString& path, const QStringList& groups);
    // The fixed file, for the user this process runs as (by its real user id,
    // not by $USER).
    static SiteConfig forThisUser();

    // The groups of `user`, primary first; empty for an unknown user.
    static QStringList groupsOf(const QString& user);
    // The name of the user this process runs as.
    static QString thisUser();
};
