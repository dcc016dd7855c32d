#include "layoutloader.h"

#include "catalogueops.h"
#include "categoryitem.h"
#include "favorites.h"
#include "paths.h"
#include "sessionfacts.h"
#include "settingsfile.h"
#include "simplecategory.h"
#include "simplesettings.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

QString dataFile(const QString& name)
{
    return QStringLiteral("%1/%2").arg(QLatin1String(Paths::dataDir), name);
}

QString tr(const char* text)
{
    return QCoreApplication::translate("LayoutLoader", text);
}

// The first element in the user's language with some text wins; without one,
// the last English element met. Elements without "lang" are never used.
QString localizedText(const QDomElement& element, const QString& tag, const QString& lang)
{
    QString english;
    QString localized;
    const QDomNodeList texts = element.elementsByTagName(tag);
    for (int i = 0; i < texts.count() && localized.isEmpty(); ++i) {
        const QDomElement text = texts.item(i).toElement();
        const QString textLang = text.attribute(QStringLiteral("lang"));
        if (textLang == QLatin1String("en"))
            english = text.text();
        if (textLang == lang)
            localized = text.text();
    }
    return localized.isEmpty() ? english : localized;
}

// Language codes are separated by blanks only; line breaks and tabs do not split.
QStringList languageList(const QDomElement& parcel, const QString& tag)
{
    QString joined;
    const QDomNodeList lists = parcel.elementsByTagName(tag);
    for (int i = 0; i < lists.count(); ++i)
        joined += lists.item(i).toElement().text() + QLatin1Char(' ');
    return joined.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

struct FolderElement {
    QString tab;
    QString path;
    int line = 0;
};

class Loader {
public:
    Loader(SimpleSettings* settings, const QString& file, LoadDiagnostics* diagnostics)
        : m_settings(settings)
        , m_file(file)
        , m_diagnostics(diagnostics)
    {
    }

    void load(const QDomDocument& document)
    {
        loadImages(document);
        loadColours();
        loadTabs(document);
        loadFolders(document);
        loadEntries(document);
        if (m_diagnostics)
            reportUnusedTexts(document);
    }

private:
    void report(const QDomNode& node, const QString& message)
    {
        if (m_diagnostics)
            m_diagnostics->report(m_file, node.lineNumber(), message);
    }

    SimpleCategory* findTab(const QString& id) const
    {
        for (const auto& category : m_settings->categories) {
            if (category->id == id)
                return category.get();
        }
        return nullptr;
    }

    void loadImages(const QDomDocument& document)
    {
        struct Image {
            const char* attribute;
            QString SimpleSettings::*field;
            const char* fallback;
        };
        static const Image images[] = {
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
        const QDomNodeList elements = document.elementsByTagName(QStringLiteral("backgroundimage"));
        if (elements.isEmpty()) {
            for (const Image& image : images)
                m_settings->*image.field = dataFile(QLatin1String(image.fallback));
            if (m_diagnostics)
                m_diagnostics->skinImagesLoaded(0);
            return;
        }
        const QDomElement element = elements.item(0).toElement();
        for (const Image& image : images) {
            m_settings->*image.field
                = resolveSkinImage(*m_settings, element.attribute(QLatin1String(image.attribute)));
        }
        if (m_diagnostics) {
            m_diagnostics->skinImagesLoaded(element.lineNumber());
            for (int i = 1; i < elements.count(); ++i)
                report(elements.item(i), tr("second \"backgroundimage\" element ignored"));
        }
    }

    void loadColours()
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

    void loadTabs(const QDomDocument& document)
    {
        m_settings->categories.clear();
        const QDomNodeList elements = document.elementsByTagName(QStringLiteral("simplecat"));
        for (int i = 0; i < elements.count(); ++i) {
            const QDomElement element = elements.item(i).toElement();
            auto tab = std::make_unique<SimpleCategory>();
            tab->id = element.attribute(QStringLiteral("id"));
            tab->icon = element.attribute(QStringLiteral("icon"));
            tab->background = element.hasAttribute(QStringLiteral("background"))
                ? resolveSkinImage(*m_settings, element.attribute(QStringLiteral("background")))
                : dataFile(QStringLiteral("main_background.png"));
            tab->name = localizedText(element, QStringLiteral("name"), m_settings->lang);
            if (m_diagnostics)
                m_diagnostics->tabLoaded(*tab, element.lineNumber());
            m_settings->categories.push_back(std::move(tab));
        }
    }

    // Icons are data-folder relative even when written as absolute paths;
    // selected icons are skin pictures.
    void setIcons(CategoryItem* item, const QDomElement& element) const
    {
        if (element.hasAttribute(QStringLiteral("icon")))
            item->icon = dataFile(element.attribute(QStringLiteral("icon")));
        if (element.hasAttribute(QStringLiteral("selected_icon")))
            item->selectedIcon
                = resolveSkinImage(*m_settings, element.attribute(QStringLiteral("selected_icon")));
    }

    static QString normalizedFolderPath(const QDomElement& element)
    {
        QString path = element.attribute(QStringLiteral("id"));
        if (path.startsWith(QLatin1Char('/')))
            path.remove(0, 1);
        if (path.endsWith(QLatin1Char('/')))
            path.chop(1);
        return path;
    }

    // The leading part of `path` up to the first step that does not resolve.
    static QString missingPrefix(CategoryContents* contents, const QString& path)
    {
        const QStringList steps = path.split(QLatin1Char('/'));
        for (int i = 0; i < steps.size(); ++i) {
            const QString prefix = steps.mid(0, i + 1).join(QLatin1Char('/'));
            if (!findContents(contents, prefix))
                return prefix;
        }
        return path;
    }

    void loadFolders(const QDomDocument& document)
    {
        const QDomNodeList elements = document.elementsByTagName(QStringLiteral("folder"));
        std::vector<FolderElement> all;
        if (m_diagnostics) {
            for (int i = 0; i < elements.count(); ++i) {
                const QDomElement element = elements.item(i).toElement();
                all.push_back({ element.attribute(QStringLiteral("simplecat")), normalizedFolderPath(element),
                    element.lineNumber() });
            }
        }
        for (int i = 0; i < elements.count(); ++i) {
            const QDomElement element = elements.item(i).toElement();
            const QString path = normalizedFolderPath(element);
            if (!element.hasAttribute(QStringLiteral("simplecat"))) {
                report(element, tr("folder \"%1\" has no \"simplecat\" attribute: skipped").arg(path));
                continue;
            }
            const QString tabId = element.attribute(QStringLiteral("simplecat"));
            SimpleCategory* tab = findTab(tabId);
            if (!tab) {
                report(element, tr("folder \"%1\": no tab with id \"%2\": skipped").arg(path, tabId));
                continue;
            }

            auto folder = std::make_unique<CategoryItem>();
            folder->isFolder = true;
            const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
            QString parentPath;
            if (slash >= 1) {
                folder->folderId = path.mid(slash + 1);
                parentPath = path.left(slash);
            } else {
                folder->folderId = path;
            }
            folder->name = localizedText(element, QStringLiteral("name"), m_settings->lang);
            setIcons(folder.get(), element);

            CategoryContents* parent = findContents(tab->contents.get(), parentPath);
            if (!parent) {
                if (m_diagnostics)
                    reportUnplacedFolder(element, i, path, tab, parentPath, all);
                continue;
            }
            if (m_diagnostics)
                m_diagnostics->itemLoaded(*folder, element.lineNumber());
            parent->folders.push_back(std::move(folder));
        }
    }

    void reportUnplacedFolder(const QDomElement& element, int index, const QString& path, SimpleCategory* tab,
        const QString& parentPath, const std::vector<FolderElement>& all)
    {
        const QString missing = missingPrefix(tab->contents.get(), parentPath);
        for (size_t later = size_t(index) + 1; later < all.size(); ++later) {
            if (all[later].tab == tab->id && all[later].path == missing) {
                report(element,
                    tr("folder \"%1\": parent folder \"%2\" is defined later (line %3): dropped; "
                       "list the parent first")
                        .arg(path, missing)
                        .arg(all[later].line));
                return;
            }
        }
        report(element,
            tr("folder \"%1\": parent folder \"%2\" not found in tab \"%3\": dropped")
                .arg(path, missing, tab->id));
    }

    static QString entryLabel(const QDomElement& element)
    {
        const QString shortcut = element.attribute(QStringLiteral("shortcut"));
        if (!shortcut.isEmpty())
            return shortcut;
        return element.attribute(QStringLiteral("extraargs"));
    }

    // The entry is shown when neither list is given, when only the exclude list
    // is given and does not name the language, or when only the include list
    // is given and names it. An entry with both lists is never shown.
    bool passesLanguageFilter(const QDomElement& element, const QString& label)
    {
        const QStringList include = languageList(element, QStringLiteral("include"));
        const QStringList exclude = languageList(element, QStringLiteral("exclude"));
        const QString& lang = m_settings->lang;
        if (include.isEmpty() && exclude.isEmpty())
            return true;
        if (include.isEmpty() && !exclude.contains(lang))
            return true;
        if (exclude.isEmpty() && include.contains(lang))
            return true;
        if (!include.isEmpty() && !exclude.isEmpty()) {
            report(element,
                tr("entry \"%1\" has both \"include\" and \"exclude\" lists and is never shown").arg(label));
        } else if (!include.isEmpty()) {
            report(element,
                tr("entry \"%1\" is not shown for language \"%2\" (include: %3)")
                    .arg(label, lang, include.join(QLatin1Char(' '))));
        } else {
            report(element, tr("entry \"%1\" is not shown for language \"%2\" (excluded)").arg(label, lang));
        }
        return false;
    }

    void loadEntries(const QDomDocument& document)
    {
        const QDomNodeList elements = document.elementsByTagName(QStringLiteral("parcel"));
        for (int i = 0; i < elements.count(); ++i) {
            const QDomElement element = elements.item(i).toElement();
            const QString label = entryLabel(element);
            if (!element.hasAttribute(QStringLiteral("simplecat"))) {
                report(element, tr("entry \"%1\" has no \"simplecat\" attribute: skipped").arg(label));
                continue;
            }
            const QString target = element.attribute(QStringLiteral("simplecat"));
            const qsizetype slash = target.indexOf(QLatin1Char('/'));
            const QString tabId = slash < 0 ? target : target.left(slash);
            const QString folderPath = slash < 0 ? QString() : target.mid(slash + 1);
            SimpleCategory* tab = findTab(tabId);
            if (!tab) {
                report(element, tr("entry \"%1\": no tab with id \"%2\": skipped").arg(label, tabId));
                continue;
            }
            if (element.attribute(QStringLiteral("updatepack")) == QLatin1String("1")) {
                report(element, tr("entry \"%1\" has \"updatepack\" 1: skipped").arg(label));
                continue;
            }
            if (!passesLanguageFilter(element, label))
                continue;

            auto item = std::make_unique<CategoryItem>();
            item->shortcut = element.attribute(QStringLiteral("shortcut"));
            item->extraArgs = element.attribute(QStringLiteral("extraargs"));
            item->name = localizedText(element, QStringLiteral("name"), m_settings->lang);
            item->desc = localizedText(element, QStringLiteral("desc"), m_settings->lang);
            setIcons(item.get(), element);

            CategoryContents* contents = findContents(tab->contents.get(), folderPath);
            if (!contents) {
                report(element,
                    tr("entry \"%1\": folder \"%2\" not found in tab \"%3\": dropped")
                        .arg(label, missingPrefix(tab->contents.get(), folderPath), tabId));
                continue;
            }
            if (m_diagnostics)
                m_diagnostics->itemLoaded(*item, element.lineNumber());
            contents->items.push_back(std::move(item));
        }
    }

    void reportUnusedTexts(const QDomDocument& document)
    {
        for (const QString& tag : { QStringLiteral("name"), QStringLiteral("desc") }) {
            const QDomNodeList elements = document.elementsByTagName(tag);
            for (int i = 0; i < elements.count(); ++i) {
                const QDomElement element = elements.item(i).toElement();
                if (!element.hasAttribute(QStringLiteral("lang")))
                    report(element, tr("\"%1\" element without \"lang\" attribute is never used").arg(tag));
            }
        }
    }

    SimpleSettings* m_settings;
    QString m_file;
    LoadDiagnostics* m_diagnostics;
};

} // namespace

QString layoutFilePath()
{
    const QString personal
        = QStringLiteral("%1/.VelkLauncher/simpleui.rc").arg(QFile::decodeName(qgetenv("HOME")));
    if (QFileInfo::exists(personal))
        return personal;
    return QStringLiteral("%1/simpleui.rc").arg(QLatin1String(Paths::dataDir));
}

static bool loadLayout(SimpleSettings* settings, const QString& path, LoadDiagnostics* diagnostics)
{
    QDomDocument document;
    const SettingsFile::Result read = SettingsFile::read(path, &document);
    if (read.status != SettingsFile::Status::Ok) {
        std::fputs(read.status == SettingsFile::Status::Unreadable
                ? "Failed to load settings: simpleui.rc does not exist or is not readable.\n"
                : "Failed to load settings: simpleui.rc is corrupted.\n",
            stderr);
        if (diagnostics)
            diagnostics->report(path, read.line, read.reason);
        return false;
    }
    Loader(settings, path, diagnostics).load(document);
    loadFavorites(settings, diagnostics);
    return true;
}

bool loadSettings(SimpleSettings* settings, LoadDiagnostics* diagnostics)
{
    SessionFacts::gather(settings);
    return loadLayout(settings, layoutFilePath(), diagnostics);
}

bool loadSettingsFrom(SimpleSettings* settings, const QString& layoutPath, LoadDiagnostics* diagnostics)
{
    SessionFacts::gather(settings);
    return loadLayout(settings, layoutPath, diagnostics);
}

bool loadSettingsFrom(SimpleSettings* settings, const QString& layoutPath, LoadDiagnostics* diagnostics,
    const SessionFacts::Overrides& overrides)
{
    SessionFacts::gather(settings, overrides);
    return loadLayout(settings, layoutPath, diagnostics);
}
