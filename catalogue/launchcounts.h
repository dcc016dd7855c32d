// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QHash>
#include <QString>

#include <utility>

// How often the user started each program, so that the search can put what
// they use most first among equal matches. Kept per user in
// "$HOME/.VelkLauncher/launchcounts", keyed by an entry's identity pair
// (shortcut, extra arguments). The file is written whole through a temporary
// file on every launch, so a crash never leaves half of it, and it stays
// small: at most maxEntries programs, none above maxCount.
//
// The marker file "$HOME/.VelkLauncher/noLaunchCounts" switches counting
// off: nothing is read or stored then, and a file kept from before goes.
class LaunchCounts {
public:
    static constexpr int maxEntries = 1000;
    static constexpr int maxCount = 1 << 20;
    // Far above what maxEntries lines need; a larger file is not read.
    static constexpr qint64 maxFileSize = 1024 * 1024;

    static QString filePath();
    static QString offSwitchPath();
    static bool isCountingOn();

    // Reads the file; afterwards empty when counting is off or the file is
    // missing, too large or not ours. Lines that cannot be read are skipped.
    void load();

    bool isEmpty() const { return counts.isEmpty(); }
    int count(const QString& shortcut, const QString& extraArgs) const;

    // Counts one launch and writes the file. False when nothing was stored:
    // counting is off, the entry has no identity, or the file could not be
    // written (the old one then stays as it was).
    bool record(const QString& shortcut, const QString& extraArgs);

private:
    using Identity = std::pair<QString, QString>;
    struct Count {
        int launches = 0;
        // Larger is more recent; among equal counts the oldest goes first
        // when the file is full.
        qint64 lastUse = 0;
    };
    bool write() const;

    QHash<Identity, Count> counts;
    qint64 uses = 0;
};
