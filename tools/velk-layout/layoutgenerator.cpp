// SPDX-License-Identifier: GPL-2.0-or-later
#include "layoutgenerator.h"

#include "desktopentry.h"
#include "favoriteseditor.h"
#include "programselection.h"
#include "settingsfile.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>
#include <QXmlStreamWriter>

#include <algorithm>
#include <optional>

namespace {

// Turns a folder of desktop entries into the text of a layout in two steps. collect() lists the
// files, has keep() accept or refuse each one and sorts the accepted; layout() only writes out
// what collect() stored, so before collect() it would give the Favorites tab and no entries. The
// tab table ties the steps together: it decides the tab keep() assigns, the rank collect() sorts
// by and the tabs layout() writes.
struct Tab {
    const char* id;
    const char* english;
    const char* german;
    const char* icon;
    QStringList categories; // the main categories it gathers
};

// The tabs in the order the bar shows them. Their names are written into
// the layout in its language, so they are part of the file's data rather
// than texts of the tool.
const std::vector<Tab>& tabs()
{
    // The ids link everything: tabFor() returns them, tabRank() looks them up and the written
    // entries refer to them. "Other" gathers no category and is reached through the fallback in
    // tabFor(), so its id must equal the literal there; otherwise those entries would name a tab
    // that is not written.
    static const std::vector<Tab> list = {
        { "Internet", "Internet", "Internet", "tab_internet.png", { "Network" } },
        { "Office", "Office", "B\u00fcro", "tab_office.png", { "Office" } },
        { "Graphics", "Graphics", "Grafik", "tab_play.png", { "Graphics" } },
        { "Multimedia", "Multimedia", "Multimedia", "tab_play.png", { "AudioVideo", "Audio", "Video" } },
        { "Education", "Education", "Bildung", "tab_office.png", { "Education", "Science" } },
        { "Games", "Games", "Spiele", "tab_play.png", { "Game" } },
        { "Development", "Development", "Entwicklung", "tab_tools.png", { "Development" } },
        { "System", "System", "System", "tab_system.png", { "System", "Settings" } },
        { "Utilities", "Utilities", "Zubeh\u00f6r", "tab_tools.png", { "Utility" } },
        { "Other", "Other", "Sonstiges", "tab_tools.png", {} },
    };
    return list;
}

// The tab of the first main category the entry names.
QString tabFor(const QStringList& categories)
{
    // The entry's order counts before the table's. With "Qt;AudioVideo;Network", "Qt" matches no
    // tab, "AudioVideo" gives Multimedia and "Network" is not looked at any more.
    for (const QString& category : categories) {
        for (const Tab& tab : tabs()) {
            if (tab.categories.contains(category))
                return QLatin1String(tab.id);
        }
    }
    return QStringLiteral("Other");
}

// The tab's position in the table is its sort key: 0 for Internet, 9 for Other. An id the table
// lacks gets 10 and so sorts behind them all.
int tabRank(const QString& id)
{
    for (size_t i = 0; i < tabs().size(); ++i) {
        if (id == QLatin1String(tabs()[i].id))
            return int(i);
    }
    return int(tabs().size());
}

bool isGerman(const QString& lang)
{
    // The character after "de" has to be a separator, so "de_AT" and "de.UTF-8" count as German
    // while a longer language code such as "den" does not.
    return lang == QLatin1String("de") || lang.startsWith(QLatin1String("de_"))
        || lang.startsWith(QLatin1String("de@")) || lang.startsWith(QLatin1String("de."));
}

// Text from a desktop entry goes into XML, which cannot carry most control characters.
QString printable(const QString& text)
{
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text)
        clean += c.unicode() < 0x20 || c.unicode() >= 0xfffe ? QLatin1Char(' ') : c;
    return clean;
}

void writeName(QXmlStreamWriter& xml, const QString& lang, const QString& text)
{
    xml.writeStartElement(QStringLiteral("name"));
    xml.writeAttribute(QStringLiteral("lang"), lang);
    xml.writeCharacters(printable(text));
    xml.writeEndElement();
}

// Reasons go to the administrator's terminal.
QString tr(const char* text)
{
    return QCoreApplication::translate("LayoutGenerator", text);
}

// A character XML 1.0 can carry, and that an attribute value gives back as
// it stands (white space other than the blank is normalised away).
bool writableInXml(char32_t c)
{
    return c >= 0x20 && c != 0xfffe && c != 0xffff && !(c >= 0xd800 && c <= 0xdfff);
}

// The file name as the layout will hold it, when the launcher's path built
// from that text is the same bytes: UTF-8 without characters XML cannot carry.
std::optional<QString> writableName(const QByteArray& name)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(name);
    if (utf8.hasError())
        return std::nullopt;
    for (const char32_t c : text.toUcs4()) {
        if (!writableInXml(c))
            return std::nullopt;
    }
    if (QFile::encodeName(text) != name)
        return std::nullopt;
    return text;
}

// For the report: control characters as \\xNN, bytes that are no UTF-8 as
// the replacement character.
QString shownName(const QByteArray& name)
{
    QString shown;
    for (const QChar c : QString::fromUtf8(name)) {
        if (c.unicode() < 0x20)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

// What one text costs in the file, at most: every character escaped the
// longest way the writer escapes it.
qint64 writtenSize(const QString& text)
{
    qint64 size = 0;
    for (const QChar c : text)
        size += c == QLatin1Char('"')                          ? 6
            : c == QLatin1Char('&')                            ? 5
            : (c == QLatin1Char('<') || c == QLatin1Char('>')) ? 4
            : c.unicode() < 0x80                               ? 1
                                                               : 3;
    return size;
}

} // namespace

LayoutGenerator::LayoutGenerator(
    const QString& applicationsDir, const QString& lang, const QStringList& desktopNames, bool all)
    : applicationsFolder(applicationsDir)
    , language(lang)
    , currentDesktops(desktopNames)
    , includeAll(all)
{
}

bool LayoutGenerator::keep(const QString& shortcut, LeftOut* left, Entry* kept) const
{
    const QString path = applicationsFolder + shortcut;
    ProgramSelection::Verdict verdict = ProgramSelection::judge(
        path, shortcut, language, currentDesktops, includeAll, isFavoritesEditorEntry(shortcut));
    if (!verdict.entry) {
        left->reason = verdict.reason;
        left->detail = verdict.detail;
        return false;
    }
    const DesktopEntry* entry = &*verdict.entry;
    const std::optional<DesktopEntry> english = parseDesktopEntry(path, QStringLiteral("en"));
    kept->shortcut = shortcut;
    kept->name = entry->name;
    kept->plainName
        = english && english->name.size() <= SettingsFile::maxTextLength ? english->name : entry->name;
    kept->tab = tabFor(entry->categories);
    kept->categories = entry->categories;
    return true;
}

void LayoutGenerator::collect()
{
    chosenEntries.clear();
    leftOutEntries.clear();
    // FIFOs and devices too, so that they are named among what was left out.
    std::vector<QByteArray> files;
    ProgramSelection::listDesktopEntries(QFile::encodeName(applicationsFolder), QByteArray(), 0, &files);
    QStringList shortcuts;
    for (const QByteArray& file : files) {
        // A cell names its desktop entry by this text: one that does not
        // lead back to exactly this file would start another program.
        const std::optional<QString> shortcut = writableName(file);
        if (shortcut)
            shortcuts << *shortcut;
        else
            leftOutEntries.push_back(
                { shownName(file), tr("the file name cannot be written in a layout exactly"), {} });
    }
    shortcuts.sort();

    for (const QString& shortcut : shortcuts) {
        Entry entry;
        LeftOut left { shortcut, {}, {} };
        if (keep(shortcut, &left, &entry))
            chosenEntries.push_back(entry);
        else
            leftOutEntries.push_back(left);
    }

    QCollator collator { QLocale(language) };
    std::stable_sort(chosenEntries.begin(), chosenEntries.end(), [&collator](const Entry& a, const Entry& b) {
        const int ra = tabRank(a.tab);
        const int rb = tabRank(b.tab);
        if (ra != rb)
            return ra < rb;
        const int order = collator.compare(a.name, b.name);
        return order != 0 ? order < 0 : a.shortcut < b.shortcut;
    });
    keepWithinReaderBounds();
    chooseFavorites();
}

void LayoutGenerator::chooseFavorites()
{
    favoriteEntries.clear();
    // What a new user reaches for first, one of each: the first by name.
    for (const char* kind : { "WebBrowser", "FileManager", "TextEditor" }) {
        for (const Entry& entry : chosenEntries) {
            if (entry.categories.contains(QLatin1String(kind)) && !isFavoritesEditorEntry(entry.shortcut)) {
                const bool chosen = std::any_of(favoriteEntries.begin(), favoriteEntries.end(),
                    [&entry](const Entry& other) { return other.shortcut == entry.shortcut; });
                if (!chosen)
                    favoriteEntries.push_back(entry);
                break;
            }
        }
    }
    // The editor's cell ends the tab, and is found nowhere else.
    const auto editor = std::find_if(chosenEntries.begin(), chosenEntries.end(),
        [](const Entry& entry) { return isFavoritesEditorEntry(entry.shortcut); });
    if (editor != chosenEntries.end()) {
        favoriteEntries.push_back(*editor);
        chosenEntries.erase(editor);
    }
    for (Entry& entry : favoriteEntries)
        entry.tab = QStringLiteral("Favorites");
}

QByteArray LayoutGenerator::layout() const
{
    QByteArray text;
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE VelkLayout>"));
    xml.writeComment(
        QStringLiteral(" Made by velk-layout generate from the desktop entries in %1 for the "
                       "language %2. Picture names are bare: the launcher's mode chooses the skin. ")
            .arg(applicationsFolder, language));
    xml.writeStartElement(QStringLiteral("simpleui"));

    xml.writeStartElement(QStringLiteral("backgroundimage"));
    const std::pair<const char*, const char*> skin[] = {
        { "barBackground", "barbg.png" },
        { "selTabLeft", "selleftbarbg.png" },
        { "selTabBackground", "seltabrbg.png" },
        { "selTabRight", "selrightbarbg.png" },
        { "tabDivider", "tabdividerbg.png" },
        { "iconBackground", "icon_background.png" },
        { "folderBarBackground", "folderbarbg.png" },
        { "upFolderHigh", "go_up_button_hi.png" },
        { "upFolderNorm", "go_up_button_norm.png" },
    };
    for (const auto& [attribute, picture] : skin)
        xml.writeAttribute(QLatin1String(attribute), QLatin1String(picture));
    xml.writeEndElement();

    const auto writeTab
        = [&](const char* id, const char* icon, const QString& english, const QString& german) {
              xml.writeStartElement(QStringLiteral("simplecat"));
              xml.writeAttribute(QStringLiteral("id"), QLatin1String(id));
              xml.writeAttribute(QStringLiteral("icon"), QLatin1String(icon));
              xml.writeAttribute(QStringLiteral("background"), QStringLiteral("background.png"));
              writeName(xml, QStringLiteral("en"), english);
              if (language != QLatin1String("en") && isGerman(language))
                  writeName(xml, language, german);
              xml.writeEndElement();
          };
    writeTab("Favorites", "tab_favorites.png", QStringLiteral("Favorites"), QStringLiteral("Favoriten"));
    for (const Tab& tab : tabs()) {
        const bool used = std::any_of(chosenEntries.begin(), chosenEntries.end(),
            [&tab](const Entry& entry) { return entry.tab == QLatin1String(tab.id); });
        if (used)
            writeTab(tab.id, tab.icon, QString::fromUtf8(tab.english), QString::fromUtf8(tab.german));
    }

    std::vector<const Entry*> parcels;
    for (const Entry& entry : favoriteEntries)
        parcels.push_back(&entry);
    for (const Entry& entry : chosenEntries)
        parcels.push_back(&entry);
    for (const Entry* parcel : parcels) {
        const Entry& entry = *parcel;
        xml.writeStartElement(QStringLiteral("parcel"));
        xml.writeAttribute(QStringLiteral("simplecat"), entry.tab);
        xml.writeAttribute(QStringLiteral("shortcut"), entry.shortcut);
        writeName(xml, QStringLiteral("en"), entry.plainName);
        if (language != QLatin1String("en"))
            writeName(xml, language, entry.name);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return text;
}

// The launcher refuses a layout beyond the reader's bounds as a whole; the
// entries that would take the file beyond them are left out instead, the last
// of the order first.
void LayoutGenerator::keepWithinReaderBounds()
{
    // What the file holds besides the entries: the head, the skin and the tabs.
    const qint64 sizeBudget = SettingsFile::maxSize - 64 * 1024;
    const qint64 elementBudget = SettingsFile::maxElements - 100;
    const bool english = language == QLatin1String("en");
    // Markup and indentation of one entry and its English name (73 bytes),
    // and of the name in the layout's language (28 and the language).
    const qint64 markup = 80 + (english ? 0 : 32 + language.size());
    qint64 size = 0;
    qint64 elements = 0;
    size_t kept = 0;
    for (; kept < chosenEntries.size(); ++kept) {
        const Entry& entry = chosenEntries[kept];
        size += markup + writtenSize(entry.shortcut) + writtenSize(entry.tab) + writtenSize(entry.plainName)
            + (english ? 0 : writtenSize(entry.name));
        elements += english ? 2 : 3;
        if (size > sizeBudget || elements > elementBudget)
            break;
    }
    for (size_t i = kept; i < chosenEntries.size(); ++i) {
        leftOutEntries.push_back({ chosenEntries[i].shortcut,
            tr("the layout would be larger than the launcher reads (%1 MiB, %2 elements)")
                .arg(SettingsFile::maxSize / (1024 * 1024))
                .arg(SettingsFile::maxElements),
            {} });
    }
    chosenEntries.resize(kept);
}
