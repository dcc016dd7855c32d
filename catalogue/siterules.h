// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <vector>

// The rules of the site configuration in plain C++: how the file is read and
// which line decides each setting for a user's groups (see SiteConfig). The
// session program, which starts before any toolkit and must not wait for one,
// needs the same decision as the launcher (a kiosk session starts no task
// list), so both go by this one reader.
struct SiteRules {
    // The one line that decides a setting.
    struct Decision {
        std::string key;
        std::string value;
        // "site.conf:7 [group pupils]"
        std::string where;
    };
    struct Outcome {
        std::vector<Decision> decisions;
        // What the reader skipped, with file and line.
        std::vector<std::string> problems;
        // The deciding line for `key`, null when the file sets nothing for it.
        const Decision* find(const std::string& key) const;
    };

    // A hand-written file of a few dozen lines; the bound only keeps a
    // mistake (a log file copied over it) from costing the session's start.
    static constexpr long maxSize = 256 * 1024;

    // The settings the file's `text` gives a member of `groups`. `fileName`
    // names the file in the problems and origins.
    static Outcome decide(
        const std::string& fileName, const std::string& text, const std::vector<std::string>& groups);
    // The same from the file at `path`, read only when it is a regular file
    // within the bound, without blocking on a FIFO. A missing file decides
    // nothing silently; an unreadable one nothing, with a problem.
    static Outcome read(const std::string& path, const std::vector<std::string>& groups);

    // Whether `value` is a switch's value, and which.
    static bool switchValue(const std::string& value, bool* on);

    // The groups of `user` in the system's databases, primary first; empty
    // for an unknown user.
    static std::vector<std::string> groupsOf(const std::string& user);
    // The user this process runs as, by its real user id (not by $USER).
    static std::string thisUser();
};
