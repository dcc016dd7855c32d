// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// Writes a complete layout from the desktop entries installed on the machine:
// one tab per main category that has entries (in a fixed order, Favorites
// first), entries sorted by their name in the layout's language, and the
// skin of whatever mode the launcher runs in (bare picture names). What a
// user of this desktop is not meant to see is left out: entries that are not
// applications, NoDisplay and Hidden ones, those OnlyShowIn or NotShowIn
// keep from this desktop, those whose TryExec program is missing, those
// the launcher could show only without a name or without a picture, those
// whose file name a layout cannot hold exactly, and those that would take
// the file beyond what the launcher reads. The same folder gives the same
// file every time.
class LayoutGenerator {
public:
    struct Entry {
        QString shortcut; // the desktop entry, relative to the applications folder
        QString plainName;
        QString name; // in the layout's language
        QString tab;
    };
    struct LeftOut {
        QString shortcut;
        QString reason;
    };

    // `applicationsDir` ends with "/"; `desktopNames` are the names this
    // desktop answers to in OnlyShowIn and NotShowIn.
    LayoutGenerator(const QString& applicationsDir, const QString& lang, const QStringList& desktopNames);

    // Reads every desktop entry below the applications folder.
    void collect();

    const std::vector<Entry>& entries() const { return m_entries; }
    const std::vector<LeftOut>& leftOut() const { return m_leftOut; }

    // The layout file's text.
    QByteArray layout() const;

private:
    bool keep(const QString& shortcut, QString* reason, Entry* entry) const;
    void keepWithinReaderBounds();

    QString m_applicationsDir;
    QString m_lang;
    QStringList m_desktopNames;
    std::vector<Entry> m_entries;
    std::vector<LeftOut> m_leftOut;
};
