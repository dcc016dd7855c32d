// SPDX-License-Identifier: GPL-2.0-or-later
#include "launchable.h"

#include "applicationitem.h"
#include "categoryitem.h"
#include "desktopentry.h"
#include "paths.h"

// Finds the file that makeApplicationItem reads before it lays the catalogue's values over the
// result. The folder and the name are joined without a separator, so the folder constant must end
// in a slash.
QString desktopEntryPath(const QString& shortcut)
{
    if (shortcut.startsWith(QLatin1Char('/')))
        return shortcut;
    return QLatin1String(Paths::applicationsDir) + shortcut;
}

QString extraArgsProgram(const QString& extraArgs)
{
    const QStringList pieces = extraArgs.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& piece : pieces) {
        // "sudo" is matched anywhere in the word, so "gksudo -k synaptic" gives "synaptic".
        if (!piece.contains(QLatin1String("sudo")) && !piece.startsWith(QLatin1Char('-')))
            return piece;
    }
    return {};
}

std::unique_ptr<ApplicationItem> makeApplicationItem(const CategoryItem& item, const QString& lang)
{
    std::unique_ptr<ApplicationItem> record;
    if (item.isFolder) {
        // A folder's shortcut is not read, but the catalogue's values below still apply to it.
        record = std::make_unique<ApplicationItem>();
        record->folderId = item.folderId;
    } else if (!item.shortcut.isEmpty()) {
        record = readDesktopEntry(desktopEntryPath(item.shortcut), lang);
        if (!record)
            return nullptr;
    } else {
        record = std::make_unique<ApplicationItem>();
    }

    // The catalogue's own values win over the desktop entry's.
    record->isFolder = item.isFolder;
    // Without a shortcut the command starts with this blank: "gimp" becomes " gimp".
    if (!item.extraArgs.isEmpty())
        record->exec += QLatin1Char(' ') + item.extraArgs;
    if (!item.name.isEmpty())
        record->name = item.name;
    if (!item.desc.isEmpty())
        record->desc = item.desc;
    // Must follow the name's override, so that the description falls back to the final name.
    if (record->desc.isEmpty())
        record->desc = record->name;
    if (!item.icon.isEmpty())
        record->icon = item.icon;
    if (!item.selectedIcon.isEmpty())
        record->selectedIcon = item.selectedIcon;
    return record;
}

QString helpCommand(const QString& browser, const QString& document)
{
    // An empty document is quoted too, so the browser still receives one, empty, argument.
    bool plain = !document.isEmpty();
    for (const QChar c : document) {
        const char16_t u = c.unicode();
        const bool safe = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
            || u == '/' || u == '.' || u == '_' || u == '-' || u == '+' || u == '@' || u == ',' || u == ':';
        if (!safe) {
            plain = false;
            break;
        }
    }
    QString argument = document;
    if (!plain) {
        // A quote cannot be escaped inside single quotes, so each one closes the string, adds an
        // escaped quote and reopens it: it's becomes 'it'\''s'.
        argument.replace(QLatin1Char('\''), QLatin1String("'\\''"));
        argument = QLatin1Char('\'') + argument + QLatin1Char('\'');
    }
    return browser + QLatin1Char(' ') + argument;
}
