// SPDX-License-Identifier: GPL-2.0-or-later
#include "fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTest>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>

namespace Fixture {

// Keys of the main group are gathered first, then looked up from the most specific language to the
// plain key. A missing file or key comes back as a "<no ...>" text naming it, so it can't be
// mistaken for an empty value.
QString installedEntryValue(const QString& file, const QString& key, const QString& lang)
{
    QFile entry(QDir(QStringLiteral(VELK_APPLICATIONS_DIR)).filePath(file));
    if (!entry.open(QIODevice::ReadOnly))
        return QStringLiteral("<no %1>").arg(entry.fileName());
    QHash<QString, QString> values;
    bool inGroup = false;
    for (const QByteArray& raw : entry.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // Each header switches collecting on or off again, so a Name in a later action group can't
        // replace the one from the main group.
        if (line.startsWith(QLatin1Char('[')))
            inGroup = line == QLatin1String("[Desktop Entry]");
        else if (inGroup && line.contains(QLatin1Char('=')))
            values.insert(
                line.section(QLatin1Char('='), 0, 0).trimmed(), line.section(QLatin1Char('='), 1).trimmed());
    }
    // "de_DE.UTF-8" becomes "de_DE", so the loop tries key[de_DE], then key[de]. An empty lang
    // gives two empty tags, which are skipped, and the unlocalized value is used.
    const QString full = lang.section(QLatin1Char('.'), 0, 0);
    for (const QString& tag : { full, full.section(QLatin1Char('_'), 0, 0) }) {
        const QString localized = key + QLatin1Char('[') + tag + QLatin1Char(']');
        if (!tag.isEmpty() && values.contains(localized))
            return values.value(localized);
    }
    return values.value(key, QStringLiteral("<no %1 in %2>").arg(key, entry.fileName()));
}

// Creates missing parent folders and replaces old content. QFAIL needs a function that returns
// void.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        QFAIL(qPrintable(QStringLiteral("cannot write fixture %1").arg(path)));
    file.write(content);
}

// Reading a fifo blocks while no writer has it open; a link to /dev/zero never reaches its end.
// Other kinds give false, as does a path that already exists.
bool makeEndlessFile(const QString& path, const QByteArray& kind)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (kind == "<fifo>")
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    return kind == "<zero>" && QFile::link(QStringLiteral("/dev/zero"), path);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that can't be opened looks the same as an empty one to the caller.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeScript(const QString& path, const QByteArray& body)
{
    // The file has to exist before its permissions can be set to 0755.
    writeFile(path, "#!/bin/sh\n" + body);
    QFile::setPermissions(path,
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::ExeOther);
}

// errno is read here, so call this directly on the result of mount, with no other system call in
// between.
static bool reportMount(int rc, const QString& what)
{
    if (rc != 0)
        qWarning("mount %s failed: %s", qPrintable(what), std::strerror(errno));
    return rc == 0;
}

// Mounts go over system paths: only inside the test sandbox's own mount
// namespace may they happen, never over the machine's real folders.
static bool insideSandbox(const QString& what)
{
    // A variable that is set but empty counts as unset.
    if (qEnvironmentVariableIsEmpty("VTEST_INSIDE")) {
        qWarning("not mounting over %s outside tests/harness/vtest", qPrintable(what));
        return false;
    }
    return true;
}

bool mountTmpfs(const QString& dir)
{
    if (!insideSandbox(dir))
        return false;
    QDir().mkpath(dir);
    // The new tmpfs hides whatever the folder held before.
    return reportMount(::mount("fixture", QFile::encodeName(dir).constData(), "tmpfs", 0, "mode=755"), dir);
}

bool bindMount(const QString& source, const QString& target, bool readOnly)
{
    if (!insideSandbox(target))
        return false;
    // A bind mount needs an existing target of the same kind: a folder for a folder, a file for a
    // file.
    if (!QFileInfo::exists(target)) {
        if (QFileInfo(source).isDir())
            QDir().mkpath(target);
        else
            writeFile(target, {});
    }
    const QByteArray src = QFile::encodeName(source);
    const QByteArray dst = QFile::encodeName(target);
    if (!reportMount(::mount(src.constData(), dst.constData(), nullptr, MS_BIND, nullptr), target))
        return false;
    // The kernel ignores MS_RDONLY on the first bind, so read-only takes a second, remounting
    // call.
    if (readOnly)
        return reportMount(
            ::mount(nullptr, dst.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr), target);
    return true;
}

// The folder is both the lower layer and the mount point: its files stay visible while changes
// land in a tmpfs.
bool overlayWritable(const QString& dir)
{
    if (!insideSandbox(dir))
        return false;
    const QString base
        = QDir::tempPath() + QStringLiteral("/overlay-") + QUuid::createUuid().toString(QUuid::Id128);
    QDir().mkpath(base);
    // Overlayfs wants upper and work on one filesystem, so both are created after this mount; made
    // earlier, they would be hidden by it.
    if (!mountTmpfs(base))
        return false;
    QDir().mkpath(base + QStringLiteral("/upper"));
    QDir().mkpath(base + QStringLiteral("/work"));
    const QByteArray options
        = QFile::encodeName(QStringLiteral("lowerdir=%1,upperdir=%2/upper,workdir=%2/work").arg(dir, base));
    return reportMount(
        ::mount("overlay", QFile::encodeName(dir).constData(), "overlay", 0, options.constData()), dir);
}

bool writeSiteConfig(const QString& path, const QByteArray& text)
{
    const QString dir = QFileInfo(path).path();
    // For /etc/a/b.conf with no /etc/a, the overlay goes over /etc and the folder is then made
    // inside it.
    if (!QFileInfo(dir).isDir()) {
        // vtest has put a tmpfs over the machine's folder when there is one;
        // without one the folder is made in an overlay of its parent.
        if (!overlayWritable(QFileInfo(dir).path()) || !QDir().mkpath(dir))
            return false;
    }
    // Empty text means no config file at all, and one that is already absent counts as success.
    if (text.isEmpty())
        return !QFileInfo::exists(path) || QFile::remove(path);
    writeFile(path, text);
    return true;
}

QString sourceDir()
{
    return QStringLiteral(VELK_SOURCE_DIR);
}

QString buildDir()
{
    return QStringLiteral(VELK_BUILD_DIR);
}

EnvGuard::EnvGuard(const char* name)
    : variable(name)
{
    // A null result leaves old without a value, which keeps an unset variable distinct from an
    // empty one.
    if (const char* value = std::getenv(name))
        old = QByteArray(value);
}

// Delegating first saves the old value before set overwrites it.
EnvGuard::EnvGuard(const char* name, const QByteArray& value)
    : EnvGuard(name)
{
    set(value);
}

// Guards on the same variable must end in reverse order, as nested scopes do, or an outer value is
// lost.
EnvGuard::~EnvGuard()
{
    if (old)
        qputenv(variable.constData(), *old);
    else
        qunsetenv(variable.constData());
}

void EnvGuard::set(const QByteArray& value)
{
    qputenv(variable.constData(), value);
}

void EnvGuard::unset()
{
    qunsetenv(variable.constData());
}

SessionProgramStandIn::SessionProgramStandIn()
{
    // The child only has to stay alive to lend its process id; it exits by itself after ten
    // minutes if nobody kills it.
    process.start(QStringLiteral("sleep"), { QStringLiteral("600") });
    if (process.waitForStarted())
        pid.emplace("VELK_SESSION_PID", QByteArray::number(process.processId()));
}

SessionProgramStandIn::~SessionProgramStandIn()
{
    // The variable is restored before the process dies, so it doesn't name a dead process in
    // between.
    pid.reset();
    process.kill();
    process.waitForFinished();
}

} // namespace Fixture
