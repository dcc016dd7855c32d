// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "desktopentry.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Which installed desktop entries a person of this desktop is meant to see
// as programs, the same for velk-layout generate and for tabs that fill
// themselves with the programs of their categories. Left out: what is not
// an application, NoDisplay and Hidden entries, those OnlyShowIn or NotShowIn
// keep from this desktop, those whose TryExec program is missing, those that
// have no name or no command, names beyond what the launcher reads and,
// unless all are asked for, settings dialogs and the parts of this session or
// another desktop's shell. A missing icon never leaves a program out.
namespace ProgramSelection {

// The name this desktop answers to in OnlyShowIn, NotShowIn and XDG_CURRENT_DESKTOP.
inline constexpr char desktopName[] = "Velk";

struct Verdict {
    // The entry as read for the language asked for, when it is kept.
    std::optional<DesktopEntry> entry;
    // Why not; the same words for every entry left out for the same reason.
    QString reason;
    // What about this entry, such as the desktops it is shown in; may be empty.
    QString detail;
};

// The desktop entry at `path`, which a layout names as `shortcut`.
// `desktopNames` are the names this desktop answers to in OnlyShowIn and
// NotShowIn. `keepEditor`: the favourites editor is a settings dialog by its
// categories but is kept, since the Favorites tab is where the user looks for it.
Verdict judge(const QString& path, const QString& shortcut, const QString& lang,
    const QStringList& desktopNames, bool all, bool keepEditor = false);

// The desktop entries below `top`/`relative`, as the bytes of their names
// relative to `top`. Folders are entered, links to folders are not.
void listDesktopEntries(
    const QByteArray& top, const QByteArray& relative, int depth, std::vector<QByteArray>* found);

// The program an Exec line runs, without its folder.
QString programOf(const QString& exec);

} // namespace ProgramSelection
