#include "layoutchecker.h"

#include "catalogueops.h"
#include "categoryitem.h"
#include "launchable.h"
#include "paths.h"
#include "simplecategory.h"
#include "simplesettings.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("LayoutChecker", text);
}

QString label(const CategoryItem& item)
{
    if (item.isFolder)
        return item.folderId;
    return item.shortcut.isEmpty() ? item.extraArgs : item.shortcut;
}

} // namespace

void LayoutChecker::report(const QString& file, int line, const QString& message)
{
    m_problems.push_back({ file, line, message });
}

void LayoutChecker::tabLoaded(const SimpleCategory& tab, int line)
{
    m_tabs.emplace_back(&tab, line);
}

void LayoutChecker::itemLoaded(const CategoryItem& item, int line)
{
    m_items.emplace_back(&item, line);
}

void LayoutChecker::skinImagesLoaded(int line)
{
    m_skinLine = line;
}

void LayoutChecker::checkPicture(const QString& file, int line, const QString& what, const QString& path)
{
    if (!QFileInfo(path).isFile())
        report(file, line, tr("%1 not found: %2").arg(what, path));
}

void LayoutChecker::checkCatalogue(const SimpleSettings& settings, const QString& layoutFile)
{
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
    for (const auto& [name, path] : skin)
        checkPicture(layoutFile, m_skinLine, tr("skin picture \"%1\"").arg(QLatin1String(name)), *path);

    for (const auto& [tab, line] : m_tabs) {
        // The tab bar resolves tab icons against the data folder.
        QString icon = tab->icon;
        if (!icon.startsWith(QLatin1Char('/')))
            icon.prepend(QLatin1String(Paths::dataDir) + QLatin1Char('/'));
        checkPicture(layoutFile, line, tr("tab \"%1\": icon").arg(tab->id), icon);
        checkPicture(layoutFile, line, tr("tab \"%1\": background").arg(tab->id), tab->background);
    }
    for (const auto& [item, line] : m_items)
        checkItem(*item, layoutFile, line);
}

void LayoutChecker::checkItem(const CategoryItem& item, const QString& file, int line)
{
    const QString name = label(item);
    if (!item.icon.isEmpty())
        checkPicture(file, line, tr("\"%1\": icon").arg(name), item.icon);
    if (!item.selectedIcon.isEmpty())
        checkPicture(file, line, tr("\"%1\": selected icon").arg(name), item.selectedIcon);
    if (isAvailable(item))
        return;

    if (item.isFolder) {
        report(file, line, tr("folder \"%1\" holds no available entry and is not shown").arg(name));
    } else if (!item.shortcut.isEmpty()) {
        report(file, line,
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
}

const std::vector<LayoutChecker::Problem>& LayoutChecker::problems()
{
    // Sorted in place: a huge layout has as many problems as elements, and
    // a sorted copy would double what they take.
    std::vector<QString> files;
    for (const Problem& problem : m_problems) {
        if (std::find(files.begin(), files.end(), problem.file) == files.end())
            files.push_back(problem.file);
    }
    auto rank = [&files](const Problem& problem) {
        return std::find(files.begin(), files.end(), problem.file) - files.begin();
    };
    std::stable_sort(m_problems.begin(), m_problems.end(), [&rank](const Problem& a, const Problem& b) {
        const auto ra = rank(a);
        const auto rb = rank(b);
        return ra != rb ? ra < rb : a.line < b.line;
    });
    return m_problems;
}

QString LayoutChecker::format(const Problem& problem)
{
    if (problem.line <= 0)
        return QStringLiteral("%1: %2").arg(problem.file, problem.message);
    return QStringLiteral("%1:%2: %3").arg(problem.file).arg(problem.line).arg(problem.message);
}
