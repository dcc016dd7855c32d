// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

#include <memory>

struct ApplicationItem;
struct CategoryItem;
struct DesktopAction;

// Turning a catalogue entry into what a cell launches, in one place for the
// contents view, the availability test and velk-layout.

// The desktop entry a shortcut names: a name that does not begin with "/"
// lives in the applications folder.
QString desktopEntryPath(const QString& shortcut);

// The program an entry without a shortcut runs: the first word of its extra
// arguments (split at single blanks) that is neither an option nor a sudo
// wrapper, as written, without a PATH search. Empty when there is none.
QString extraArgsProgram(const QString& extraArgs);

// The record a cell of `item` launches: a folder's is empty but for its id;
// an application's comes from its desktop entry, read for `lang`, with the
// catalogue's own values laid over it (extra arguments appended after one
// blank, name, description, icons). nullptr when the entry names a desktop
// entry that cannot be read: such an entry gets no cell.
std::unique_ptr<ApplicationItem> makeApplicationItem(const CategoryItem& item, const QString& lang);

// What starting one of the program's desktop actions launches: the action's
// command and, where it has one, its icon; the program's name, window class
// and startup notification, since the action starts the same program.
std::unique_ptr<ApplicationItem> makeActionItem(const ApplicationItem& program, const DesktopAction& action);

// The command that opens `document` with `browser`: both paths reach the
// shell, the language in the document's comes from the environment and the
// browser may be found in any folder on PATH, so anything beyond plain path
// characters is single-quoted. Single quotes also survive
// the field-code expansion of every launch.
QString helpCommand(const QString& browser, const QString& document);
