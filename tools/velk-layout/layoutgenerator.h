// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// Writes a complete layout from the desktop entries installed on the machine:
// a Favorites tab first (the usual web browser, file manager and text editor,
// then the favourites editor's cell), then one tab per main category that has
// entries (in a fixed order), entries sorted by their name in the layout's
// language, and the skin of whatever mode the launcher runs in (bare picture
// names). What a user of this desktop is not meant to see is left out:
// entries that are not applications, NoDisplay and Hidden ones, those
// OnlyShowIn or NotShowIn keep from this desktop, those whose TryExec program
// is missing, those the launcher could show only without a name or a
// command, and, unless all are asked for, settings dialogs and the parts of
// this session or another desktop's shell. A program whose icon is nowhere
// is kept: the launcher draws it with the generic application icon. Left
// out too: those whose file name a layout cannot hold exactly, and those that
// would take the file beyond what the launcher reads. The same folder gives
// the same file every time.
class LayoutGenerator {
public:
    struct Entry {
        QString shortcut; // the desktop entry, relative to the applications folder
        QString plainName;
        QString name; // in the layout's language
        QString tab;
        QStringList categories;
    };
    struct LeftOut {
        QString shortcut;
        // Why, the same words for every entry left out for the same reason.
        QString reason;
        // What about this entry, such as the desktops it is shown in; may be empty.
        QString detail;
    };

    // `applicationsDir` ends with "/"; `desktopNames` are the names this
    // desktop answers to in OnlyShowIn and NotShowIn. With `all`, settings
    // dialogs and shell parts are kept too.
    LayoutGenerator(const QString& applicationsDir, const QString& lang, const QStringList& desktopNames,
        bool all = false);

    // Reads every desktop entry below the applications folder.
    void collect();

    const std::vector<Entry>& entries() const { return chosenEntries; }
    const std::vector<LeftOut>& leftOut() const { return leftOutEntries; }
    // What the Favorites tab gets, in order: copies of entries of other tabs,
    // and the favourites editor last.
    const std::vector<Entry>& favorites() const { return favoriteEntries; }

    // The layout file's text.
    QByteArray layout() const;

private:
    bool keep(const QString& shortcut, LeftOut* left, Entry* entry) const;
    void keepWithinReaderBounds();
    void chooseFavorites();

    QString applicationsFolder;
    QString language;
    QStringList currentDesktops;
    bool includeAll = false;
    std::vector<Entry> chosenEntries;
    std::vector<LeftOut> leftOutEntries;
    std::vector<Entry> favoriteEntries;
};
