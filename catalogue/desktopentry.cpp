// SPDX-License-Identifier: GPL-2.0-or-later
#include "desktopentry.h"

#include "applicationitem.h"
#include "paths.h"
#include "regularfile.h"

#include <QFile>
#include <QHash>

#include <unistd.h>

namespace {

// "Name[" and "GenericName[" carry the language tag between the prefix and
// the last "]"; a key without "]" is malformed and skipped.
void readTagged(const QString& key, const QString& value, int prefixLength, QHash<QString, QString>* target)
{
    // With "Name[de]" and a prefix length of 5, the "]" is at 7 and mid(5, 2) gives "de". The
    // prefix holds no "]", so the length is never negative; a repeated tag overwrites its earlier
    // value.
    const int close = key.lastIndexOf(QLatin1Char(']'));
    if (close >= 0)
        target->insert(key.mid(prefixLength, close - prefixLength), value);
}

// Empty parts are dropped, so "a;b;" and "a;;b" both give a and b. Spaces around a part stay,
// which is why the action ids are trimmed when they are looked up.
QStringList listValue(const QString& value)
{
    return value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

bool isTrue(const QString& value)
{
    return value.toLower() == QLatin1String("true");
}

// The keys the reader takes in its own group, without their language tag,
// or an empty string for any other key.
QString recognisedKey(const QString& key, const QString& line)
{
    // Tested before the loop, whose plain "Name" prefix would match a translated key as well.
    if (key.startsWith(QLatin1String("Name[")))
        return QStringLiteral("Name[...]");
    if (line.startsWith(QLatin1String("GenericName[")))
        return QStringLiteral("GenericName[...]");
    // The same prefixes that parseDesktopEntry matches with startsWith, so "IconName" is reported
    // as "Icon". Keys compared whole there, such as "Terminal", give an empty string.
    for (const char* prefix :
        { "Name", "Icon", "Exec", "StartupWMClass", "StartupNotify", "X-KDE-StartupNotify" }) {
        if (key.startsWith(QLatin1String(prefix)))
            return QLatin1String(prefix);
    }
    return {};
}

// The value for `lang` or the best of its fallbacks; empty when the entry has
// none of them.
QString localizedValue(const QHash<QString, QString>& values, const QString& lang)
{
    // An empty value counts as missing, here and for the fallbacks: after "Name[de_DE]=" the text
    // can still come from "Name[de]".
    const QString exact = values.value(lang);
    if (!exact.isEmpty())
        return exact;
    for (const QString& tag : languageFallbacks(lang)) {
        const QString value = values.value(tag);
        if (!value.isEmpty())
            return value;
    }
    return {};
}

// What one "[Desktop Action id]" group says. Its keys are matched whole, as
// the desktop entry standard has them: these groups were never read by
// prefix.
struct ActionGroup {
    QHash<QString, QString> names;
    QString plainName;
    QString icon;
    QString exec;

    // Expects key and value already trimmed. "Name[de]" has 8 characters; taking off 5 for the
    // prefix and 1 for the bracket leaves the 2 of the tag.
    void read(const QString& key, const QString& value)
    {
        if (key == QLatin1String("Name"))
            plainName = value;
        else if (key.startsWith(QLatin1String("Name[")) && key.endsWith(QLatin1Char(']')))
            names.insert(key.mid(5, key.size() - 6), value);
        else if (key == QLatin1String("Icon"))
            icon = value;
        else if (key == QLatin1String("Exec"))
            exec = value;
    }
};

// The trailing space belongs to the prefix, so what follows it in the group name is the bare id:
// "Desktop Action new" gives "new".
const QLatin1String actionGroupPrefix("Desktop Action ");

bool readable(const QString& path)
{
    return ::access(QFile::encodeName(path).constData(), R_OK) == 0;
}

} // namespace

// Peels the parts off from the right: "de_DE.UTF-8@euro" loses "@euro", then ".UTF-8", then "_DE",
// leaving "de". The modifier has to go first, because cutting at the dot would throw it away with
// the encoding. Country and modifier keep their leading "_" and "@", so the tags are built by
// plain joining: de_DE@euro, de_DE, de@euro, de.
QStringList languageFallbacks(const QString& lang)
{
    QString rest = lang;
    QString modifier;
    const int at = rest.indexOf(QLatin1Char('@'));
    if (at >= 0) {
        modifier = rest.mid(at);
        rest.truncate(at);
    }
    const int dot = rest.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        rest.truncate(dot);
    QString country;
    const int underscore = rest.indexOf(QLatin1Char('_'));
    if (underscore >= 0) {
        country = rest.mid(underscore);
        rest.truncate(underscore);
    }

    QStringList tags;
    if (!country.isEmpty() && !modifier.isEmpty())
        tags << rest + country + modifier;
    if (!country.isEmpty())
        tags << rest + country;
    if (!modifier.isEmpty())
        tags << rest + modifier;
    tags << rest;
    // Callers try the exact tag themselves, so it is not offered again; plain "de" therefore gives
    // an empty list. The empty tag, left over when `lang` has no language part, goes too.
    tags.removeAll(lang);
    tags.removeAll(QString());
    return tags;
}

// Works in two stages: one pass over the lines collects every translation by its tag and every
// action group by its id, and only then are names, texts and actions chosen. Lines may therefore
// come in any order, such as an action group before the "Actions" key that lists it.
std::optional<DesktopEntry> parseDesktopEntry(const QString& path, const QString& lang, QString* reason)
{
    RegularFile::Result file = RegularFile::read(path, maxDesktopEntrySize);
    if (file.status != RegularFile::Status::Ok) {
        if (reason)
            *reason = file.reason;
        return std::nullopt;
    }

    DesktopEntry entry;
    QHash<QString, QString> names;
    QHash<QString, QString> genericNames;
    QHash<QString, QString> keywords;
    QHash<QString, QString> comments;
    QString plainName;
    // Lines before the first group header count as the entry's own, as they
    // always have.
    bool ownGroup = true;
    QString group;
    // The keys already reported for the current group, so that twenty "Name[...]" lines in it add
    // one entry to ignoredKeys.
    QStringList ignoredHere;
    QStringList actionIds;
    QHash<QString, ActionGroup> actionGroups;
    // Points into actionGroups, where an insertion may move the elements. That holds because only
    // a group header inserts, and the same statement sets this pointer anew.
    ActionGroup* actionGroup = nullptr;

    const QString text = QString::fromUtf8(file.data);
    // The parts are views into `text`, which must stay alive and unchanged during the loop.
    // Trimming also removes the "\r" of files with CRLF line ends.
    for (QStringView rawLine : QStringView(text).split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed().toString();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2);
            ownGroup = group == QLatin1String("Desktop Entry");
            ignoredHere.clear();
            // A group that comes twice is read as one, as a later key of the
            // entry's own group overwrites an earlier one.
            actionGroup = group.startsWith(actionGroupPrefix)
                ? &actionGroups[group.mid(actionGroupPrefix.size())]
                : nullptr;
            continue;
        }
        // The first "=" divides the line, so "Exec=env A=b prog" keeps "env A=b prog" as its
        // value. A "#" comment that contains "=" gets this far too, but its key starts with "#"
        // and matches none of the tests.
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = line.left(equals);
        const QString value = line.mid(equals + 1);

        if (!ownGroup) {
            if (actionGroup)
                actionGroup->read(key.trimmed(), value.trimmed());
            // An action's "Name" or "Exec" is stored in its group above and still listed here, as
            // it is not taken for the entry itself.
            const QString known = recognisedKey(key, line);
            if (!known.isEmpty() && !ignoredHere.contains(known)) {
                ignoredHere << known;
                entry.ignoredKeys << group + QStringLiteral(": ") + known;
            }
            continue;
        }

        // The order of these tests matters: "Name[" must be looked at before
        // the plain "Name" prefix, so an unmatched translation never ends up
        // as the plain name.
        if (key.startsWith(QLatin1String("Name["))) {
            readTagged(key, value, 5, &names);
        } else if (line.startsWith(QLatin1String("GenericName["))) {
            readTagged(key, value, 12, &genericNames);
        } else if (key.startsWith(QLatin1String("Name"))) {
            plainName = value;
        } else if (line.startsWith(QLatin1String("Icon"))) {
            entry.icon = value;
        } else if (key.startsWith(QLatin1String("Exec"))) {
            entry.exec = value;
        } else if (key.startsWith(QLatin1String("StartupWMClass"))) {
            entry.startupWMClass = value;
        } else if (key.startsWith(QLatin1String("StartupNotify"))
            || key.startsWith(QLatin1String("X-KDE-StartupNotify"))) {
            entry.startupNotify = isTrue(value);
        } else if (key == QLatin1String("Terminal")) {
            entry.terminal = isTrue(value);
        } else if (key == QLatin1String("Actions")) {
            // Only the ids are kept for now; the groups they name usually follow further down and
            // are looked up after the loop.
            actionIds = listValue(value);
        } else if (key == QLatin1String("Type")) {
            entry.type = value;
        } else if (key == QLatin1String("TryExec")) {
            entry.tryExec = value;
        } else if (key == QLatin1String("NoDisplay")) {
            entry.noDisplay = isTrue(value);
        } else if (key == QLatin1String("Hidden")) {
            entry.hidden = isTrue(value);
        } else if (key == QLatin1String("Categories")) {
            entry.categories = listValue(value);
        } else if (key == QLatin1String("OnlyShowIn")) {
            entry.onlyShowIn = listValue(value);
        } else if (key == QLatin1String("NotShowIn")) {
            entry.notShowIn = listValue(value);
        } else if (key == QLatin1String("GenericName")) {
            entry.plainGenericName = value;
        } else if (key.startsWith(QLatin1String("Keywords["))) {
            readTagged(key, value, 9, &keywords);
        } else if (key == QLatin1String("Keywords")) {
            entry.plainKeywords = listValue(value);
        } else if (key.startsWith(QLatin1String("Comment["))) {
            readTagged(key, value, 8, &comments);
        } else if (key == QLatin1String("Comment")) {
            entry.plainComment = value;
        }
    }

    // The exact tag first, as always; the generic name in exactly that
    // language before the fallbacks of the name.
    entry.nameLocalized = true;
    entry.name = names.value(lang);
    if (entry.name.isEmpty())
        entry.name = genericNames.value(lang);
    if (entry.name.isEmpty())
        entry.name = localizedValue(names, lang);
    // Reached when no translation has any text, so nameLocalized is false also when the plain name
    // is empty and the entry has no name at all.
    if (entry.name.isEmpty()) {
        entry.name = plainName;
        entry.nameLocalized = false;
    }
    entry.plainName = plainName;
    entry.genericName = localizedValue(genericNames, lang);
    entry.keywords = listValue(localizedValue(keywords, lang));
    entry.comment = localizedValue(comments, lang);
    // Going through the ids rather than the groups keeps the order of "Actions" and leaves out
    // groups that the key does not list.
    for (const QString& id : actionIds) {
        const auto group = actionGroups.constFind(id.trimmed());
        if (group == actionGroups.constEnd())
            continue;
        DesktopAction action;
        action.id = id.trimmed();
        action.name = localizedValue(group->names, lang);
        if (action.name.isEmpty())
            action.name = group->plainName;
        action.icon = group->icon;
        action.exec = group->exec;
        // Without a name there is nothing to show, without a command nothing
        // to start (actions that only a D-Bus service runs).
        if (action.name.isEmpty() || action.exec.isEmpty())
            continue;
        // An id listed twice, as in "new;new;", gives one action.
        bool listed = false;
        for (const DesktopAction& other : std::as_const(entry.actions))
            listed = listed || other.id == action.id;
        if (!listed)
            entry.actions << action;
    }
    return entry;
}

// Gives nullptr only when the file cannot be read; an entry without a name or command still yields
// a record, with those fields empty.
std::unique_ptr<ApplicationItem> readDesktopEntry(const QString& path, const QString& lang)
{
    const std::optional<DesktopEntry> entry = parseDesktopEntry(path, lang);
    if (!entry)
        return nullptr;
    auto record = std::make_unique<ApplicationItem>();
    record->icon = entry->icon;
    record->exec = entry->exec;
    record->startupWMClass = entry->startupWMClass;
    record->name = entry->name;
    record->startupNotify = entry->startupNotify;
    record->actions = entry->actions;
    // A record without a command is never marked for the terminal, as there would be nothing to
    // run in it.
    record->terminal = entry->terminal && !entry->exec.isEmpty();
    return record;
}

QString findIconFile(const QString& name)
{
    const QString icons = Paths::text(Paths::iconsDir);
    // The order decides which picture wins when several folders have the name: 64 pixels before
    // the pixmaps folder, then 48, then 32. The name is appended directly, so each folder has to
    // end in "/".
    const QString prefixes[] = {
        QString(),
        icons + QLatin1String("default.kde/64x64/apps/"),
        Paths::text(Paths::pixmapsDir),
        icons + QLatin1String("default.kde/48x48/apps/"),
        icons + QLatin1String("default.kde/32x32/apps/"),
        icons + QLatin1String("hicolor/32x32/apps/"),
    };
    QString candidate;
    for (const QString& prefix : prefixes) {
        candidate = prefix + name;
        if (readable(candidate))
            return candidate;
        candidate += QLatin1String(".png");
        if (readable(candidate))
            return candidate;
    }
    // Here this is the last folder's path with ".png", already found unreadable, so callers must
    // cope with a file that does not open.
    return candidate;
}
