// SPDX-License-Identifier: GPL-2.0-or-later
#include "layoutchecker.h"

#include "catalogueops.h"
#include "categorycontents.h"
#include "categoryitem.h"
#include "desktopentry.h"
#include "entrydisplay.h"
#include "iconlookup.h"
#include "launchable.h"
#include "paths.h"
#include "settingsfile.h"
#include "simplecategory.h"
#include "simplesettings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamAttributes>

#include <algorithm>

namespace {

QString tr(const char* text)
{
    // The context is fixed as "LayoutChecker", so every text of this file is looked up there,
    // including those passed on as variables by summariseFacts().
    return QCoreApplication::translate("LayoutChecker", text);
}

// The languages in which each "parcel" element of a layout file has a name
// with text ("name" elements anywhere inside it, as the loader finds them).
class NameLanguages : public SettingsFile::Handler {
public:
    // One outermost "parcel" element. The line, shortcut and extraArgs are what checkCatalogue()
    // later matches against a loaded item; langs gets one entry per name that has text.
    struct Parcel {
        int line = 0;
        QString shortcut;
        QString extraArgs;
        QStringList langs;
    };
    std::vector<Parcel> parcels;

    QString startElement(QStringView tag, const QXmlStreamAttributes& attributes, int line) override
    {
        // Counted up before the tests, so the outermost element has depth 1 and 0 is free to mean
        // "not inside one" in parcelDepth and nameDepth. With simpleui > parcel > name,
        // parcelDepth becomes 2 and nameDepth 3.
        ++depth;
        // A parcel nested in another starts no new record; its names go to the outer one.
        if (tag == QLatin1String("parcel") && parcelDepth == 0) {
            parcelDepth = depth;
            parcels.push_back({ line, attributes.value(QLatin1String("shortcut")).toString(),
                attributes.value(QLatin1String("extraargs")).toString(), {} });
        } else if (tag == QLatin1String("name") && parcelDepth > 0 && nameDepth == 0) {
            nameDepth = depth;
            nameLang = attributes.value(QLatin1String("lang")).toString();
            nameText.clear();
        }
        return {};
    }
    void endElement() override
    {
        // Compared before depth is lowered, while it is still the depth of the closing element.
        // nameDepth is set only inside a parcel, and no second record starts until that parcel
        // closes, so back() exists and is the right one. A name without text is not counted as a
        // language.
        if (depth == nameDepth) {
            if (!nameText.isEmpty())
                parcels.back().langs << nameLang;
            nameDepth = 0;
        }
        if (depth == parcelDepth)
            parcelDepth = 0;
        --depth;
    }
    QString characters(QStringView text) override
    {
        // Appended rather than assigned, so that text arriving in pieces, or broken up by child
        // elements, ends up as one name.
        if (nameDepth > 0)
            nameText += text;
        return {};
    }

private:
    int depth = 0;
    int parcelDepth = 0;
    int nameDepth = 0;
    QString nameLang;
    QString nameText;
};

// True as soon as an item turns up at any depth, whether or not this machine can show it. Folders
// that hold nothing but empty folders give false. checkItem() uses this to tell a folder that is
// empty by design of the layout from one that is merely empty here.
bool holdsEntries(const CategoryContents& contents)
{
    if (!contents.items.empty())
        return true;
    for (const auto& folder : contents.folders) {
        if (holdsEntries(*folder->contents))
            return true;
    }
    return false;
}

QString label(const CategoryItem& item)
{
    if (item.isFolder)
        return item.folderId;
    // Empty when the item has neither text; checkItem() has a message without a name for that
    // case.
    return item.shortcut.isEmpty() ? item.extraArgs : item.shortcut;
}

} // namespace

void LayoutChecker::report(const QString& file, int line, const QString& message)
{
    // The note flag keeps its default of false, which is what makes hasProblems() true.
    found.push_back({ file, line, message });
}

void LayoutChecker::note(const QString& file, int line, const QString& message)
{
    found.push_back({ file, line, message, true });
}

// With verbose output the message becomes a note at once; otherwise it is dropped and only a
// counter goes up. The summaries count calls, so a caller must come here once for each thing to be
// counted.
void LayoutChecker::fact(Fact kind, const QString& file, int line, const QString& message)
{
    if (verboseOutput)
        note(file, line, message);
    else if (kind == Fact::NotInstalled)
        ++notInstalled;
    else if (kind == Fact::Untranslated)
        ++untranslatedCount;
    else if (kind == Fact::GenericIcon)
        ++genericIcons;
    else if (kind == Fact::Filled)
        ++filledContents;
    else
        ++ignoredGroups;
}

// Has to run after all calls of fact(). With verbose output the counters it tests are still 0 and
// it adds nothing. Nothing resets them, so one checker serves one catalogue.
void LayoutChecker::summariseFacts(const QString& layoutFile)
{
    // A layout made for many machines names more than any one has: hiding
    // what is absent is how it fits each of them.
    const auto sum = [&](int count, const char* one, const char* many) {
        if (count == 1)
            note(layoutFile, 0, tr(one));
        else if (count > 1)
            note(layoutFile, 0, tr(many).arg(count));
    };
    sum(notInstalled, "one entry is not shown: this machine lacks its desktop entry (--verbose names it)",
        "%1 entries are not shown: this machine lacks their desktop entries (--verbose names them)");
    sum(untranslatedCount, "one entry shows its desktop entry's untranslated name (--verbose names it)",
        "%1 entries show their desktop entry's untranslated name (--verbose names them)");
    sum(genericIcons, "one entry is drawn with the generic application icon (--verbose names it)",
        "%1 entries are drawn with the generic application icon (--verbose names them)");
    if (filledContents > 0)
        note(layoutFile, 0,
            tr("%1 tabs and folders fill themselves with installed programs of their categories: %2 added "
               "(--verbose names them)")
                .arg(filledContents)
                .arg(filledPrograms));
    sum(ignoredGroups,
        "one desktop entry has groups besides [Desktop Entry] and its actions, which the launcher ignores "
        "(--verbose names them)",
        "%1 desktop entries have groups besides [Desktop Entry] and their actions, which the launcher "
        "ignores (--verbose names them)");
}

void LayoutChecker::tabLoaded(const SimpleCategory& tab, int line)
{
    // Only the address is kept, here and in itemLoaded() and contentsFilled(). The loaded objects
    // must neither move nor be destroyed before checkCatalogue() is done with them.
    tabLines.emplace_back(&tab, line);
}

void LayoutChecker::itemLoaded(const CategoryItem& item, int line)
{
    itemLines.emplace_back(&item, line);
}

void LayoutChecker::skinImagesLoaded(int line)
{
    skinLine = line;
}

void LayoutChecker::searchSwitchedOff(int line)
{
    searchOffLine = line;
}

void LayoutChecker::contentsFilled(const CategoryContents& contents, int added)
{
    filled.emplace_back(&contents, added);
}

void LayoutChecker::checkPicture(const QString& file, int line, const QString& what, const QString& path)
{
    // A directory or an empty path counts as not found, just like a missing file.
    if (!QFileInfo(path).isFile())
        report(file, line, tr("%1 not found: %2").arg(what, path));
}

// Call it once the loader has delivered all its callbacks, as it works through the lists they
// filled. The order of the steps hardly shows in the result, since problems() sorts by line; only
// the summary must come last.
void LayoutChecker::checkCatalogue(const SimpleSettings& settings, const QString& layoutFile)
{
    // Deliberate for a kiosk, and worth knowing when users ask why typing finds nothing.
    if (!settings.searchEnabled)
        note(layoutFile, searchOffLine, tr("typing to search is switched off"));
    const std::pair<const char*, const QString*> skin[] = {
        { "barBackground", &settings.barBackground },
        { "selTabLeft", &settings.selTabLeft },
        { "selTabBackground", &settings.selTabBackground },
        { "selTabRight", &settings.selTabRight },
        { "tabDivider", &settings.tabDivider },
        { "iconBackground", &settings.iconBackground },
        { "folderBarBackground", &settings.folderBarBackground },
        { "upFolderHigh", &settings.upFolderHigh },
        { "upFolderNorm", &settings.upFolderNorm },
    };
    // All the skin pictures share one line, that of skinImagesLoaded(); if it was never called,
    // the line is 0 and the message concerns the whole file.
    for (const auto& [name, path] : skin)
        checkPicture(layoutFile, skinLine, tr("skin picture \"%1\"").arg(QLatin1String(name)), *path);

    // Filled tabs and folders change with what is installed: worth a word, never a fault.
    for (const auto& [contents, added] : filled) {
        // The owner of the filled contents is found by address, first among the tabs, then among
        // the folders. The contents are captured by an initialiser because a structured binding
        // cannot be captured directly before C++20.
        const auto tab = std::find_if(tabLines.begin(), tabLines.end(),
            [contents = contents](const auto& t) { return t.first->contents.get() == contents; });
        const auto folder = std::find_if(itemLines.begin(), itemLines.end(),
            [contents = contents](const auto& i) { return i.first->contents.get() == contents; });
        const QString what = tab != tabLines.end()
            ? tr("tab \"%1\"").arg(tab->first->id)
            : tr("folder \"%1\"").arg(folder != itemLines.end() ? folder->first->folderId : QString());
        const int line = tab != tabLines.end() ? tab->second : folder != itemLines.end() ? folder->second : 0;
        // Added up apart from fact(), which counts only the calls. Two fills that add 3 and 5
        // programs give "2 tabs and folders" and "8 added" in the summary.
        filledPrograms += added;
        fact(Fact::Filled, layoutFile, line,
            tr("%1 holds the installed programs of %2: %3 added")
                .arg(what, contents->fillCategories.join(QStringLiteral(", ")))
                .arg(added));
    }
    for (const auto& [tab, line] : tabLines) {
        // Where the tab bar looks for the tab's icon.
        checkPicture(layoutFile, line, tr("tab \"%1\": icon").arg(tab->id), Paths::dataPicture(tab->icon));
        // The background is checked as the path it already is, without the lookup the icon goes
        // through.
        checkPicture(layoutFile, line, tr("tab \"%1\": background").arg(tab->id), tab->background);
    }
    // The loader keeps only the name it chose; whether the layout has one in
    // its language shows only in the file. Entries are matched by line and
    // identity, as one line may hold several.
    NameLanguages names;
    SettingsFile::read(layoutFile, &names);
    // Parcels by line, so that matching costs what one line holds, not the file.
    QHash<int, std::vector<const NameLanguages::Parcel*>> parcelsAt;
    // The hash points into names.parcels, which must not grow from here on.
    for (const NameLanguages::Parcel& parcel : names.parcels)
        parcelsAt[parcel.line].push_back(&parcel);
    // The language must match exactly: a name in "de" does not count for "de_AT". A line without
    // parcels yields an empty list and so false.
    const auto nameInLang = [&](const CategoryItem& item, int line) {
        for (const NameLanguages::Parcel* parcel : parcelsAt.value(line)) {
            if (parcel->shortcut == item.shortcut && parcel->extraArgs == item.extraArgs
                && parcel->langs.contains(settings.lang))
                return true;
        }
        return false;
    };

    for (const auto& [item, line] : itemLines) {
        // An item that is not shown has already had its message from checkItem(); what its cell
        // would lack no longer matters.
        if (checkItem(*item, layoutFile, line))
            checkCell(*item, layoutFile, line, settings.lang, nameInLang(*item, line));
    }
    summariseFacts(layoutFile);
}

void LayoutChecker::checkCell(
    const CategoryItem& item, const QString& file, int line, const QString& lang, bool layoutNameInLang)
{
    const QString name = label(item);
    std::optional<DesktopEntry> entry;
    // An entry made of "extraargs" alone has no desktop entry. The optional then stays empty, and
    // name and icon can come only from the layout.
    if (!item.isFolder && !item.shortcut.isEmpty()) {
        const QString path = desktopEntryPath(item.shortcut);
        QString reason;
        entry = parseDesktopEntry(path, lang, &reason);
        if (!entry) {
            // An unreadable desktop entry is a problem, not a fact of the machine, and ends the
            // checks because there is no cell left to judge.
            report(file, line, tr("entry \"%1\" gets no cell: desktop entry %2: %3").arg(name, path, reason));
            return;
        }
        // The actions the entry lists are read from their groups and offered
        // in the cell's menu; only the other groups go unread.
        const auto offered = [&](const QString& group) {
            const QLatin1String prefix("Desktop Action ");
            return group.startsWith(prefix)
                && std::any_of(entry->actions.begin(), entry->actions.end(),
                    [&](const DesktopAction& action) { return action.id == group.mid(prefix.size()); });
        };
        QStringList groups;
        for (const QString& key : entry->ignoredKeys) {
            // An ignored key reads "GROUP: KEY". The part before the first ": " is the group, and
            // each group is taken once however many keys it has.
            const QString group = key.section(QStringLiteral(": "), 0, 0);
            if (!groups.contains(group) && !offered(group))
                groups << group;
        }
        // The summary counts desktop entries, not groups: an entry with three ignored groups adds
        // 1 here, but gets three notes from the loop below when output is verbose.
        if (!groups.isEmpty() && !verboseOutput)
            fact(Fact::IgnoredGroups, file, line, {});
        for (const QString& group : verboseOutput ? groups : QStringList()) {
            QStringList keys;
            for (const QString& key : entry->ignoredKeys) {
                if (key.section(QStringLiteral(": "), 0, 0) == group)
                    keys << key.section(QStringLiteral(": "), 1);
            }
            fact(Fact::IgnoredGroups, file, line,
                tr("entry \"%1\": [%2] in its desktop entry is ignored (%3): only [Desktop Entry] and the "
                   "actions "
                   "it lists count")
                    .arg(name, group, keys.join(QStringLiteral(", "))));
        }
    }

    if (item.isFolder)
        return; // a folder's name is the layout's alone, like a tab's

    // The name every view shows, by the rule they share; English names serve "en".
    const EntryDisplay display = entryDisplay(item, entry ? &*entry : nullptr);
    const bool english = lang == QLatin1String("en");
    // A missing name is a problem in any language. A layout name lacking in the layout's language
    // is the layout's fault and is reported too, while an untranslated desktop entry is only a
    // fact of this machine.
    if (display.nameSource == EntryDisplay::NameSource::None)
        report(file, line,
            tr("entry \"%1\" has no name: neither the layout nor its desktop entry gives one").arg(name));
    else if (display.nameSource == EntryDisplay::NameSource::Layout && !english && !layoutNameInLang)
        report(file, line, tr("entry \"%1\" has no name in the layout's language \"%2\"").arg(name, lang));
    else if (display.nameSource == EntryDisplay::NameSource::DesktopEntry && !english
        && !display.nameTranslated)
        fact(Fact::Untranslated, file, line,
            tr("entry \"%1\" is shown as \"%2\": its desktop entry has no name in \"%3\"")
                .arg(name, display.name, lang));

    if (!item.icon.isEmpty())
        return; // the layout's pictures are checked as files
    // Without a desktop entry there is no icon to ask for, so a bare command without a layout icon
    // also counts as drawn with the generic one.
    const QString icon = entry ? entry->icon : QString();
    // The launcher draws such a program with the generic application icon.
    if (icon.isEmpty())
        fact(Fact::GenericIcon, file, line,
            tr("entry \"%1\" has no icon: drawn with the generic application icon").arg(name));
    else if (!IconLookup::resolves(icon))
        fact(Fact::GenericIcon, file, line,
            tr("entry \"%1\": icon \"%2\" found neither in the icon folders nor in the icon theme: drawn "
               "with the generic application icon")
                .arg(name, icon));
}

bool LayoutChecker::checkItem(const CategoryItem& item, const QString& file, int line)
{
    const QString name = label(item);
    // The pictures are checked before availability, so a missing one is reported even for an entry
    // this machine does not show.
    if (!item.icon.isEmpty())
        checkPicture(file, line, tr("\"%1\": icon").arg(name), item.icon);
    if (!item.selectedIcon.isEmpty())
        checkPicture(file, line, tr("\"%1\": selected icon").arg(name), item.selectedIcon);
    if (isAvailable(item))
        return true;

    if (item.isFolder) {
        // Entries that are merely unavailable here make it a note; a folder with no entry at any
        // depth can be shown nowhere and is a problem.
        if (holdsEntries(*item.contents))
            note(file, line,
                tr("folder \"%1\" is not shown: none of its entries is available here").arg(name));
        else
            report(file, line, tr("folder \"%1\" holds no entry and is never shown").arg(name));
    } else if (!item.shortcut.isEmpty()) {
        // An item with both texts is explained by its shortcut; "extraargs" is looked at only when
        // there is none.
        fact(Fact::NotInstalled, file, line,
            tr("entry \"%1\" is not available: desktop entry not found: %2")
                .arg(name, desktopEntryPath(item.shortcut)));
    } else if (!item.extraArgs.isEmpty()) {
        const QString command = extraArgsProgram(item.extraArgs);
        report(file, line,
            command.isEmpty()
                ? tr("entry \"%1\" is not available: \"extraargs\" names no command").arg(name)
                : tr("entry \"%1\" is not available: command not found: %2").arg(name, command));
    } else {
        report(file, line, tr("entry has neither \"shortcut\" nor \"extraargs\" and is never available"));
    }
    return false;
}

// The reference leads into the checker's own list, so use it before anything more is reported.
const std::vector<LayoutChecker::Problem>& LayoutChecker::problems()
{
    // Sorted in place: a huge layout has as many problems as elements, and
    // a sorted copy would double what they take.
    std::vector<QString> files;
    // The order of files is fixed before sorting, as the first mention could not be told while the
    // list is being rearranged. Messages found as b:9, a:2, b:4 come out as b:4, b:9, a:2.
    for (const Problem& problem : found) {
        if (std::find(files.begin(), files.end(), problem.file) == files.end())
            files.push_back(problem.file);
    }
    auto rank = [&files](const Problem& problem) {
        return std::find(files.begin(), files.end(), problem.file) - files.begin();
    };
    std::stable_sort(found.begin(), found.end(), [&rank](const Problem& a, const Problem& b) {
        const auto ra = rank(a);
        const auto rb = rank(b);
        return ra != rb ? ra < rb : a.line < b.line;
    });
    return found;
}

bool LayoutChecker::hasProblems() const
{
    // False for an empty list and for one that holds only notes.
    return std::any_of(found.begin(), found.end(), [](const Problem& problem) { return !problem.note; });
}

QString LayoutChecker::format(const Problem& problem)
{
    const QString message = problem.note ? QStringLiteral("note: ") + problem.message : problem.message;
    if (problem.line <= 0)
        return QStringLiteral("%1: %2").arg(problem.file, message);
    return QStringLiteral("%1:%2: %3").arg(problem.file).arg(problem.line).arg(message);
}
