// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QSize>
#include <QString>

// Turning a desktop entry's Exec line into a shell command. Pure functions, so
// they can be checked without an X server.

// Backslash before every character that is not a letter, a digit, "." or "/",
// so the shell reads the text back as one word, unchanged.
QString shellQuote(const QString& text);

// The first word of a shell command: up to the first blank outside double
// quotes and not escaped by a backslash; quotes and backslashes are kept.
QString commandName(const QString& command);

// Expands the field codes the launcher knows (%u %U %f %F %m %c %i and its own
// %%width%% %%height%%); every other code stays as written. The name and icon
// are quoted for the context each code stands in (plain words, '...', "...",
// $(...) or `...`), with line ends and NULs made blanks, so no text put in can
// change what the shell runs.
QString expandFieldCodes(const QString& exec, const QString& name, const QString& icon, const QSize& screen);
