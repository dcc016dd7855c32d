// SPDX-License-Identifier: GPL-2.0-or-later
#include "layoutbuilder.h"

#include "catalogueops.h"
#include "categoryitem.h"
#include "loaddiagnostics.h"
#include "modecolors.h"
#include "paths.h"
#include "simplecategory.h"
#include "simplesettings.h"

#include <QCoreApplication>

#include <algorithm>

using namespace LayoutRecords;

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("LayoutBuilder", text);
}

// Language codes are separated by blanks only; line breaks and tabs do not split.
QStringList languageList(const std::deque<Text>& texts, const Range& range)
{
    QStringList codes;
    for (int i = range.begin; i < range.end; ++i)
        codes += texts[size_t(i)].text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return codes;
}

} // namespace

LayoutBuilder::LayoutBuilder(SimpleSettings* settings, const QString& file, LoadDiagnostics* diagnostics)
    : settings(settings)
    , file(file)
    , diagnostics(diagnostics)
{
}

void LayoutBuilder::build(Layout& records)
{
    layout = &records;
    reportSearchElements();
    buildImages();
    buildColours();
    buildSearch();
    buildTabs();
    buildFolders();
    buildEntries();
    if (diagnostics)
        reportUnusedTexts();
    layout = nullptr;
}

void LayoutBuilder::report(int line, const QString& message)
{
    if (diagnostics)
        diagnostics->report(file, line, message);
}

// A layout names the same few pictures again and again; each full path is
// made once and shared, so that a long path per entry costs nothing.
QString LayoutBuilder::picture(QHash<QString, QString>& made, const QString& value, bool skin)
{
    auto found = made.constFind(value);
    if (found == made.constEnd())
        found = made.insert(value, skin ? resolveSkinImage(*settings, value) : Paths::dataFile(value));
    return found.value();
}

// Icons are data-folder relative even when written as absolute paths;
// selected icons are skin pictures.
std::unique_ptr<CategoryItem> LayoutBuilder::makeItem(Icons&& given)
{
    auto item = std::make_unique<CategoryItem>();
    if (given.icon)
        item->icon = picture(icons, *given.icon, false);
    if (given.selectedIcon)
        item->selectedIcon = picture(skinPictures, *given.selectedIcon, true);
    return item;
}

// The first element in the user's language with some text wins; without
// one, the last English element met. Elements without "lang" are never used.
QString LayoutBuilder::localizedText(const std::deque<Text>& texts, const Range& range) const
{
    QString english;
    QString localized;
    for (int i = range.begin; i < range.end && localized.isEmpty(); ++i) {
        const Text& text = texts[size_t(i)];
        if (text.english)
            english = text.text;
        if (text.localized)
            localized = text.text;
    }
    return localized.isEmpty() ? english : localized;
}

void LayoutBuilder::buildImages()
{
    if (!layout->imagesLine) {
        for (const SkinImage& image : skinImages)
            settings->*image.field = Paths::dataFile(QLatin1String(image.fallback));
        if (diagnostics)
            diagnostics->skinImagesLoaded(0);
        return;
    }
    for (size_t i = 0; i < skinImageCount; ++i)
        settings->*skinImages[i].field = resolveSkinImage(*settings, layout->images[i]);
    if (diagnostics) {
        diagnostics->skinImagesLoaded(layout->imagesLine);
        for (const int line : layout->laterImagesLines)
            report(line, tr("second \"backgroundimage\" element ignored"));
    }
}

void LayoutBuilder::buildColours()
{
    const ModeColors colors = ModeColors::of(settings->mode);
    settings->tabTextColor = colors.tabText;
    settings->selTabTextColor = colors.selected;
    settings->itemTextColor = colors.item;
    settings->selItemTextColor = colors.selected;
}

// <search enabled="false"/> switches typing to search off, for a kiosk; the
// first such element counts.
void LayoutBuilder::reportSearchElements()
{
    if (layout->search == Layout::SearchValue::Other)
        report(layout->searchLine,
            tr("\"search\" element: \"enabled\" is neither \"true\" nor \"false\"; search stays on"));
    for (const int line : layout->laterSearchLines)
        report(line, tr("second \"search\" element ignored"));
}

void LayoutBuilder::buildSearch()
{
    settings->searchEnabled = layout->search != Layout::SearchValue::False;
    if (diagnostics && !settings->searchEnabled)
        diagnostics->searchSwitchedOff(layout->searchLine);
}

// Folders and entries name their tab by id; the first tab with it wins.
void LayoutBuilder::buildTabs()
{
    const QString defaultBackground = Paths::dataFile(QStringLiteral("main_background.png"));
    settings->categories.clear();
    settings->categories.reserve(layout->tabs.size());
    for (; !layout->tabs.empty(); layout->tabs.pop_front()) {
        Tab& element = layout->tabs.front();
        auto tab = std::make_unique<SimpleCategory>();
        tab->id = std::move(element.id);
        tab->icon = std::move(element.icon);
        tab->background
            = element.background ? picture(skinPictures, *element.background, true) : defaultBackground;
        tab->name = localizedText(layout->names, element.names);
        tab->contents->fillCategories = std::move(element.fill.categories);
        tab->contents->fillLeaveOut = std::move(element.fill.leaveOut);
        if (!tabById.contains(tab->id))
            tabById.insert(tab->id, tab.get());
        if (diagnostics)
            diagnostics->tabLoaded(*tab, element.line);
        settings->categories.push_back(std::move(tab));
    }
}

// findContents, with the first folder of each id in each contents looked up
// in a hash instead of a scan of the contents' folders.
CategoryContents* LayoutBuilder::folderContents(CategoryContents* parent, QStringView folderId) const
{
    return folderByName.value({ parent, folderId.toString() });
}

CategoryContents* LayoutBuilder::findFolder(CategoryContents* contents, const QString& path) const
{
    QStringView rest(path);
    while (contents && !rest.isEmpty()) {
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        contents = folderContents(contents, slash < 0 ? rest : rest.left(slash));
        rest = slash < 0 ? QStringView() : rest.mid(slash + 1);
    }
    return contents;
}

// The leading part of `path` up to the first step that does not resolve, as
// findContents would resolve each leading part on its own (an empty last
// step is no step).
QString LayoutBuilder::missingPrefix(CategoryContents* contents, const QString& path) const
{
    qsizetype begin = 0;
    for (;;) {
        const qsizetype slash = path.indexOf(QLatin1Char('/'), begin);
        const qsizetype end = slash < 0 ? path.size() : slash;
        const QStringView step = QStringView(path).mid(begin, end - begin);
        CategoryContents* next = contents ? folderContents(contents, step) : nullptr;
        if (!(step.isEmpty() ? contents : next))
            return path.left(end);
        if (slash < 0)
            return path;
        contents = next;
        begin = slash + 1;
    }
}

void LayoutBuilder::buildFolders()
{
    std::deque<Folder>& folders = layout->folders;
    for (int index = 0; !folders.empty(); ++index, folders.pop_front()) {
        Folder& element = folders.front();
        const QString& path = element.path;
        if (!element.tabId) {
            report(element.line, tr("folder \"%1\" has no \"simplecat\" attribute: skipped").arg(path));
            continue;
        }
        SimpleCategory* tab = findTab(*element.tabId);
        if (!tab) {
            report(
                element.line, tr("folder \"%1\": no tab with id \"%2\": skipped").arg(path, *element.tabId));
            continue;
        }

        std::unique_ptr<CategoryItem> folder = makeItem(std::move(element.icons));
        folder->isFolder = true;
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        QString parentPath;
        if (slash >= 1) {
            folder->folderId = path.mid(slash + 1);
            parentPath = path.left(slash);
        } else {
            folder->folderId = path;
        }
        folder->name = localizedText(layout->names, element.names);
        folder->contents->fillCategories = std::move(element.fill.categories);
        folder->contents->fillLeaveOut = std::move(element.fill.leaveOut);

        CategoryContents* parent = findFolder(tab->contents.get(), parentPath);
        if (!parent) {
            if (diagnostics)
                reportUnplacedFolder(index, tab, parentPath);
            continue;
        }
        if (diagnostics)
            diagnostics->itemLoaded(*folder, element.line);
        // Paths resolve to the first folder of a name, as findContents does.
        const std::pair<const CategoryContents*, QString> key { parent, folder->folderId };
        if (!folderByName.contains(key))
            folderByName.insert(key, folder->contents.get());
        parent->folders.push_back(std::move(folder));
    }
}

// Whether the missing parent is listed later is looked up in an index, by
// tab and path, of the folder elements not yet handled (`index` is the first
// of them), made when first needed.
void LayoutBuilder::reportUnplacedFolder(int index, SimpleCategory* tab, const QString& parentPath)
{
    const Folder& element = layout->folders.front();
    if (!laterFoldersMade) {
        laterFoldersMade = true;
        int later = index;
        for (const Folder& folder : layout->folders)
            laterFolders[{ folder.tabId.value_or(QString()), folder.path }].push_back(
                { later++, folder.line });
    }
    const QString missing = missingPrefix(tab->contents.get(), parentPath);
    const auto found = laterFolders.constFind({ tab->id, missing });
    if (found != laterFolders.constEnd()) {
        const auto later = std::upper_bound(found->begin(), found->end(), index,
            [](int index, const std::pair<int, int>& folder) { return index < folder.first; });
        if (later != found->end()) {
            report(element.line,
                tr("folder \"%1\": parent folder \"%2\" is defined later (line %3): dropped; "
                   "list the parent first")
                    .arg(element.path, missing)
                    .arg(later->second));
            return;
        }
    }
    report(element.line,
        tr("folder \"%1\": parent folder \"%2\" not found in tab \"%3\": dropped")
            .arg(element.path, missing, tab->id));
}

// The entry is shown when neither list is given, when only the exclude list
// is given and does not name the language, or when only the include list is
// given and names it. An entry with both lists is never shown.
bool LayoutBuilder::passesLanguageFilter(const Entry& element, const QString& label)
{
    const QStringList include = languageList(layout->includes, element.includes);
    const QStringList exclude = languageList(layout->excludes, element.excludes);
    const QString& lang = settings->lang;
    if (include.isEmpty() && exclude.isEmpty())
        return true;
    if (include.isEmpty() && !exclude.contains(lang))
        return true;
    if (exclude.isEmpty() && include.contains(lang))
        return true;
    if (!include.isEmpty() && !exclude.isEmpty()) {
        report(element.line,
            tr("entry \"%1\" has both \"include\" and \"exclude\" lists and is never shown").arg(label));
    } else if (!include.isEmpty()) {
        report(element.line,
            tr("entry \"%1\" is not shown for language \"%2\" (include: %3)")
                .arg(label, lang, include.join(QLatin1Char(' '))));
    } else {
        report(element.line, tr("entry \"%1\" is not shown for language \"%2\" (excluded)").arg(label, lang));
    }
    return false;
}

void LayoutBuilder::buildEntries()
{
    for (; !layout->entries.empty(); layout->entries.pop_front()) {
        Entry& element = layout->entries.front();
        const QString& label = element.shortcut.isEmpty() ? element.extraArgs : element.shortcut;
        if (!element.target) {
            report(element.line, tr("entry \"%1\" has no \"simplecat\" attribute: skipped").arg(label));
            continue;
        }
        const QString& target = *element.target;
        const qsizetype slash = target.indexOf(QLatin1Char('/'));
        const QString tabId = slash < 0 ? target : target.left(slash);
        const QString folderPath = slash < 0 ? QString() : target.mid(slash + 1);
        SimpleCategory* tab = findTab(tabId);
        if (!tab) {
            report(element.line, tr("entry \"%1\": no tab with id \"%2\": skipped").arg(label, tabId));
            continue;
        }
        if (element.updatepack) {
            report(element.line, tr("entry \"%1\" has \"updatepack\" 1: skipped").arg(label));
            continue;
        }
        if (!passesLanguageFilter(element, label))
            continue;

        std::unique_ptr<CategoryItem> item = makeItem(std::move(element.icons));
        item->shortcut = element.shortcut;
        item->extraArgs = element.extraArgs;
        item->name = localizedText(layout->names, element.names);
        item->desc = localizedText(layout->descs, element.descs);

        CategoryContents* contents = findFolder(tab->contents.get(), folderPath);
        if (!contents) {
            report(element.line,
                tr("entry \"%1\": folder \"%2\" not found in tab \"%3\": dropped")
                    .arg(label, missingPrefix(tab->contents.get(), folderPath), tabId));
            continue;
        }
        if (diagnostics)
            diagnostics->itemLoaded(*item, element.line);
        contents->items.push_back(std::move(item));
    }
}

void LayoutBuilder::reportUnusedTexts()
{
    for (const int line : layout->namesWithoutLang)
        report(
            line, tr("\"%1\" element without \"lang\" attribute is never used").arg(QLatin1String("name")));
    for (const int line : layout->descsWithoutLang)
        report(
            line, tr("\"%1\" element without \"lang\" attribute is never used").arg(QLatin1String("desc")));
}
