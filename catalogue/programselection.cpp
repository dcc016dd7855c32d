// SPDX-License-Identifier: GPL-2.0-or-later
#include "programselection.h"

#include "settingsfile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace ProgramSelection {

namespace {

// The programs this session itself runs: its window manager, its task list
// and the launcher. Their entries start a second copy, or edit the running one.
bool isSessionPart(const DesktopEntry& entry)
{
    // Compared with the bare program name, so an Exec of "/usr/bin/tint2 -c file" is matched as
    // "tint2" whatever its folder or arguments.
    static const QStringList programs { QStringLiteral("openbox"), QStringLiteral("openbox-session"),
        QStringLiteral("obconf"), QStringLiteral("tint2"), QStringLiteral("tint2conf"),
        QStringLiteral("VelkLauncher"), QStringLiteral("velk-session") };
    return programs.contains(programOf(entry.exec));
}

// The first category that marks a settings dialog (the freedesktop menu's
// Settings group and the desktops' own extensions of it) or a piece of a
// desktop's shell (its panel, applets), or nothing.
QString settingsOrShellCategory(const QStringList& categories)
{
    static const QStringList settings { QStringLiteral("Settings"), QStringLiteral("DesktopSettings"),
        QStringLiteral("HardwareSettings"), QStringLiteral("Screensaver") };
    for (const QString& category : categories) {
        if (settings.contains(category))
            return category;
        // The desktops' own categories carry the X- prefix and are matched by a word inside them,
        // in any letter case: "X-GNOME-Settings-Panel" counts, "X-Editors" does not. Without the
        // prefix only the exact names above count.
        if (category.startsWith(QLatin1String("X-"))
            && (category.contains(QLatin1String("Settings"), Qt::CaseInsensitive)
                || category.contains(QLatin1String("Panel"), Qt::CaseInsensitive)
                || category.contains(QLatin1String("Applet"), Qt::CaseInsensitive)
                || category.contains(QLatin1String("Shell"), Qt::CaseInsensitive)))
            return category;
    }
    return {};
}

bool programFound(const QString& program)
{
    // A full path is checked where it stands; a bare name is looked for in the folders of PATH.
    if (program.startsWith(QLatin1Char('/'))) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable();
    }
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// Reasons go to the administrator's terminal.
QString tr(const char* text)
{
    // The context is part of the key in the catalogue: under another name these reasons would come
    // out untranslated.
    return QCoreApplication::translate("LayoutGenerator", text);
}

} // namespace

// The program an Exec line runs, without its folder.
QString programOf(const QString& exec)
{
    // Skipping empty sections ignores leading blanks: "  /usr/bin/env app" gives "/usr/bin/env",
    // and the part after its last slash is "env". A name without a slash is returned whole.
    const QString first = exec.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    return first.section(QLatin1Char('/'), -1);
}

// The desktop entries below `top`/`relative`, as the bytes of their names
// relative to `top`. Folders are entered, links to folders are not.
void listDesktopEntries(
    const QByteArray& top, const QByteArray& relative, int depth, std::vector<QByteArray>* found)
{
    // Each level keeps its folder open while the deeper ones are read, so this bounds open
    // descriptors as well as recursion.
    if (depth > 32)
        return;
    // The two are joined without a separator, so top has to end in a slash when relative is empty;
    // the nested calls add the slash to relative themselves. A folder that cannot be opened adds
    // nothing and is not reported.
    DIR* dir = ::opendir((top + relative).constData());
    if (!dir)
        return;
    while (const dirent* each = ::readdir(dir)) {
        const QByteArray name(each->d_name);
        if (name == "." || name == "..")
            continue;
        bool folder = each->d_type == DT_DIR;
        // Some file systems do not report a type. The stat then must not follow links, or a link
        // to a folder would be entered here, and a link back up would be walked in circles.
        if (each->d_type == DT_UNKNOWN) {
            struct stat info;
            folder = ::fstatat(::dirfd(dir), each->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0
                && S_ISDIR(info.st_mode);
        }
        // A folder whose name ends in ".desktop" is entered, not listed. Anything else is listed
        // by its name alone; judge() finds out whether it can be read.
        if (folder)
            listDesktopEntries(top, relative + name + '/', depth + 1, found);
        else if (name.endsWith(".desktop"))
            found->push_back(relative + name);
    }
    ::closedir(dir);
}

// The checks run in order and the first that fails gives the reason. The entry is handed over only
// after the last one, so a verdict without an entry means the program is left out.
Verdict judge(const QString& path, const QString& shortcut, const QString& lang,
    const QStringList& desktopNames, bool all, bool keepEditor)
{
    Verdict verdict;
    QString why;
    std::optional<DesktopEntry> entry = parseDesktopEntry(path, lang, &why);
    const auto leave = [&verdict](const QString& reason, const QString& detail = {}) {
        verdict.reason = reason;
        verdict.detail = detail;
        return verdict;
    };
    if (!entry)
        return leave(tr("cannot be read"), why);
    const auto shownHere = [&desktopNames](const QStringList& desktops) {
        // False for an empty list. That suits NotShowIn, but an empty OnlyShowIn means every
        // desktop, hence the extra test for it below. With desktopNames holding "Velk",
        // OnlyShowIn=GNOME;Velk; passes and OnlyShowIn=GNOME; does not.
        return std::any_of(desktops.begin(), desktops.end(),
            [&desktopNames](const QString& desktop) { return desktopNames.contains(desktop); });
    };
    if (entry->type != QLatin1String("Application"))
        return leave(tr("not an application"), QStringLiteral("Type=") + entry->type);
    if (entry->hidden)
        return leave(tr("Hidden=true"));
    if (entry->noDisplay)
        return leave(tr("NoDisplay=true"));
    if (!entry->onlyShowIn.isEmpty() && !shownHere(entry->onlyShowIn))
        return leave(tr("shown only in other desktops"),
            QStringLiteral("OnlyShowIn=") + entry->onlyShowIn.join(QLatin1Char(';')));
    if (shownHere(entry->notShowIn))
        return leave(tr("kept from this desktop"),
            QStringLiteral("NotShowIn=") + entry->notShowIn.join(QLatin1Char(';')));
    if (!entry->tryExec.isEmpty() && !programFound(entry->tryExec))
        return leave(tr("TryExec program not found"), entry->tryExec);
    if (entry->exec.isEmpty())
        return leave(tr("no Exec"));
    if (entry->name.isEmpty())
        return leave(tr("no Name"));
    // Both the name and the shortcut have to fit; a length of exactly maxTextLength is still kept.
    if (qMax(entry->name.size(), shortcut.size()) > SettingsFile::maxTextLength)
        return leave(
            tr("name longer than the launcher reads (%1 characters)").arg(SettingsFile::maxTextLength));
    // Either flag lifts only these last two checks: a hidden entry or one without a command is
    // left out even with all set.
    if (!all && !keepEditor) {
        if (isSessionPart(*entry))
            return leave(tr("part of the session (--all keeps it)"), programOf(entry->exec));
        const QString mark = settingsOrShellCategory(entry->categories);
        if (!mark.isEmpty())
            return leave(tr("a settings dialog or part of a desktop's shell (--all keeps it)"),
                QStringLiteral("Categories: ") + mark);
    }
    verdict.entry = std::move(entry);
    return verdict;
}

} // namespace ProgramSelection
