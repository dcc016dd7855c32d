// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QSize>
#include <QString>

#include <optional>

// Turning a desktop entry's Exec line into a shell command. Pure functions, so
// they can be checked without an X server.

// Backslash before every character that is not a letter, a digit, "." or "/",
// so the shell reads the text back as one word, unchanged.
QString shellQuote(const QString& text);

// The first word of a shell command: up to the first blank outside double
// quotes and not escaped by a backslash; quotes and backslashes are kept.
QString commandName(const QString& command);

// The longest command the launcher runs, in bytes of the locale's encoding:
// the kernel takes no longer single argument (MAX_ARG_STRLEN, its NUL
// included), and the command is one argument of the shell.
inline constexpr qsizetype maxCommandSize = 32 * 4096 - 1;

// Expands the field codes the launcher knows (%u %U %f %F %m %c %i and its own
// %%width%% %%height%%); every other code stays as written. The name and icon
// are quoted for the context each code stands in (plain words, '...', "...",
// $(...) or `...`), with line ends and NULs made blanks, so no text put in can
// change what the shell runs. Expansion stops once the command is longer than
// maxCommandSize characters: such a command is never run, and a name put in
// many times must not grow the launcher without bound first.
QString expandFieldCodes(const QString& exec, const QString& name, const QString& icon, const QSize& screen);

// `command` run inside the session's terminal emulator, titled `title`:
// Debian's x-terminal-emulator takes "-T title" and, after "-e", a program and
// its arguments, which it runs as they are. The program is the shell with the
// whole command as one argument, so the terminal never has a single word to
// read again as a command line of its own (xterm and others do that with one
// word), and the command keeps exactly the quoting it was expanded with.
QString terminalCommand(const QString& command, const QString& title);

// Whether the command, in the locale's encoding, is short enough to be run.
bool fitsArgumentLimit(const QByteArray& command);

struct ApplicationItem;

// The whole command a launch of `item` hands to "/bin/sh -c": its Exec line
// with the field codes expanded for `screen`, inside the terminal where the
// entry asks for one, in the locale's encoding. None when it is longer than
// the kernel takes, so it must not be run.
std::optional<QByteArray> launchShellCommand(const ApplicationItem& item, const QSize& screen);
