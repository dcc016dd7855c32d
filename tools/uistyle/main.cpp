// SPDX-License-Identifier: GPL-2.0-or-later
// uistyle: the session's UI mode tool.
//
//   uistyle mode        print the stored UI mode ("home" when none is stored)
//   uistyle set MODE    store MODE (root only)
//
// The launcher runs "uistyle mode" at every settings load, blocking its GUI
// thread until the tool ends, so this stays a plain C++ program without Qt.
// The mode becomes part of skin file names, so only words of ASCII letters
// are ever printed or stored.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* settingFile = VELK_UISTYLE_CONF;
constexpr const char* dataDir = VELK_DATA_DIR;
constexpr const char* defaultMode = "home";
constexpr std::size_t maxModeLength = 32;

bool validMode(const std::string& word)
{
    if (word.empty() || word.size() > maxModeLength)
        return false;
    for (char c : word)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    return true;
}

std::string lower(std::string word)
{
    for (char& c : word)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return word;
}

std::string trimmed(const std::string& s)
{
    const char* blanks = " \t\r";
    const auto first = s.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// The last "mode=" line counts; comments (#) and blank lines are skipped.
// A stored value that is not a plain word is reported and ignored.
std::string storedMode()
{
    std::ifstream in(settingFile);
    if (!in)
        return defaultMode;
    std::string mode = defaultMode;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string text = trimmed(line);
        if (text.empty() || text[0] == '#')
            continue;
        const auto eq = text.find('=');
        if (eq == std::string::npos || trimmed(text.substr(0, eq)) != "mode") {
            std::fprintf(stderr, "uistyle: %s:%d: ignoring unknown line\n", settingFile, number);
            continue;
        }
        const std::string value = trimmed(text.substr(eq + 1));
        if (!validMode(value)) {
            std::fprintf(
                stderr, "uistyle: %s:%d: ignoring invalid mode (letters only)\n", settingFile, number);
            continue;
        }
        mode = lower(value);
    }
    return mode;
}

bool makeParent(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return true;
    const std::string dir = path.substr(0, slash);
    struct stat st { };
    if (stat(dir.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    if (!makeParent(dir))
        return false;
    return mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST;
}

int setMode(const std::string& word)
{
    if (!validMode(word)) {
        std::fprintf(
            stderr, "uistyle: invalid mode: a mode is a word of 1 to %zu letters (a-z)\n", maxModeLength);
        return 2;
    }
    if (geteuid() != 0) {
        std::fprintf(stderr, "uistyle: only root may change the UI mode\n");
        return 1;
    }
    const std::string mode = lower(word);
    const std::string path = settingFile;
    const std::string temp = path + ".new";
    if (!makeParent(path)) {
        std::fprintf(
            stderr, "uistyle: cannot create the folder of %s: %s\n", settingFile, std::strerror(errno));
        return 1;
    }
    // Written beside the old file and renamed over it, so a reader never
    // sees a half-written setting.
    {
        std::ofstream out(temp, std::ios::trunc);
        out << "# UI mode of the launcher: home, business, student or accessibility.\n"
            << "# Written by \"uistyle set\".\n"
            << "mode=" << mode << "\n";
        out.close();
        if (!out) {
            std::fprintf(stderr, "uistyle: cannot write %s\n", temp.c_str());
            unlink(temp.c_str());
            return 1;
        }
    }
    chmod(temp.c_str(), 0644);
    if (rename(temp.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "uistyle: cannot replace %s: %s\n", settingFile, std::strerror(errno));
        unlink(temp.c_str());
        return 1;
    }
    const std::string skin = std::string(dataDir) + "/" + mode + "_barbg.png";
    if (access(skin.c_str(), F_OK) != 0)
        std::fprintf(stderr, "uistyle: warning: no skin for mode \"%s\" is installed (%s)\n", mode.c_str(),
            skin.c_str());
    return 0;
}

int usage()
{
    std::fprintf(stderr,
        "usage: uistyle mode        print the UI mode\n"
        "       uistyle set MODE    store the UI mode (root only)\n"
        "The mode is kept in %s.\n",
        settingFile);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "mode") == 0) {
        std::printf("%s\n", storedMode().c_str());
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "set") == 0)
        return setMode(argv[2]);
    return usage();
}
