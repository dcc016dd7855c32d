// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The XDG Autostart rules: which desktop entries in the autostart folders a
// session of this desktop runs, and with which command line. Pure functions
// over files and the environment handed in, so that every rule is tested on
// its own; the session program only runs what comes out.

#include <functional>
#include <string>
#include <vector>

struct AutostartEntry {
    std::string file; // the entry's full path
    std::string name;
    std::vector<std::string> argv; // Exec with its field codes expanded
    std::string workingDirectory; // Path=, empty for the session's own
};

struct AutostartContext {
    // Folders in order of precedence: the user's ($XDG_CONFIG_HOME/autostart)
    // first, then each of $XDG_CONFIG_DIRS with "/autostart".
    std::vector<std::string> folders;
    // The names in $XDG_CURRENT_DESKTOP, for OnlyShowIn and NotShowIn.
    std::vector<std::string> desktops;
    // $XDG_CONFIG_HOME, against which the if-exists conditions are resolved.
    std::string configHome;
    // Whether a program (TryExec) can be run: an absolute path or a name on PATH.
    std::function<bool(const std::string&)> canRun;
    // The answer to "AutostartCondition=GSettings SCHEMA KEY" (the desktops
    // that write entries with it keep the switch there).
    std::function<bool(const std::string& schema, const std::string& key)> gsettingsTrue;
};

// The folders of precedence from the environment, with the defaults of the
// XDG Base Directory standard.
AutostartContext autostartContextFromEnvironment();

// Every entry to run, in the order of their file names. An entry of a folder
// of higher precedence hides every entry of the same file name below it,
// also when it is itself not run (Hidden=true is how a user turns a system
// entry off). `skipped`, when given, receives "FILE: reason" for each entry
// left out, for the session's own tests and for a person looking.
std::vector<AutostartEntry> autostartEntries(
    const AutostartContext& context, std::vector<std::string>* skipped = nullptr);

// Exec of a desktop entry as an argument list: split and unquoted by the rules
// of the freedesktop Desktop Entry standard, field codes expanded for a start
// without files (%f %u %F %U and the deprecated ones vanish, %i %c %k are the
// icon, name and file). Empty when the line is malformed.
std::vector<std::string> splitExec(
    const std::string& exec, const std::string& name, const std::string& icon, const std::string& file);
