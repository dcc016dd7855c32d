// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

// The generated catalogue one benchmark size runs on: `entries` desktop
// entries, each with its own icon and selected icon, and a layout that puts
// the first half into the tab "Work" and the rest into "Play", so every tab
// change lands on a tab of half the catalogue.
//
// Under `root`: icons/ (shared by every size), and per size N the folder N/
// with applications/ (to be mounted over the system's folder), home/ with the
// layout as the per-user file, and the peers' own configuration.
class BenchCatalogue {
public:
    BenchCatalogue(const QString& root, int entries);

    // Writes whatever is missing; false with a message on standard error
    // when a file cannot be written.
    bool generate() const;

    int entries() const { return count; }
    QString applicationsDir() const;
    QString home() const;
    static QString desktopFileName(int index);

private:
    bool writeIcons() const;
    bool writeEntries() const;
    bool writeLayout() const;
    QString iconPath(int index, bool selected) const;

    QString root;
    int count;
};
