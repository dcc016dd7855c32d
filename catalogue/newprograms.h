// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Which installed programs the user has not met yet: a program whose desktop
// entry appeared since the launcher last looked counts as new until the user
// starts it or `newForSeconds` have passed. What has been seen is kept per
// user in "$HOME/.VelkLauncher/newprograms", keyed by desktop-entry name, and
// written whole through a temporary file, so a crash never leaves half of it.
//
// Without a readable file (the first run, or a damaged or oversized one)
// everything installed counts as seen: only what arrives later is new.
class NewPrograms {
public:
    static constexpr qint64 newForSeconds = 3 * 24 * 60 * 60;
    static constexpr int maxEntries = 20000;
    // Longer desktop-entry names are not kept (and so never shown as new).
    static constexpr int maxNameLength = 255;
    // Far above what maxEntries lines need; a larger file is not read.
    static constexpr qint64 maxFileSize = 8 * 1024 * 1024;

    static QString filePath();

    // Reads the file; afterwards nothing is known when it is missing, too
    // large or not ours, and the next update() takes all it is given as seen.
    void load();

    // What is installed at `now` (seconds since the epoch): names not known
    // before are new from now on, known names that are gone are forgotten.
    // Writes the file when that changed anything. False when it could not be
    // written.
    bool update(const QStringList& installed, qint64 now);

    bool isNew(const QString& name, qint64 now) const;

    // The user started the program: it is no longer new. False when nothing
    // was stored (it was not new, or the file could not be written).
    bool started(const QString& name);

    // Writes what is known now, changed or not; false when it could not be
    // written. (A copy brought up to date on another thread writes by itself.)
    bool write() const;

private:
    struct Program {
        qint64 since = 0;
        bool fresh = false; // new, not yet started
    };

    QHash<QString, Program> programs;
    // Nothing read: the next update is a first look.
    bool known = false;
    // The file was full: a name missing from it may have been left out
    // rather than never seen, so it is not taken as new.
    bool full = false;
};
