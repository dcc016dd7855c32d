// SPDX-License-Identifier: GPL-2.0-or-later
// velk-session: the X session that display managers start as "VelkLauncher".
// A freedesktop session around the launcher: a session bus when there is
// none, the desktop's names, the XDG Autostart entries (the accessibility
// bus, a screen reader, the user folders), the window manager and the task
// list kept running (no task list in a kiosk), and, when the launcher ends or the session is asked to
// end (SIGTERM to $VELK_SESSION_PID), the normal end of all of them.
//
// "velk-session PROGRAM [ARGS...]" runs one of the session's own programs
// (the favourites editor) in the session's language instead.

#include "autostart.h"
#include "panelconfig.h"
#include "programlookup.h"
#include "rootwindow.h"
#include "sessionbus.h"
#include "siterules.h"
#include "supervisor.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The name of this desktop in XDG_CURRENT_DESKTOP, which autostart entries
// and menus match against; also the session entry's DesktopNames.
constexpr char desktopName[] = "Velk";

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// One language for everything the session shows: the launcher and the
// favourites editor take their language from LC_ALL alone, and display
// managers set LANG. Without LC_ALL they get the user's language for
// messages in LC_ALL, and VELK_SESSION_LC_ALL tells the launcher that LC_ALL
// is its own, so the programs it starts get the user's locale settings back.
std::vector<std::string> sessionLanguage()
{
    if (!environment("LC_ALL").empty())
        return {};
    std::string language = environment("LC_MESSAGES");
    if (language.empty())
        language = environment("LANG");
    if (language.empty())
        return {};
    return { "LC_ALL=" + language, "VELK_SESSION_LC_ALL=1" };
}

[[noreturn]] void runInSessionLanguage(char** argv)
{
    // putenv keeps the strings: they live until exec.
    static std::vector<std::string> settings = sessionLanguage();
    for (std::string& each : settings)
        putenv(each.data());
    execvp(argv[0], argv);
    std::fprintf(stderr, "velk-session: cannot run %s\n", argv[0]);
    std::exit(127);
}

bool readable(const char* path)
{
    return access(path, R_OK) == 0;
}

// Whether the site makes this user's session a kiosk: the launcher runs one
// program, and the session leaves out what would lead away from it. Decided
// by the same reader and the same fixed file as the launcher's.
bool kioskSession()
{
    const SiteRules::Outcome site
        = SiteRules::read(VELK_SITE_CONF, SiteRules::groupsOf(SiteRules::thisUser()));
    for (const std::string& problem : site.problems)
        std::fprintf(stderr, "velk-session: %s\n", problem.c_str());
    return site.find("kiosk") != nullptr;
}

// Openbox with the session's own configuration: no root menu (the page is the
// desktop, and the menu would open a terminal and an "Exit" no administrator
// offered), none of the launcher's keys; in a kiosk also none of the keys and
// buttons that close, hide or switch windows. The administrator's own file
// for the kind of session wins.
Supervisor::Program windowManager(bool kiosk)
{
    Supervisor::Program program;
    program.role = Supervisor::Role::Kept;
    if (!findProgram("openbox").empty()) {
        program.name = "openbox";
        program.argv = { "openbox", "--sm-disable" };
        const char* own = kiosk ? VELK_OPENBOX_KIOSK_SITE_CONFIG : VELK_OPENBOX_SITE_CONFIG;
        const char* shipped = kiosk ? VELK_OPENBOX_KIOSK_CONFIG : VELK_OPENBOX_CONFIG;
        const char* config = readable(own) ? own : shipped;
        if (readable(config))
            program.argv.insert(program.argv.end(), { "--config-file", config });
        // The server may not yet have seen the end of the one that died and
        // still count it as the screen's window manager: started again, it
        // waits for that instead of giving up.
        program.restartArgv = program.argv;
        program.restartArgv.push_back("--replace");
    } else if (!findProgram("x-window-manager").empty()) {
        program.name = "x-window-manager";
        program.argv = { "x-window-manager" };
    }
    return program;
}

// A folder of this user's alone for the session's own files: below
// $XDG_RUNTIME_DIR, else below the user's cache folder; empty when neither
// can be had.
std::string privateFolder()
{
    std::string base = environment("XDG_RUNTIME_DIR");
    if (base.empty()) {
        base = environment("XDG_CACHE_HOME");
        if (base.empty() && !environment("HOME").empty())
            base = environment("HOME") + "/.cache";
        if (base.empty())
            return {};
        mkdir(base.c_str(), 0700);
    }
    const std::string folder = base + "/velk-session";
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    // Not a link, and nobody else's.
    struct stat info { };
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()
        || (info.st_mode & 077) != 0)
        return {};
    return folder;
}

// The task list's configuration: the shipped one, or on a dense screen a
// copy with its sizes scaled (see panelconfig.h). Whatever goes wrong on the
// way leaves the shipped one.
std::string panelConfig(double scale)
{
    if (scale < 1.05)
        return VELK_PANEL_CONFIG;
    std::ifstream shipped(VELK_PANEL_CONFIG);
    std::ostringstream text;
    text << shipped.rdbuf();
    const std::string folder = privateFolder();
    if (!shipped || folder.empty())
        return VELK_PANEL_CONFIG;
    const std::string scaled = scaledPanelConfig(text.str(), scale);
    const std::string path = folder + "/tint2rc";
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return VELK_PANEL_CONFIG;
    const bool written = write(fd, scaled.data(), scaled.size()) == ssize_t(scaled.size());
    if (close(fd) != 0 || !written || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return VELK_PANEL_CONFIG;
    }
    return path;
}

void startAutostartEntries(Supervisor& supervisor)
{
    for (const AutostartEntry& entry : autostartEntries(autostartContextFromEnvironment())) {
        if (findProgram(entry.argv.front()).empty()) {
            std::fprintf(stderr, "velk-session: %s: %s is not installed\n", entry.file.c_str(),
                entry.argv.front().c_str());
            continue;
        }
        Supervisor::Program program;
        program.name = entry.name.empty() ? entry.file : entry.name;
        program.argv = entry.argv;
        program.workingDirectory = entry.workingDirectory;
        supervisor.start(program);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1)
        runInSessionLanguage(argv + 1);

    Supervisor supervisor;
    // Everything the session starts knows how to end it.
    setenv("VELK_SESSION_PID", std::to_string(getpid()).c_str(), 1);
    setenv("XDG_CURRENT_DESKTOP", desktopName, 1);
    // The display manager names the session after its entry; kept when set.
    setenv("XDG_SESSION_DESKTOP", desktopName, 0);
    setenv("XDG_SESSION_TYPE", "x11", 0);
    ensureSessionBus(supervisor);
    const bool kiosk = kioskSession();
    double density = 1;

    {
        RootWindow root;
        density = panelScale(root.resources(), std::getenv("QT_SCALE_FACTOR"));
        if (!root.connected())
            std::fprintf(
                stderr, "velk-session: cannot open the display \"%s\"\n", environment("DISPLAY").c_str());
        // Before the autostart entries start the session's own accessibility bus.
        root.removeProperty("AT_SPI_BUS");

        // A session started inside a desktop that has its window manager
        // keeps that one.
        if (!root.waitForWindowManager(0)) {
            const Supervisor::Program manager = windowManager(kiosk);
            if (manager.argv.empty())
                std::fprintf(stderr,
                    "velk-session: no window manager found (install openbox); starting without one.\n");
            else if (supervisor.start(manager) > 0)
                // The launcher asks the window manager for its window roles:
                // asked before it has announced itself, they are lost.
                root.waitForWindowManager(5000);
        }
    }

    // The task list: the way back to every open program, and a clock. The
    // launcher is the desktop and stays below the programs. A kiosk has one
    // program and no other to go to.
    if (!kiosk && !findProgram("tint2").empty() && readable(VELK_PANEL_CONFIG)) {
        Supervisor::Program panel;
        panel.name = "tint2";
        panel.argv = { "tint2", "-c", panelConfig(density) };
        panel.role = Supervisor::Role::Kept;
        supervisor.start(panel);
    }

    startAutostartEntries(supervisor);

    Supervisor::Program launcher;
    launcher.name = "VelkLauncher";
    launcher.argv = { VELK_LAUNCHER_PATH };
    launcher.role = Supervisor::Role::Main;
    launcher.environment = sessionLanguage();
    if (supervisor.start(launcher) < 0)
        return 1;
    return supervisor.run();
}
