// SPDX-License-Identifier: GPL-2.0-or-later
#include "launchable.h"

#include "applicationitem.h"
#include "categoryitem.h"
#include "desktopentry.h"
#include "entrydisplay.h"
#include "paths.h"

#include <optional>

// Turns a catalogue entry into the record or command text that is launched. A shortcut is resolved
// to a path and parsed, and the result is copied into a fresh ApplicationItem before the
// catalogue's own arguments and display values go on top. An action's record is derived from a
// finished program record, so that one has to be made first. A relative shortcut is joined to the
// applications folder with no separator added here, and that folder is looked up once per process.
QString desktopEntryPath(const QString& shortcut)
{
    if (shortcut.startsWith(QLatin1Char('/')))
        return shortcut;
    // Asked for every entry of the catalogue at each check.
    static const QString folder = Paths::text(Paths::applicationsDir);
    return folder + shortcut;
}

QString extraArgsProgram(const QString& extraArgs)
{
    const QStringList pieces = extraArgs.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The sudo test looks for the text anywhere in the piece, so "gksudo -k synaptic" passes over
    // "gksudo" and "-k" and gives "synaptic".
    for (const QString& piece : pieces) {
        if (!piece.contains(QLatin1String("sudo")) && !piece.startsWith(QLatin1Char('-')))
            return piece;
    }
    return {};
}

std::unique_ptr<ApplicationItem> makeApplicationItem(const CategoryItem& item, const QString& lang)
{
    auto record = std::make_unique<ApplicationItem>();
    std::optional<DesktopEntry> entry;
    if (item.isFolder) {
        record->folderId = item.folderId;
    } else if (!item.shortcut.isEmpty()) {
        entry = parseDesktopEntry(desktopEntryPath(item.shortcut), lang);
        if (!entry)
            return nullptr;
        record->exec = entry->exec;
        record->startupWMClass = entry->startupWMClass;
        record->startupNotify = entry->startupNotify;
        // Decided before the extra arguments are appended: an entry without a command of its own
        // never asks for a terminal.
        record->terminal = entry->terminal && !entry->exec.isEmpty();
        record->actions = entry->actions;
        record->comment = entry->comment.isEmpty() ? entry->plainComment : entry->comment;
    }

    record->isFolder = item.isFolder;
    // The arguments become part of exec, so field codes written in them are expanded at launch
    // like those of the Exec line.
    if (!item.extraArgs.isEmpty())
        record->exec += QLatin1Char(' ') + item.extraArgs;
    // Name, description and icons by the rule every view of the entry shares.
    const EntryDisplay display = entryDisplay(item, entry ? &*entry : nullptr);
    record->name = display.name;
    record->desc = display.desc;
    record->icon = display.icon;
    record->iconFromDesktopEntry = !display.iconFromLayout && !display.icon.isEmpty();
    record->selectedIcon = display.selectedIcon;
    return record;
}

// The name stays the program's, so %c and the terminal title show the program; the action's own
// name goes into desc.
std::unique_ptr<ApplicationItem> makeActionItem(const ApplicationItem& program, const DesktopAction& action)
{
    auto record = std::make_unique<ApplicationItem>();
    record->exec = action.exec;
    record->name = program.name;
    record->desc = action.name;
    record->icon = action.icon.isEmpty() ? program.icon : action.icon;
    record->startupWMClass = program.startupWMClass;
    record->startupNotify = program.startupNotify;
    record->terminal = program.terminal;
    return record;
}

namespace {

// A word the shell reads back as it stands: plain file-name characters as
// they are, anything else in single quotes.
QString shellWord(const QString& text)
{
    // Empty text counts as not plain and becomes '', which the shell still reads as a word; bare,
    // the argument would vanish.
    bool plain = !text.isEmpty();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool safe = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
            || u == '/' || u == '.' || u == '_' || u == '-' || u == '+' || u == '@' || u == ',' || u == ':';
        if (!safe) {
            plain = false;
            break;
        }
    }
    if (plain)
        return text;
    QString quoted = text;
    // A single quote cannot be escaped inside single quotes, so each one closes the quoting, adds
    // \' and reopens it: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

// The browser may be one found on PATH, in a folder of any name.
QString helpCommand(const QString& browser, const QString& document)
{
    return shellWord(browser) + QLatin1Char(' ') + shellWord(document);
}
