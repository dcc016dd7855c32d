// SPDX-License-Identifier: GPL-2.0-or-later
#include "autostart.h"

#include "plaintext.h"
#include "programlookup.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <optional>
#include <sys/stat.h>

namespace {

// Real entries are a few kilobytes; anything much larger is not one.
constexpr std::streamsize maxEntrySize = 1024 * 1024;

using Keys = std::map<std::string, std::string>;

using PlainText::trimmed;

// The escapes of string values in desktop entries (freedesktop Desktop Entry).
std::string unescaped(const std::string& value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        // Both characters of the pair are used up here, so an escaped backslash cannot start a
        // second escape: \\s becomes \s, not a backslash and a space.
        switch (value[++i]) {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            // Unknown escapes stay for the next layer (Exec has its own).
            out += '\\';
            out += value[i];
        }
    }
    return out;
}

// The keys of the "[Desktop Entry]" group without a locale; nothing when the
// file cannot be read or is no desktop entry at all.
std::optional<Keys> readEntry(const std::string& path)
{
    struct stat info { };
    // Tested before opening, since opening a named pipe could block until somebody writes to it.
    // stat() follows symbolic links, so a link to a regular file is accepted.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxEntrySize)
        return std::nullopt;
    std::ifstream in(path);
    if (!in)
        return std::nullopt;
    Keys keys;
    bool inMain = false;
    bool sawMain = false;
    std::string line;
    while (std::getline(in, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            // Any other group header switches reading off again, so an Exec under "[Desktop Action
            // new]" does not count as the entry's own.
            inMain = line == "[Desktop Entry]";
            sawMain = sawMain || inMain;
            continue;
        }
        if (!inMain)
            continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = trimmed(line.substr(0, equals));
        if (key.find('[') != std::string::npos)
            continue;
        // The first occurrence counts; a repeated key is an error in the file.
        keys.emplace(key, unescaped(trimmed(line.substr(equals + 1))));
    }
    // A file with the group but no keys in it gives an empty map instead, which is still a desktop
    // entry.
    if (!sawMain)
        return std::nullopt;
    return keys;
}

std::string value(const Keys& keys, const char* key)
{
    // A missing key and an empty value look the same to the callers.
    const auto found = keys.find(key);
    return found == keys.end() ? std::string() : found->second;
}

bool isTrue(const Keys& keys, const char* key)
{
    // Only the exact word counts: "True" and "1" are false.
    return value(keys, key) == "true";
}

std::vector<std::string> split(const std::string& text, char separator)
{
    // Empty parts are dropped, so "GNOME;KDE;" gives two names and an empty text gives none.
    std::vector<std::string> parts;
    std::string part;
    for (const char c : text) {
        if (c == separator) {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

bool anyIn(const std::vector<std::string>& names, const std::vector<std::string>& list)
{
    return std::any_of(names.begin(), names.end(),
        [&list](const std::string& name) { return std::find(list.begin(), list.end(), name) != list.end(); });
}

bool exists(const std::string& path)
{
    struct stat info { };
    return stat(path.c_str(), &info) == 0;
}

// Why the entry is not run; empty when it is.
std::string reasonToSkip(const Keys& keys, const AutostartContext& context)
{
    // The first test that hits supplies the reason. The condition comes last, so gsettings is
    // asked only about an entry that has passed all the others.
    if (isTrue(keys, "Hidden"))
        return "Hidden";
    if (value(keys, "X-GNOME-Autostart-enabled") == "false")
        return "turned off (X-GNOME-Autostart-enabled=false)";
    const std::string type = value(keys, "Type");
    if (!type.empty() && type != "Application")
        return "not an application (Type=" + type + ")";
    const std::string onlyShowIn = value(keys, "OnlyShowIn");
    // When the session names no desktop, an entry with OnlyShowIn is skipped, while NotShowIn
    // below cannot match.
    if (!onlyShowIn.empty() && !anyIn(context.desktops, split(onlyShowIn, ';')))
        return "OnlyShowIn=" + onlyShowIn;
    if (anyIn(context.desktops, split(value(keys, "NotShowIn"), ';')))
        return "NotShowIn=" + value(keys, "NotShowIn");
    const std::string tryExec = value(keys, "TryExec");
    // Without a canRun function a program counts as not installed.
    if (!tryExec.empty() && !(context.canRun && context.canRun(tryExec)))
        return "TryExec=" + tryExec + " is not installed";
    const std::vector<std::string> condition = split(value(keys, "AutostartCondition"), ' ');
    // A condition of fewer than two words holds nothing back. split() leaves no empty words, so
    // the first character of condition[1] can be read below.
    if (condition.size() >= 2) {
        const std::string& kind = condition[0];
        // A relative name is looked up in the configuration folder: "if-exists app/on" with
        // /home/u/.config tests /home/u/.config/app/on.
        const std::string file
            = condition[1][0] == '/' ? condition[1] : context.configHome + '/' + condition[1];
        if (kind == "if-exists" && !exists(file))
            return "AutostartCondition: " + file + " is missing";
        if (kind == "unless-exists" && exists(file))
            return "AutostartCondition: " + file + " exists";
        if (kind == "GSettings" && condition.size() == 3
            && !(context.gsettingsTrue && context.gsettingsTrue(condition[1], condition[2])))
            return "AutostartCondition: " + condition[1] + ' ' + condition[2] + " is off";
    }
    return {};
}

std::vector<std::string> desktopFiles(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    // A folder that is missing or cannot be opened simply adds no entries.
    if (!dir)
        return names;
    while (const dirent* each = readdir(dir)) {
        const std::string name = each->d_name;
        // The length is tested first because the subtraction would wrap round for a shorter name.
        // A file called just ".desktop" is not taken.
        if (name.size() > 8 && name.compare(name.size() - 8, 8, ".desktop") == 0)
            names.push_back(name);
    }
    closedir(dir);
    return names;
}

std::string environmentOr(const char* name, const std::string& fallback)
{
    // A variable that is set but empty counts as unset.
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

} // namespace

AutostartContext autostartContextFromEnvironment()
{
    AutostartContext context;
    context.configHome = environmentOr("XDG_CONFIG_HOME", environmentOr("HOME", "") + "/.config");
    // The order of the folders is their precedence, so the user's own must come before the system
    // ones.
    context.folders.push_back(context.configHome + "/autostart");
    for (const std::string& dir : split(environmentOr("XDG_CONFIG_DIRS", "/etc/xdg"), ':'))
        context.folders.push_back(dir + "/autostart");
    context.desktops = split(environmentOr("XDG_CURRENT_DESKTOP", ""), ':');
    context.canRun = [](const std::string& program) { return !findProgram(program).empty(); };
    context.gsettingsTrue = [](const std::string& schema, const std::string& key) {
        // gsettings ends its answer with a line break, hence the "\n". Any other output counts as
        // off.
        return readProgramOutput({ "gsettings", "get", schema, key }) == "true\n";
    };
    return context;
}

std::vector<AutostartEntry> autostartEntries(
    const AutostartContext& context, std::vector<std::string>* skipped)
{
    // File name -> the entry of the folder of highest precedence.
    std::map<std::string, std::string> chosen;
    // emplace() does not replace a name already present, so the first folder wins. This is decided
    // before any file is read: a user's copy with Hidden=true turns off the system entry of the
    // same name, and an unreadable copy does so too.
    for (const std::string& folder : context.folders)
        for (const std::string& name : desktopFiles(folder))
            chosen.emplace(name, folder + '/' + name);

    std::vector<AutostartEntry> entries;
    // The map is sorted by file name, so the result does not depend on the order in which
    // readdir() lists a folder.
    for (const auto& [name, path] : chosen) {
        const std::optional<Keys> keys = readEntry(path);
        std::string reason = keys ? reasonToSkip(*keys, context) : "not a readable desktop entry";
        AutostartEntry entry;
        if (reason.empty()) {
            entry.file = path;
            entry.name = value(*keys, "Name");
            entry.workingDirectory = value(*keys, "Path");
            entry.argv = splitExec(value(*keys, "Exec"), entry.name, value(*keys, "Icon"), path);
            // An Exec that is missing and one that splitExec() refuses both end up here.
            if (entry.argv.empty())
                reason = "no command (Exec) to run";
        }
        // The reason is tested again because the command may have failed after the entry passed
        // its conditions. Callers that pass no list get no reasons.
        if (reason.empty())
            entries.push_back(std::move(entry));
        else if (skipped)
            skipped->push_back(path + ": " + reason);
    }
    return entries;
}

std::vector<std::string> splitExec(
    const std::string& exec, const std::string& name, const std::string& icon, const std::string& file)
{
    // Walks through the text once, gathering one argument at a time in `arg`. A malformed command
    // gives an empty list rather than the arguments found so far, so that half a command is never
    // run.
    std::vector<std::string> argv;
    std::string arg;
    // Tells an empty argument from none at all: prog "" gives two arguments, while spaces after
    // prog add nothing.
    bool inArg = false;
    bool quoted = false;
    // A field code that stands alone as an argument and expands to nothing
    // takes the argument with it.
    bool onlyEmptyCode = false;
    const auto finish = [&] {
        if (inArg && !(onlyEmptyCode && arg.empty()))
            argv.push_back(arg);
        arg.clear();
        inArg = false;
        onlyEmptyCode = false;
    };
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\') {
                if (i + 1 == exec.size())
                    return {};
                const char next = exec[++i];
                // Within quotes a backslash may stand only before these four characters, and only
                // the second of the pair is kept. Field codes are not expanded there: "%f" in
                // quotes stays as it is.
                if (next != '"' && next != '`' && next != '$' && next != '\\')
                    return {};
                arg += next;
            } else {
                arg += c;
            }
            continue;
        }
        if (c == ' ' || c == '\t') {
            finish();
            continue;
        }
        if (c == '"') {
            quoted = true;
            inArg = true;
            // Quotes make the argument deliberate, so it is kept even if it stays empty.
            onlyEmptyCode = false;
            continue;
        }
        // A "%" at the very end has no code after it; it falls through to the test below and is
        // refused.
        if (c == '%' && i + 1 < exec.size()) {
            const char code = exec[++i];
            // Has to be read before inArg is set on the next line. It says whether the code opens
            // the argument.
            const bool first = !inArg;
            inArg = true;
            switch (code) {
            case '%':
                arg += '%';
                onlyEmptyCode = false;
                break;
            case 'c':
                arg += name;
                onlyEmptyCode = false;
                break;
            case 'k':
                arg += file;
                onlyEmptyCode = false;
                break;
            case 'i':
                // "--icon NAME" as two arguments, only where an icon is set.
                if (first && !icon.empty()) {
                    // Goes straight into the list, ahead of the icon name still being gathered:
                    // "app %i" with the icon "pen" gives app, --icon, pen.
                    argv.push_back("--icon");
                    arg += icon;
                } else {
                    onlyEmptyCode = first;
                }
                break;
            case 'f':
            case 'F':
            case 'u':
            case 'U':
            case 'd':
            case 'D':
            case 'n':
            case 'N':
            case 'v':
            case 'm':
                // These codes add no text, as nothing is opened at autostart. "app %f" gives app
                // alone, and "%f%u" is dropped as a whole, but "--open=%f" leaves "--open="
                // because the argument had already begun.
                onlyEmptyCode = first || onlyEmptyCode;
                break;
            default:
                return {};
            }
            continue;
        }
        if (c == '%')
            return {};
        arg += c;
        inArg = true;
        onlyEmptyCode = false;
    }
    // The closing quote is missing, so where the last argument ends is unknown.
    if (quoted)
        return {};
    // The last argument has no space after it to end it.
    finish();
    return argv;
}
