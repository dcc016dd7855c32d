// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "desktopaction.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

struct ApplicationItem;

// What the launcher takes from one desktop entry file. Only the
// "[Desktop Entry]" group counts (and lines before any group header): the
// groups of desktop actions carry their own Name and Exec, which are other
// commands, not the program's.
struct DesktopEntry {
    // Display name for the language asked for: "Name[lang]", else
    // "GenericName[lang]", else the best "Name[...]" of the language's
    // fallbacks (de_DE@euro, de_DE, de@euro, de), else "Name".
    QString name;
    // Whether `name` came from a line in the language asked for (exact or a
    // fallback) rather than the plain "Name".
    bool nameLocalized = false;
    QString icon;
    // "Exec" as written, field codes kept.
    QString exec;
    QString startupWMClass;
    bool startupNotify = false;
    // "Terminal=true": the command runs inside the session's terminal
    // emulator (see terminalCommand).
    bool terminal = false;
    // In the order of the "Actions" key.
    QList<DesktopAction> actions;

    // Read for the layout generator and the checker only.
    QString type;
    QString tryExec;
    bool noDisplay = false;
    bool hidden = false;
    QStringList categories;
    QStringList onlyShowIn;
    QStringList notShowIn;
    // The texts a person may type to find the program (the search reads
    // them): each in the language asked for, with its fallbacks, and as
    // written without a language tag, which desktop entries keep in English.
    QString plainName;
    QString genericName;
    QString plainGenericName;
    QStringList keywords;
    QStringList plainKeywords;
    QString comment;
    QString plainComment;

    // Keys of other groups that this reader would take in its own group,
    // as "Group: Key", in file order.
    QStringList ignoredKeys;
};

// How large a desktop entry may be: real ones are a few kilobytes, those
// with many translations some tens.
inline constexpr qint64 maxDesktopEntrySize = 1024 * 1024;

// Reads one desktop entry: keys are recognised by prefix, the last occurrence
// of a key wins, values are taken literally (field codes stay for the
// launcher to expand). Nothing when the file is not a regular file of at most
// maxDesktopEntrySize bytes or cannot be read; `reason` then says why.
std::optional<DesktopEntry> parseDesktopEntry(
    const QString& path, const QString& lang, QString* reason = nullptr);

// The same as a record a cell can launch; nullptr when it cannot be read.
std::unique_ptr<ApplicationItem> readDesktopEntry(const QString& path, const QString& lang);

// The tags a localized key may carry for `lang`, most specific first, after
// the exact tag: for de_DE@euro they are de_DE, de@euro and de.
QStringList languageFallbacks(const QString& lang);

// The picture file for an icon name or path: the name itself, then the icon
// folders in their fixed order, each with and without ".png". Never fails: when
// nothing is readable the last candidate tried is returned.
QString findIconFile(const QString& name);
