// SPDX-License-Identifier: GPL-2.0-or-later
#include "layoutloader.h"

#include "catalogueops.h"
#include "categoryitem.h"
#include "favorites.h"
#include "favoriteseditor.h"
#include "paths.h"
#include "sessionfacts.h"
#include "settingsfile.h"
#include "simplecategory.h"
#include "simplesettings.h"
#include "siteconfig.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamAttributes>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <iterator>

namespace {

QString dataFile(const QString& name)
{
    return Paths::dataFile(name);
}

QString tr(const char* text)
{
    return QCoreApplication::translate("LayoutLoader", text);
}

// What the loader needs of a "name", "desc", "include" or "exclude" element:
// its text (a document tree's text(): all character data inside it) and
// whether its "lang" is English or the user's language.
struct Text {
    QString text;
    bool english = false;
    bool localized = false;
};

// The elements of one such kind inside a record element. Elements of a kind
// are listed in document order, so those inside one element are a run.
struct Range {
    int begin = 0;
    int end = 0;
};

struct TabElement {
    std::unique_ptr<SimpleCategory> tab;
    int line = 0;
    Range names;
};

// Folders and entries keep their attributes, not a record: most of a huge
// file may be dropped, and a record costs more than its attributes.
struct Icons {
    QString icon;
    QString selectedIcon;
};

struct FolderElement {
    Icons icons;
    QString tabId;
    QString path;
    bool hasTab = false;
    int line = 0;
    Range names;
};

struct EntryElement {
    QString shortcut;
    QString extraArgs;
    Icons icons;
    QString target;
    bool hasTarget = false;
    bool updatepack = false;
    int line = 0;
    Range names;
    Range descs;
    Range includes;
    Range excludes;
};

enum class Kind { Other, Images, Search, Tab, Folder, Entry, Name, Desc, Include, Exclude };

// A record nested in record elements takes part in the texts of every one of
// them; this bounds what such nesting may cost (a file without nested
// records needs less than its own length).
constexpr qint64 maxTextWork = 2 * SettingsFile::maxSize;

// Reads the document as it streams past, keeping per element only what the
// catalogue needs, and builds the catalogue once the whole file is known to
// be good: an element may name a tab or folder that comes later, and a broken
// file must leave no trace. Lookups go through hashes, so that placing an
// element costs the length of its path, not the size of the catalogue.
class Loader : public SettingsFile::Handler {
public:
    Loader(SimpleSettings* settings, const QString& file, LoadDiagnostics* diagnostics)
        : m_settings(settings)
        , m_file(file)
        , m_diagnostics(diagnostics)
        , m_defaultBackground(dataFile(QStringLiteral("main_background.png")))
    {
    }

    QString startElement(QStringView tag, const QXmlStreamAttributes& attributes, int line) override
    {
        const Kind kind = kindOf(tag);
        int index = -1;
        switch (kind) {
        case Kind::Other:
            break;
        case Kind::Images:
            readImages(attributes, line);
            break;
        case Kind::Search:
            readSearch(attributes, line);
            break;
        case Kind::Tab:
            index = readTab(attributes, line);
            break;
        case Kind::Folder:
            index = readFolder(attributes, line);
            break;
        case Kind::Entry:
            index = readEntry(attributes, line);
            break;
        case Kind::Name:
        case Kind::Desc:
        case Kind::Include:
        case Kind::Exclude:
            index = readText(kind, attributes, line);
            break;
        }
        m_open.push_back({ kind, index });
        return {};
    }

    void endElement() override
    {
        const Open open = m_open.back();
        m_open.pop_back();
        switch (open.kind) {
        case Kind::Tab:
            m_tabs[size_t(open.index)].names.end = int(m_names.size());
            break;
        case Kind::Folder:
            m_folders[size_t(open.index)].names.end = int(m_names.size());
            break;
        case Kind::Entry: {
            EntryElement& entry = m_entries[size_t(open.index)];
            entry.names.end = int(m_names.size());
            entry.descs.end = int(m_descs.size());
            entry.includes.end = int(m_includes.size());
            entry.excludes.end = int(m_excludes.size());
            break;
        }
        case Kind::Name:
        case Kind::Desc:
        case Kind::Include:
        case Kind::Exclude:
            m_openTexts.pop_back();
            break;
        case Kind::Other:
        case Kind::Images:
        case Kind::Search:
            break;
        }
    }

    QString characters(QStringView text) override
    {
        m_textWork += text.size() * qint64(m_openTexts.size());
        if (m_textWork > maxTextWork)
            return tooMuchText();
        for (const auto& [kind, index] : m_openTexts)
            textsOf(kind)[size_t(index)].text += text;
        return {};
    }

    // What the rules for texts will cost over nested records, known once
    // every record is closed.
    QString endDocument() override
    {
        const auto count = [](const Range& range) { return qint64(range.end - range.begin); };
        for (const TabElement& tab : m_tabs)
            m_textWork += count(tab.names);
        for (const FolderElement& folder : m_folders)
            m_textWork += count(folder.names);
        for (const EntryElement& entry : m_entries) {
            m_textWork += count(entry.names) + count(entry.descs);
            for (const Range* range : { &entry.includes, &entry.excludes }) {
                const std::deque<Text>& texts = range == &entry.includes ? m_includes : m_excludes;
                for (int i = range->begin; i < range->end && m_textWork <= maxTextWork; ++i)
                    m_textWork += 1 + texts[size_t(i)].text.size();
            }
            if (m_textWork > maxTextWork)
                return tooMuchText();
        }
        return m_textWork > maxTextWork ? tooMuchText() : QString();
    }

    void build()
    {
        buildImages();
        buildColours();
        m_settings->searchEnabled = m_searchEnabled;
        if (m_diagnostics && !m_searchEnabled)
            m_diagnostics->searchSwitchedOff(m_searchLine);
        buildTabs();
        buildFolders();
        buildEntries();
        if (m_diagnostics)
            reportUnusedTexts();
    }

private:
    struct Open {
        Kind kind;
        int index;
    };

    static QString tooMuchText() { return QStringLiteral("more text than any settings file holds"); }

    static Kind kindOf(QStringView tag)
    {
        static const std::pair<const char*, Kind> kinds[] = {
            { "parcel", Kind::Entry },
            { "name", Kind::Name },
            { "desc", Kind::Desc },
            { "folder", Kind::Folder },
            { "simplecat", Kind::Tab },
            { "include", Kind::Include },
            { "exclude", Kind::Exclude },
            { "backgroundimage", Kind::Images },
            { "search", Kind::Search },
        };
        for (const auto& [name, kind] : kinds) {
            if (tag == QLatin1String(name))
                return kind;
        }
        return Kind::Other;
    }

    std::deque<Text>& textsOf(Kind kind)
    {
        switch (kind) {
        case Kind::Desc:
            return m_descs;
        case Kind::Include:
            return m_includes;
        case Kind::Exclude:
            return m_excludes;
        default:
            return m_names;
        }
    }

    static QString attribute(const QXmlStreamAttributes& attributes, const char* name)
    {
        return attributes.value(QLatin1String(name)).toString();
    }

    void report(int line, const QString& message)
    {
        if (m_diagnostics)
            m_diagnostics->report(m_file, line, message);
    }

    int readText(Kind kind, const QXmlStreamAttributes& attributes, int line)
    {
        std::deque<Text>& texts = textsOf(kind);
        Text text;
        if (kind == Kind::Name || kind == Kind::Desc) {
            const QStringView lang = attributes.value(QLatin1String("lang"));
            text.english = lang == QLatin1String("en");
            text.localized = lang == m_settings->lang;
            if (m_diagnostics && !attributes.hasAttribute(QLatin1String("lang")))
                (kind == Kind::Name ? m_namesWithoutLang : m_descsWithoutLang).push_back(line);
        }
        texts.push_back(std::move(text));
        const int index = int(texts.size()) - 1;
        m_openTexts.push_back({ kind, index });
        return index;
    }

    // The first element in the user's language with some text wins; without
    // one, the last English element met. Elements without "lang" are never used.
    QString localizedText(const std::deque<Text>& texts, const Range& range) const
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

    // Language codes are separated by blanks only; line breaks and tabs do not split.
    static QStringList languageList(const std::deque<Text>& texts, const Range& range)
    {
        QStringList codes;
        for (int i = range.begin; i < range.end; ++i)
            codes += texts[size_t(i)].text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        return codes;
    }

    void readImages(const QXmlStreamAttributes& attributes, int line)
    {
        if (!m_imagesLine) {
            m_imagesLine = line;
            for (size_t i = 0; i < std::size(images); ++i)
                m_images[i] = attribute(attributes, images[i].attribute);
        } else if (m_diagnostics) {
            m_laterImagesLines.push_back(line);
        }
    }

    // <search enabled="false"/> switches typing to search off, for a kiosk;
    // the first such element counts.
    void readSearch(const QXmlStreamAttributes& attributes, int line)
    {
        if (m_searchLine) {
            report(line, tr("second \"search\" element ignored"));
            return;
        }
        m_searchLine = line;
        const QStringView enabled = attributes.value(QLatin1String("enabled"));
        if (enabled == QLatin1String("false"))
            m_searchEnabled = false;
        else if (enabled != QLatin1String("true"))
            report(line,
                tr("\"search\" element: \"enabled\" is neither \"true\" nor \"false\"; search stays on"));
    }

    int readTab(const QXmlStreamAttributes& attributes, int line)
    {
        auto tab = std::make_unique<SimpleCategory>();
        tab->id = attribute(attributes, "id");
        tab->icon = attribute(attributes, "icon");
        tab->background = attributes.hasAttribute(QLatin1String("background"))
            ? picture(m_skinPictures, attributes.value(QLatin1String("background")), true)
            : m_defaultBackground;
        m_tabs.push_back({ std::move(tab), line, { int(m_names.size()), int(m_names.size()) } });
        return int(m_tabs.size()) - 1;
    }

    // Icons are data-folder relative even when written as absolute paths;
    // selected icons are skin pictures.
    Icons readIcons(const QXmlStreamAttributes& attributes)
    {
        Icons icons;
        if (attributes.hasAttribute(QLatin1String("icon")))
            icons.icon = picture(m_icons, attributes.value(QLatin1String("icon")), false);
        if (attributes.hasAttribute(QLatin1String("selected_icon")))
            icons.selectedIcon
                = picture(m_skinPictures, attributes.value(QLatin1String("selected_icon")), true);
        return icons;
    }

    // A layout names the same few pictures again and again; each full path
    // is made once and shared, so that a long path per entry costs nothing.
    QString picture(QHash<QString, QString>& made, QStringView value, bool skin)
    {
        const QString name = value.toString();
        auto found = made.constFind(name);
        if (found == made.constEnd())
            found = made.insert(name, skin ? resolveSkinImage(*m_settings, name) : dataFile(name));
        return found.value();
    }

    static std::unique_ptr<CategoryItem> makeItem(Icons&& icons)
    {
        auto item = std::make_unique<CategoryItem>();
        item->icon = std::move(icons.icon);
        item->selectedIcon = std::move(icons.selectedIcon);
        return item;
    }

    int readFolder(const QXmlStreamAttributes& attributes, int line)
    {
        FolderElement element;
        element.icons = readIcons(attributes);
        element.hasTab = attributes.hasAttribute(QLatin1String("simplecat"));
        element.tabId = attribute(attributes, "simplecat");
        QString path = attribute(attributes, "id");
        if (path.startsWith(QLatin1Char('/')))
            path.remove(0, 1);
        if (path.endsWith(QLatin1Char('/')))
            path.chop(1);
        element.path = path;
        element.line = line;
        element.names = { int(m_names.size()), int(m_names.size()) };
        m_folders.push_back(std::move(element));
        return int(m_folders.size()) - 1;
    }

    int readEntry(const QXmlStreamAttributes& attributes, int line)
    {
        EntryElement element;
        element.shortcut = attribute(attributes, "shortcut");
        element.extraArgs = attribute(attributes, "extraargs");
        element.icons = readIcons(attributes);
        element.hasTarget = attributes.hasAttribute(QLatin1String("simplecat"));
        element.target = attribute(attributes, "simplecat");
        element.updatepack = attributes.value(QLatin1String("updatepack")) == QLatin1String("1");
        element.line = line;
        element.names = { int(m_names.size()), int(m_names.size()) };
        element.descs = { int(m_descs.size()), int(m_descs.size()) };
        element.includes = { int(m_includes.size()), int(m_includes.size()) };
        element.excludes = { int(m_excludes.size()), int(m_excludes.size()) };
        m_entries.push_back(std::move(element));
        return int(m_entries.size()) - 1;
    }

    struct Image {
        const char* attribute;
        QString SimpleSettings::*field;
        const char* fallback;
    };
    static constexpr Image images[] = {
        { "barBackground", &SimpleSettings::barBackground, "home_barbg.png" },
        { "selTabLeft", &SimpleSettings::selTabLeft, "home_selleftbarbg.png" },
        { "selTabBackground", &SimpleSettings::selTabBackground, "home_seltabrbg.png" },
        { "selTabRight", &SimpleSettings::selTabRight, "home_selrightbarbg.png" },
        { "tabDivider", &SimpleSettings::tabDivider, "home_tabdividerbg.png" },
        { "iconBackground", &SimpleSettings::iconBackground, "home_icon_background.png" },
        { "folderBarBackground", &SimpleSettings::folderBarBackground, "home_folderbarbg.png" },
        { "upFolderHigh", &SimpleSettings::upFolderHigh, "home_go_up_button_hi.png" },
        { "upFolderNorm", &SimpleSettings::upFolderNorm, "home_go_up_button_norm.png" },
    };

    void buildImages()
    {
        if (!m_imagesLine) {
            for (const Image& image : images)
                m_settings->*image.field = dataFile(QLatin1String(image.fallback));
            if (m_diagnostics)
                m_diagnostics->skinImagesLoaded(0);
            return;
        }
        for (size_t i = 0; i < std::size(images); ++i)
            m_settings->*images[i].field = resolveSkinImage(*m_settings, m_images[i]);
        if (m_diagnostics) {
            m_diagnostics->skinImagesLoaded(m_imagesLine);
            for (const int line : m_laterImagesLines)
                report(line, tr("second \"backgroundimage\" element ignored"));
        }
    }

    void buildColours()
    {
        const QString& mode = m_settings->mode;
        QColor selected(122, 41, 6);
        QColor item(77, 77, 77);
        if (mode == QLatin1String("business")) {
            selected = QColor(50, 50, 56);
        } else if (mode == QLatin1String("student")) {
            selected = QColor(116, 110, 11);
        } else if (mode == QLatin1String("accessibility")) {
            selected = QColor(10, 50, 113);
            item = QColor(23, 77, 140);
        }
        m_settings->tabTextColor = QColor(255, 255, 255);
        m_settings->selTabTextColor = selected;
        m_settings->itemTextColor = item;
        m_settings->selItemTextColor = selected;
    }

    // Folders and entries name their tab by id; the first tab with it wins.
    void buildTabs()
    {
        m_settings->categories.clear();
        m_settings->categories.reserve(m_tabs.size());
        for (; !m_tabs.empty(); m_tabs.pop_front()) {
            TabElement& element = m_tabs.front();
            element.tab->name = localizedText(m_names, element.names);
            if (!m_tabById.contains(element.tab->id))
                m_tabById.insert(element.tab->id, element.tab.get());
            if (m_diagnostics)
                m_diagnostics->tabLoaded(*element.tab, element.line);
            m_settings->categories.push_back(std::move(element.tab));
        }
    }

    SimpleCategory* findTab(const QString& id) const { return m_tabById.value(id); }

    // findContents, with the first folder of each id in each contents looked
    // up in a hash instead of a scan of the contents' folders.
    CategoryContents* folderContents(CategoryContents* parent, QStringView folderId) const
    {
        return m_folderByName.value({ parent, folderId.toString() });
    }

    CategoryContents* findFolder(CategoryContents* contents, const QString& path) const
    {
        QStringView rest(path);
        while (contents && !rest.isEmpty()) {
            const qsizetype slash = rest.indexOf(QLatin1Char('/'));
            contents = folderContents(contents, slash < 0 ? rest : rest.left(slash));
            rest = slash < 0 ? QStringView() : rest.mid(slash + 1);
        }
        return contents;
    }

    // The leading part of `path` up to the first step that does not resolve,
    // as findContents would resolve each leading part on its own (an empty
    // last step is no step).
    QString missingPrefix(CategoryContents* contents, const QString& path) const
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

    void buildFolders()
    {
        // Each element is let go once handled, so that the records being
        // made take the place of the elements rather than add to them.
        for (int index = 0; !m_folders.empty(); ++index, m_folders.pop_front()) {
            FolderElement& element = m_folders.front();
            const QString& path = element.path;
            if (!element.hasTab) {
                report(element.line, tr("folder \"%1\" has no \"simplecat\" attribute: skipped").arg(path));
                continue;
            }
            SimpleCategory* tab = findTab(element.tabId);
            if (!tab) {
                report(element.line,
                    tr("folder \"%1\": no tab with id \"%2\": skipped").arg(path, element.tabId));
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
            folder->name = localizedText(m_names, element.names);

            CategoryContents* parent = findFolder(tab->contents.get(), parentPath);
            if (!parent) {
                if (m_diagnostics)
                    reportUnplacedFolder(index, tab, parentPath);
                continue;
            }
            if (m_diagnostics)
                m_diagnostics->itemLoaded(*folder, element.line);
            // Paths resolve to the first folder of a name, as findContents does.
            const std::pair<const CategoryContents*, QString> key { parent, folder->folderId };
            if (!m_folderByName.contains(key))
                m_folderByName.insert(key, folder->contents.get());
            parent->folders.push_back(std::move(folder));
        }
    }

    // Whether the missing parent is listed later is looked up in an index,
    // by tab and path, of the folder elements not yet handled (`index` is the
    // first of them), made when first needed.
    void reportUnplacedFolder(int index, SimpleCategory* tab, const QString& parentPath)
    {
        const FolderElement& element = m_folders.front();
        if (!m_laterFoldersMade) {
            m_laterFoldersMade = true;
            int later = index;
            for (const FolderElement& folder : m_folders)
                m_laterFolders[{ folder.tabId, folder.path }].push_back({ later++, folder.line });
        }
        const QString missing = missingPrefix(tab->contents.get(), parentPath);
        const auto found = m_laterFolders.constFind({ tab->id, missing });
        if (found != m_laterFolders.constEnd()) {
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
    // is given and does not name the language, or when only the include list
    // is given and names it. An entry with both lists is never shown.
    bool passesLanguageFilter(const EntryElement& element, const QString& label)
    {
        const QStringList include = languageList(m_includes, element.includes);
        const QStringList exclude = languageList(m_excludes, element.excludes);
        const QString& lang = m_settings->lang;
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
            report(element.line,
                tr("entry \"%1\" is not shown for language \"%2\" (excluded)").arg(label, lang));
        }
        return false;
    }

    void buildEntries()
    {
        for (; !m_entries.empty(); m_entries.pop_front()) {
            EntryElement& element = m_entries.front();
            const QString& label = element.shortcut.isEmpty() ? element.extraArgs : element.shortcut;
            if (!element.hasTarget) {
                report(element.line, tr("entry \"%1\" has no \"simplecat\" attribute: skipped").arg(label));
                continue;
            }
            const QString& target = element.target;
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
            item->name = localizedText(m_names, element.names);
            item->desc = localizedText(m_descs, element.descs);

            CategoryContents* contents = findFolder(tab->contents.get(), folderPath);
            if (!contents) {
                report(element.line,
                    tr("entry \"%1\": folder \"%2\" not found in tab \"%3\": dropped")
                        .arg(label, missingPrefix(tab->contents.get(), folderPath), tabId));
                continue;
            }
            if (m_diagnostics)
                m_diagnostics->itemLoaded(*item, element.line);
            contents->items.push_back(std::move(item));
        }
    }

    void reportUnusedTexts()
    {
        for (const int line : m_namesWithoutLang)
            report(line,
                tr("\"%1\" element without \"lang\" attribute is never used").arg(QLatin1String("name")));
        for (const int line : m_descsWithoutLang)
            report(line,
                tr("\"%1\" element without \"lang\" attribute is never used").arg(QLatin1String("desc")));
    }

    SimpleSettings* m_settings;
    QString m_file;
    LoadDiagnostics* m_diagnostics;
    const QString m_defaultBackground;

    std::vector<Open> m_open;
    std::vector<Open> m_openTexts;
    qint64 m_textWork = 0;

    int m_imagesLine = 0;
    int m_searchLine = 0;
    bool m_searchEnabled = true;
    QString m_images[std::size(images)];
    std::vector<int> m_laterImagesLines;
    std::deque<TabElement> m_tabs;
    std::deque<FolderElement> m_folders;
    std::deque<EntryElement> m_entries;
    std::deque<Text> m_names;
    std::deque<Text> m_descs;
    std::deque<Text> m_includes;
    std::deque<Text> m_excludes;
    std::vector<int> m_namesWithoutLang;
    std::vector<int> m_descsWithoutLang;

    QHash<QString, QString> m_icons;
    QHash<QString, QString> m_skinPictures;
    QHash<QString, SimpleCategory*> m_tabById;
    QHash<std::pair<const CategoryContents*, QString>, CategoryContents*> m_folderByName;
    bool m_laterFoldersMade = false;
    // (index, line) of each folder element with that tab and path.
    QHash<std::pair<QString, QString>, std::vector<std::pair<int, int>>> m_laterFolders;
};

} // namespace

QString layoutFilePath()
{
    return layoutFilePath(SiteConfig::forThisUser(), Paths::home());
}

// A group's layout that has gone missing leaves its members with the system
// layout rather than with no desktop at all; velk-layout check says why.
QString layoutFilePath(const SiteConfig& site, const QString& home)
{
    if (site.userLayout) {
        const QString personal = Paths::userFolder(home) + QStringLiteral("/simpleui.rc");
        if (QFileInfo::exists(personal))
            return personal;
    }
    if (!site.layout.isEmpty() && QFileInfo::exists(site.layout))
        return site.layout;
    return Paths::dataFile(QStringLiteral("simpleui.rc"));
}

static void dropFavoritesEditor(CategoryContents* contents)
{
    auto& items = contents->items;
    items.erase(
        std::remove_if(items.begin(), items.end(), [](const auto& item) { return isFavoritesEditor(*item); }),
        items.end());
    for (const auto& folder : contents->folders)
        dropFavoritesEditor(folder->contents.get());
}

static bool loadLayout(SimpleSettings* settings, const QString& path, LoadDiagnostics* diagnostics)
{
    Loader loader(settings, path, diagnostics);
    const SettingsFile::Result read = SettingsFile::read(path, &loader);
    if (!SettingsFile::reportFailure(read, path,
            "Failed to load settings: simpleui.rc does not exist or is not readable.\n",
            "Failed to load settings: simpleui.rc is corrupted.\n", diagnostics))
        return false;
    loader.build();
    // Fixed favourites are the layout's alone: the user's own file is not
    // read (editing it must not get around the lock) and the editor's cell goes.
    if (settings->site.favorites)
        loadFavorites(settings, diagnostics);
    else
        for (const auto& tab : settings->categories)
            dropFavoritesEditor(tab->contents.get());
    return true;
}

bool loadSettings(SimpleSettings* settings, LoadDiagnostics* diagnostics)
{
    SessionFacts::gather(settings);
    settings->site = SiteConfig::forThisUser();
    return loadLayout(settings, layoutFilePath(settings->site, Paths::home()), diagnostics);
}

bool loadSettingsFrom(SimpleSettings* settings, const QString& layoutPath, LoadDiagnostics* diagnostics)
{
    SessionFacts::gather(settings);
    settings->site = SiteConfig::forThisUser();
    return loadLayout(settings, layoutPath, diagnostics);
}

bool loadSettingsFrom(SimpleSettings* settings, const QString& layoutPath, LoadDiagnostics* diagnostics,
    const SessionFacts::Overrides& overrides)
{
    SessionFacts::gather(settings, overrides);
    settings->site = SiteConfig::forThisUser();
    return loadLayout(settings, layoutPath, diagnostics);
}
