// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <chrono>
#include <sys/stat.h>

struct CategoryContents;
struct CategoryItem;

// Tells, with the same answers as isAvailable(), which entries of a level
// can be shown, for levels of thousands of entries: every folder the entries
// point into is read once and then looked up in memory, and read again only
// when the folder itself has changed. A tab change thus costs one check of
// the applications folder, not one file-system lookup per entry.
//
// Answers hold for one round; begin() starts the next one, in which each
// folder is checked again before it is trusted.
class EntryAvailability {
public:
    // Folder times are coarse: a change in the same tick as the reading
    // would leave them as they were. A folder changed within `settleTime`
    // of its reading is read again next round rather than trusted; the
    // default is longer than the coarsest tick of the usual file systems.
    explicit EntryAvailability(std::chrono::milliseconds settleTime = std::chrono::seconds(1))
        : settleTime(settleTime)
    {
    }

    void begin();
    // begin(), and every folder read before checked again at once, so that
    // version() tells whether any answer may differ from the last round's.
    void refresh();
    // Changes whenever a folder is read again or an answer came from a
    // lookup of its own (a symbolic link, a folder that cannot be listed).
    // A walk over the catalogue made when version() was V gives the same
    // answers while, after refresh(), version() is still V.
    quint64 version() const { return changes; }
    bool isAvailable(const CategoryItem& item);
    int countAvailable(const CategoryContents& contents);
    // Whether the file-system object at `path` exists, as QFileInfo::exists.
    bool exists(const QString& path);

private:
    struct Listing {
        bool checked = false; // in this round
        bool read = false; // at least once
        bool missing = false; // no such folder (answers: nothing is in it)
        bool usable = false; // names can be trusted
        struct stat folder { };
        QSet<QString> names; // entries that are not symbolic links
        QSet<QString> links; // looked up one by one: they may dangle
    };
    Listing& listing(const QString& folder);
    static bool isPlainName(const QString& name);
    // `name` in `folder`, whose path is `path` (made when needed if null).
    bool existsIn(const QString& folder, const QString& name, const QString& path);
    bool readListing(const QString& folder, Listing& listing) const;

    std::chrono::milliseconds settleTime;
    QHash<QString, Listing> folders;
    quint64 changes = 0;
};
