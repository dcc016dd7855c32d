// SPDX-License-Identifier: GPL-2.0-or-later
#include "categoryfill.h"

#include "categoryitem.h"
#include "loaddiagnostics.h"
#include "paths.h"
#include "programselection.h"
#include "simplecategory.h"
#include "simplesettings.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <vector>

namespace CategoryFill {

namespace {

// Adds installed programs to the tabs and folders that have fill categories. fill() first gathers
// those targets and the ids the layout already names, then walks the applications folders in order
// of precedence and hands each accepted entry to the first target that takes it. Matches wait in
// Target::found until the scan is over, then are sorted and appended as items that carry just a
// shortcut. The ids from desktopFileId() decide both which file hides another and what counts as
// already named.
struct Found {
    QString shortcut;
    QString name;
};

// Borrows `contents` from the settings tree, which must outlive it.
struct Target {
    CategoryContents* contents;
    std::vector<Found> found;
};

// Folders (deepest first, in the layout's order), then the tab itself.
void collectTargets(CategoryContents* contents, std::vector<Target>* targets)
{
    for (const auto& folder : contents->folders)
        collectTargets(folder->contents.get(), targets);
    if (!contents->fillCategories.isEmpty())
        targets->push_back({ contents, {} });
}

// Collects ids rather than shortcuts, so that an entry named by its full path and one named by its
// bare name can be compared.
void collectNamed(const CategoryContents& contents, QSet<QString>* named)
{
    for (const auto& item : contents.items)
        if (!item->shortcut.isEmpty())
            named->insert(desktopFileId(item->shortcut));
    for (const auto& folder : contents.folders)
        collectNamed(*folder->contents, named);
}

QString slashed(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// The launcher's own applications folder, where a layout names entries by their bare names.
QString ownFolder()
{
    return slashed(QDir::cleanPath(Paths::text(Paths::applicationsDir)));
}

} // namespace

QStringList applicationFolders()
{
    QStringList folders;
    const auto add = [&folders](const QString& dataDir) {
        // Relative and empty directories are skipped.
        if (dataDir.startsWith(QLatin1Char('/'))) {
            // Cleaning the path first lets the duplicate test work on text: "/usr/share/" and
            // "/usr/share" both become "/usr/share/applications/".
            const QString folder = slashed(QDir::cleanPath(dataDir + QStringLiteral("/applications")));
            if (!folders.contains(folder))
                folders.append(folder);
        }
    };
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (home.isEmpty())
        home = QFile::decodeName(qgetenv("HOME")) + QStringLiteral("/.local/share");
    add(home);
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    const QString own = ownFolder();
    for (const QString& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        add(dir);
    // When no data directory led to the launcher's own folder it goes last, so its entries yield
    // to those of the same id elsewhere.
    if (!folders.contains(own))
        folders.append(own);
    return folders;
}

QString desktopFileId(const QString& shortcut)
{
    if (shortcut.startsWith(QLatin1Char('/')))
        return shortcut.section(QLatin1Char('/'), -1);
    return QString(shortcut).replace(QLatin1Char('/'), QLatin1Char('-'));
}

void fill(SimpleSettings* settings, LoadDiagnostics* diagnostics)
{
    std::vector<Target> targets;
    for (const auto& tab : settings->categories)
        collectTargets(tab->contents.get(), &targets);
    // Without a target the applications folders need not be read at all.
    if (targets.empty())
        return;

    QSet<QString> named;
    for (const auto& tab : settings->categories)
        if (tab->id != QLatin1String("Favorites"))
            collectNamed(*tab->contents, &named);

    const QString own = ownFolder();
    const QStringList desktopNames { QLatin1String(ProgramSelection::desktopName) };
    QSet<QString> seen;
    for (const QString& folder : applicationFolders()) {
        std::vector<QByteArray> files;
        ProgramSelection::listDesktopEntries(QFile::encodeName(folder), QByteArray(), 0, &files);
        // Makes the result independent of the order of listing. It also settles ids that collide
        // within a folder: "a-b.desktop" sorts before "a/b.desktop", both have the id
        // "a-b.desktop", and the first one wins.
        std::sort(files.begin(), files.end());
        for (const QByteArray& file : files) {
            const QString relative = QFile::decodeName(file);
            const QString id = desktopFileId(relative);
            // The first folder that has an id hides the others' entry of that id.
            if (seen.contains(id))
                continue;
            // Marked before the entry is judged, so one that is rejected below still hides its
            // namesakes in later folders.
            seen.insert(id);
            if (named.contains(id))
                continue;
            const QString path = folder + relative;
            const QString shortcut = folder == own ? relative : path;
            const ProgramSelection::Verdict verdict
                = ProgramSelection::judge(path, shortcut, settings->lang, desktopNames, false);
            if (!verdict.entry)
                continue;
            for (Target& target : targets) {
                const QStringList& wanted = target.contents->fillCategories;
                const bool matches
                    = std::any_of(verdict.entry->categories.begin(), verdict.entry->categories.end(),
                        [&wanted](const QString& category) { return wanted.contains(category); });
                // A target that leaves the id out does not end the loop, so a later one can still
                // take the program.
                if (matches && !target.contents->fillLeaveOut.contains(id)) {
                    target.found.push_back({ shortcut, verdict.entry->name });
                    break;
                }
            }
        }
    }

    QCollator collator { QLocale(settings->lang) };
    for (Target& target : targets) {
        std::stable_sort(
            target.found.begin(), target.found.end(), [&collator](const Found& a, const Found& b) {
                const int order = collator.compare(a.name, b.name);
                // Programs with equal names are ordered by shortcut, which keeps their order the
                // same from one run to the next.
                return order != 0 ? order < 0 : a.shortcut < b.shortcut;
            });
        for (Found& found : target.found) {
            auto item = std::make_unique<CategoryItem>();
            item->shortcut = std::move(found.shortcut);
            // Appending keeps the layout's own items in front.
            target.contents->items.push_back(std::move(item));
        }
        // The size is still right here: the loop moved strings out of the elements but removed
        // none.
        if (diagnostics)
            diagnostics->contentsFilled(*target.contents, int(target.found.size()));
    }
}

} // namespace CategoryFill
