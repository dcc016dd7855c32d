// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

// Tells when what the catalogue is made of changed on disk: the applications
// folders of the XDG data directories (with their subfolders, also those that
// appear later), the layout files, the favourites, the mode setting and the
// site configuration. The kernel reports the changes (inotify); nothing is
// polled. A burst of changes, such as a package manager installing a program,
// gives one changed() once the files have been quiet for a short while.
//
// A missing folder or file is waited for at its nearest existing parent, and
// every report arms the watches anew, so that a link that now points
// elsewhere and a file replaced by a rename are followed. A folder that cannot
// be watched is left to the periodic availability check.
class CatalogueWatcher : public QObject {
    Q_OBJECT

public:
    // Watches what catalogueFiles() names; quietMs is how long the files must
    // stay unchanged before changed() is sent.
    explicit CatalogueWatcher(QObject* parent = nullptr, int quietMs = defaultQuietMs);

    // The applications folders and the single files a catalogue is read from.
    static QStringList catalogueFolders();
    static QStringList catalogueFiles();

    // What is watched at the moment, for those that want to know.
    QStringList watchedPaths() const;

    static constexpr int defaultQuietMs = 400;

Q_SIGNALS:
    // The watched files changed; `paths` are the folders and files that did,
    // as far as they are known (a folder stands for its entries).
    void changed(const QStringList& paths);

private:
    void arm();
    void noted(const QString& path);
    void settled();
    // Size and times of a file, so that a report on a file's folder
    // counts only when the file itself changed.
    static QString signature(const QString& path);

    QFileSystemWatcher watcher;
    QTimer quiet;
    QStringList folders;
    QStringList files;
    // Each file's signature when last looked at.
    QHash<QString, QString> fileSignatures;
    // Each missing folder's or file's existence when last looked at.
    QSet<QString> present;
    QSet<QString> changedFolders;
};
