// SPDX-License-Identifier: GPL-2.0-or-later
// Launched by the launch tests: records what a started program sees of its
// process, then optionally stays alive. Usage: probe OUTFILE [STAY_MS]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    std::string fds;
    if (DIR* dir = opendir("/proc/self/fd")) {
        const int own = dirfd(dir);
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == own)
                continue;
            fds += std::string(fds.empty() ? "" : ",") + entry->d_name;
        }
        closedir(dir);
    }
    const char* startupId = std::getenv("DESKTOP_STARTUP_ID");
    const std::string tmp = std::string(argv[1]) + ".part";
    FILE* out = std::fopen(tmp.c_str(), "w");
    if (!out)
        return 3;
    std::fprintf(out, "pid=%d\nsid=%d\nfds=%s\nstartup=%s\n", int(getpid()), int(getsid(0)), fds.c_str(),
        startupId ? startupId : "");
    std::fclose(out);
    std::rename(tmp.c_str(), argv[1]);
    if (argc > 2)
        usleep(useconds_t(std::atoi(argv[2])) * 1000);
    return 0;
}
