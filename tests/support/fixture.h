// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Small helpers for fixtures: files written from inline text, environment
// changes undone on scope exit, and mounts inside the test's private mount
// namespace (every test runs under tests/harness/vtest as namespace root).

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <optional>

namespace Fixture {

// A key of the [Desktop Entry] group of the desktop entry `file` this machine
// has installed, in `lang` where the entry has it (ll_CC, then ll), else the
// plain key. For packages whose entry differs between Debian releases
// (gpicview 0.2 calls itself "Image Viewer", 0.3 "GPicView"): a test of real
// entries takes what it expects of them from the machine.
QString installedEntryValue(const QString& file, const QString& key, const QString& lang = QString());

// Writes `content` to `path`, creating parent folders; fails the test on error.
void writeFile(const QString& path, const QByteArray& content);
QByteArray readFile(const QString& path);
// Puts at `path` (creating parent folders) an input that never ends:
// "<fifo>" a FIFO nobody writes to, "<zero>" a link to /dev/zero.
bool makeEndlessFile(const QString& path, const QByteArray& kind);
// Writes an executable shell script.
void writeScript(const QString& path, const QByteArray& body);

// Mounts an empty tmpfs on `dir` (created when missing). Only inside vtest.
bool mountTmpfs(const QString& dir);
// Bind-mounts `source` onto `target` (created when missing), optionally read-only.
bool bindMount(const QString& source, const QString& target, bool readOnly = false);
// Makes `dir` writable by layering a tmpfs overlay over it, so files can be
// placed at fixed system paths (for instance /usr/bin/xsetroot).
bool overlayWritable(const QString& dir);

// Writes the site configuration at its fixed path `path` (/etc/velk/site.conf),
// making its folder writable first when the machine has none; an empty
// text removes the file. Only inside vtest.
bool writeSiteConfig(const QString& path, const QByteArray& text);

// The project's source tree and build tree.
QString sourceDir();
QString buildDir();

class EnvGuard {
public:
    explicit EnvGuard(const char* name);
    EnvGuard(const char* name, const QByteArray& value);
    ~EnvGuard();
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;
    void set(const QByteArray& value);
    void unset();

private:
    QByteArray variable;
    std::optional<QByteArray> old;
};

// A stand-in for the session program: a process that only waits, named to
// the launcher by VELK_SESSION_PID while the object lives, then ended.
class SessionProgramStandIn {
public:
    SessionProgramStandIn();
    ~SessionProgramStandIn();
    SessionProgramStandIn(const SessionProgramStandIn&) = delete;
    SessionProgramStandIn& operator=(const SessionProgramStandIn&) = delete;
    bool isRunning() const { return process.state() == QProcess::Running; }

private:
    QProcess process;
    std::optional<EnvGuard> pid;
};

} // namespace Fixture
