// SPDX-License-Identifier: GPL-2.0-or-later
#include "siterules.h"

#include "plaintext.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// getgrouplist needs a buffer; users in more groups than this are unusual
// enough that the rest are looked at through a second, larger call.
constexpr int usualGroupCount = 64;

// A line that passed every check in parse: a known key with a usable value. `line` counts from 1
// and ends up in the decision's `where`.
struct Setting {
    std::string key;
    std::string value;
    int line = 0;
};

// Sections stay in the file's order, which decide relies on. Two headers with the same name stay
// two sections.
struct Section {
    bool everyone = false;
    std::string group; // empty for a section the reader could not use
    int line = 0;
    std::vector<Setting> settings;
};

// Selects the check invalidValue makes.
enum class Kind { Switch, Layout, Kiosk };

struct Key {
    const char* name;
    Kind kind;
};

// In the order velk-layout reports them.
const Key keys[] = {
    { "layout", Kind::Layout },
    { "kiosk", Kind::Kiosk },
    { "user-layout", Kind::Switch },
    { "favorites", Kind::Switch },
    { "full-desktop", Kind::Switch },
    { "help", Kind::Switch },
    { "search", Kind::Switch },
    { "lock", Kind::Switch },
    { "logout", Kind::Switch },
    { "restart", Kind::Switch },
    { "shutdown", Kind::Switch },
};

const Key* findKey(const std::string& name)
{
    for (const Key& key : keys)
        if (name == key.name)
            return &key;
    return nullptr;
}

using PlainText::trimmed;

bool startsWith(const std::string& text, const char* prefix)
{
    // compare() cuts the range at the end of the text, so a text shorter than the prefix is simply
    // unequal.
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

bool endsWith(const std::string& text, const char* suffix)
{
    const std::size_t n = std::strlen(suffix);
    // The size test must come first: for a shorter text the subtraction would wrap and compare()
    // would throw.
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

// Why a value cannot be used, empty when it can.
std::string invalidValue(const Key& key, const std::string& value)
{
    bool on = false;
    switch (key.kind) {
    case Kind::Switch:
        return SiteRules::switchValue(value, &on) ? std::string() : "expected on or off";
    case Kind::Layout:
        return startsWith(value, "/") ? std::string() : "expected an absolute path";
    case Kind::Kiosk:
        // A bare file name with something before the suffix: ".desktop" has 8 characters, so
        // "a.desktop" passes and ".desktop" alone does not.
        return endsWith(value, ".desktop") && value.find('/') == std::string::npos && value.size() > 8
            ? std::string()
            : "expected a desktop entry's file name";
    }
    return {};
}

// A line that cannot be used adds a problem and is left out; the rest of the file still counts.
std::vector<Section> parse(
    const std::string& file, const std::string& text, std::vector<std::string>* problems)
{
    std::vector<Section> sections;
    auto problem = [&](int line, const std::string& why) {
        problems->push_back(file + ':' + std::to_string(line) + ": " + why);
    };
    int number = 0;
    std::size_t start = 0;
    // The last line needs no newline: `end` is then the text's size and `start` goes one past it,
    // which ends the loop. "a\n" is read as two lines, the second one empty.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        ++number;
        const std::string line = trimmed(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            if (line.back() != ']') {
                problem(number, "unclosed section header");
                sections.push_back({ false, std::string(), number, {} }); // swallows its lines
                continue;
            }
            // A line that starts with '[' and ends with ']' has at least two characters, so the
            // length cannot wrap.
            const std::string name = trimmed(line.substr(1, line.size() - 2));
            if (name == "everyone") {
                sections.push_back({ true, std::string(), number, {} });
            } else if (startsWith(name, "group ") && !trimmed(name.substr(6)).empty()) {
                sections.push_back({ false, trimmed(name.substr(6)), number, {} });
            } else {
                problem(number, "unknown section \"" + name + "\" (expected [everyone] or [group NAME])");
                // With neither `everyone` nor a group name, decide passes this section over.
                // Without it the lines below would join the section before.
                sections.push_back({ false, std::string(), number, {} });
            }
            continue;
        }
        // The first '=' splits the line, so a value may hold more of them. A '#' after the value
        // is part of it: "search = off # exam" is refused.
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) {
            problem(number, "not a \"key = value\" line");
            continue;
        }
        const std::string name = trimmed(line.substr(0, eq));
        const std::string value = trimmed(line.substr(eq + 1));
        const Key* key = findKey(name);
        if (!key) {
            problem(number, "unknown setting \"" + name + "\"");
            continue;
        }
        if (sections.empty()) {
            problem(number, "\"" + name + "\" outside a section");
            continue;
        }
        // A refused value leaves no setting behind, so another valid line for the same key can
        // still decide.
        if (const std::string why = invalidValue(*key, value); !why.empty()) {
            problem(number, name + ": " + why);
            continue;
        }
        sections.back().settings.push_back({ name, value, number });
    }
    return sections;
}

// The last line of the section that sets `key`.
const Setting* setting(const Section& section, const std::string& key)
{
    const Setting* found = nullptr;
    for (const Setting& s : section.settings)
        if (s.key == key)
            found = &s;
    return found;
}

bool contains(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

} // namespace

// decide adds at most one decision per key, so the first match is the only one. The pointer is
// into this Outcome and lasts no longer than it.
const SiteRules::Decision* SiteRules::Outcome::find(const std::string& key) const
{
    for (const Decision& decision : decisions)
        if (decision.key == key)
            return &decision;
    return nullptr;
}

// Upper and lower case are the same here. `on` is written only when the result is true; a refused
// word leaves it as it was.
bool SiteRules::switchValue(const std::string& value, bool* on)
{
    std::string v = value;
    // Taken as unsigned char because tolower() is undefined for the negative values that bytes
    // beyond ASCII may have.
    std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (v == "on" || v == "yes" || v == "true") {
        *on = true;
        return true;
    }
    if (v == "off" || v == "no" || v == "false") {
        *on = false;
        return true;
    }
    return false;
}

// Each key is decided on its own, so one user's settings may come from several sections. If [group
// teachers] sets only search and a later [group pupils] sets search and layout, a member of both
// gets search from the first and layout from the second. Decisions come in the order of `keys`,
// not of the file.
SiteRules::Outcome SiteRules::decide(
    const std::string& fileName, const std::string& text, const std::vector<std::string>& groups)
{
    Outcome outcome;
    const std::vector<Section> sections = parse(fileName, text, &outcome.problems);
    for (const Key& key : keys) {
        const Setting* chosen = nullptr;
        const Section* from = nullptr;
        // The first group section of the user's that sets it...
        for (const Section& section : sections) {
            if (section.everyone || section.group.empty() || !contains(groups, section.group))
                continue;
            if ((chosen = setting(section, key.name))) {
                from = &section;
                break;
            }
        }
        // ...else the last word of [everyone].
        if (!chosen) {
            // There is no break here: a later [everyone] section that sets the key replaces an
            // earlier one, whereas among group sections the first wins.
            for (const Section& section : sections) {
                if (!section.everyone)
                    continue;
                if (const Setting* s = setting(section, key.name)) {
                    chosen = s;
                    from = &section;
                }
            }
        }
        if (!chosen)
            continue;
        const std::string label = from->everyone ? std::string("[everyone]") : "[group " + from->group + "]";
        outcome.decisions.push_back(
            { key.name, chosen->value, fileName + ':' + std::to_string(chosen->line) + ' ' + label });
    }
    return outcome;
}

SiteRules::Outcome SiteRules::read(const std::string& path, const std::vector<std::string>& groups)
{
    const std::size_t slash = path.rfind('/');
    const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    Outcome failed;
    // O_NONBLOCK lets the open of a FIFO without a writer return at once, O_NOCTTY keeps a
    // terminal from becoming the controlling one, and O_CLOEXEC keeps the descriptor from programs
    // started meanwhile.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno != ENOENT)
            failed.problems.push_back(path + ": not read: " + std::strerror(errno));
        return failed;
    }
    std::string text;
    struct stat info { };
    // Asked of the open descriptor, so the file tested is the one read, even if the path is
    // replaced in between.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        failed.problems.push_back(path + ": not read: not a regular file");
    } else {
        char buffer[16384];
        ssize_t got = 0;
        // An interrupted read is tried again; 0 is the end of the file, and another error leaves
        // the loop with `got` negative.
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
            if (got < 0)
                continue;
            text.append(buffer, std::size_t(got));
            // Stops at the first piece past the bound, so at most maxSize plus one buffer is held.
            // A file of exactly maxSize bytes is accepted.
            if (long(text.size()) > maxSize)
                break;
        }
        if (got < 0)
            failed.problems.push_back(path + ": not read: " + std::strerror(errno));
        else if (long(text.size()) > maxSize)
            failed.problems.push_back(path + ": not read: larger than " + std::to_string(maxSize) + " bytes");
    }
    ::close(fd);
    // Text read before a failure is dropped, so half a file decides nothing.
    if (!failed.problems.empty())
        return failed;
    return decide(fileName, text, groups);
}

std::string SiteRules::thisUser()
{
    // Null when the user id has no entry; the empty name then gives an empty list in groupsOf.
    const passwd* entry = ::getpwuid(::getuid());
    return entry ? std::string(entry->pw_name) : std::string();
}

std::vector<std::string> SiteRules::groupsOf(const std::string& user)
{
    const passwd* entry = user.empty() ? nullptr : ::getpwnam(user.c_str());
    if (!entry)
        return {};
    const gid_t primary = entry->pw_gid;
    std::vector<gid_t> ids(usualGroupCount);
    int count = int(ids.size());
    // A negative result means the buffer was too small, and `count` then holds the number needed:
    // for 70 groups the first call leaves 70 and the second has room for them. If that fails too,
    // only the primary group is used.
    if (::getgrouplist(user.c_str(), primary, ids.data(), &count) < 0) {
        ids.resize(std::size_t(count));
        if (::getgrouplist(user.c_str(), primary, ids.data(), &count) < 0)
            count = 0;
    }
    ids.resize(std::size_t(count));
    std::vector<std::string> groups;
    auto add = [&](gid_t id) {
        // An id without an entry in the group database has no name to match and is left out.
        if (const group* g = ::getgrgid(id)) {
            const std::string name = g->gr_name;
            if (!contains(groups, name))
                groups.push_back(name);
        }
    };
    // Put in first to keep the primary group at the front; getgrouplist returns it as well, and
    // the duplicate test in `add` drops that one.
    add(primary);
    for (gid_t id : ids)
        add(id);
    return groups;
}
