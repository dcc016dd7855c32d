// SPDX-License-Identifier: GPL-2.0-or-later
#include "layoutreader.h"

#include <QXmlStreamAttributes>

using namespace LayoutRecords;

namespace {

// A record nested in record elements takes part in the texts of every one of
// them; this bounds what such nesting may cost (a file without nested
// records needs less than its own length).
constexpr qint64 maxTextWork = 2 * SettingsFile::maxSize;

// The one message for both places that spend from textWork, characters() and endDocument(). A
// string that is not empty means a fault, and an empty one means reading may go on.
QString tooMuchText()
{
    return QStringLiteral("more text than any settings file holds");
}

// An absent attribute and an empty one both come out as an empty string. Where the two must be
// told apart, optionalAttribute or sharedAttribute is used.
QString attribute(const QXmlStreamAttributes& attributes, const char* name)
{
    return attributes.value(QLatin1String(name)).toString();
}

std::optional<QString> optionalAttribute(const QXmlStreamAttributes& attributes, const char* name)
{
    if (!attributes.hasAttribute(QLatin1String(name)))
        return std::nullopt;
    return attribute(attributes, name);
}

// Both lists come out without blank words and with the outer spaces of each word removed: "Office;
// ;Graphics " gives "Office" and "Graphics". An absent attribute gives an empty list.
LayoutRecords::Fill readFill(const QXmlStreamAttributes& attributes)
{
    const auto list = [&attributes](const char* name) {
        QStringList words = attribute(attributes, name).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& word : words)
            word = word.trimmed();
        // The split drops only parts that are empty as written; a part made of spaces becomes
        // empty through trimming and has to go here.
        words.removeAll(QString());
        return words;
    };
    return { list("categories"), list("leaveout") };
}

} // namespace

LayoutReader::LayoutReader(const QString& lang)
    : lang(lang)
{
}

// The parent element is not looked at, so known elements inside unknown ones are read too. Never
// returns a fault.
QString LayoutReader::startElement(QStringView tag, const QXmlStreamAttributes& attributes, int line)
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
    // Pushed for every element, unknown ones included, because endElement pops one for each. The
    // index stays -1 for kinds that add nothing to a list, and endElement does not use it for
    // those.
    open.push_back({ kind, index });
    return {};
}

// Closes the runs that were begun when the record was opened. If names held 4 texts at the start
// and two were read inside the element, the range goes from {4, 4} to {4, 6} and covers indices 4
// and 5.
void LayoutReader::endElement()
{
    const Open closed = open.back();
    open.pop_back();
    switch (closed.kind) {
    case Kind::Tab:
        records.tabs[size_t(closed.index)].names.end = int(records.names.size());
        break;
    case Kind::Folder:
        records.folders[size_t(closed.index)].names.end = int(records.names.size());
        break;
    case Kind::Entry: {
        Entry& entry = records.entries[size_t(closed.index)];
        entry.names.end = int(records.names.size());
        entry.descs.end = int(records.descs.size());
        entry.includes.end = int(records.includes.size());
        entry.excludes.end = int(records.excludes.size());
        break;
    }
    case Kind::Name:
    case Kind::Desc:
    case Kind::Include:
    case Kind::Exclude:
        // Elements close in the reverse order of opening, so the last open text is the one ending
        // here.
        openTexts.pop_back();
        break;
    case Kind::Other:
    case Kind::Images:
    case Kind::Search:
        break;
    }
}

// Character data goes to every text element still open, not just the innermost, and is charged
// once for each: 10 characters inside two nested texts cost 20. Outside any text it costs nothing
// and is dropped. The charge is checked before anything is copied.
QString LayoutReader::characters(QStringView text)
{
    textWork += text.size() * qint64(openTexts.size());
    if (textWork > maxTextWork)
        return tooMuchText();
    for (const auto& [kind, index] : openTexts) {
        QString& open = textsOf(kind)[size_t(index)].text;
        // One text may arrive in several pieces, so the limit is held against what has been
        // gathered so far plus the new piece.
        if (open.size() + text.size() > SettingsFile::maxTextLength)
            return QStringLiteral("a text longer than %1 characters").arg(SettingsFile::maxTextLength);
        open += text;
    }
    return {};
}

// Adds to what characters() has already charged. An outer record's range also covers the texts of
// records nested in it, so such texts count once per enclosing record. Names and descriptions cost
// 1 each, includes and excludes 1 plus their length: a 9-character include in an entry inside
// another entry costs 20.
QString LayoutReader::endDocument()
{
    // The records share their values from here on; the index is no longer needed.
    values.clear();
    const auto count = [](const Range& range) { return qint64(range.end - range.begin); };
    for (const Tab& tab : records.tabs)
        textWork += count(tab.names);
    for (const Folder& folder : records.folders)
        textWork += count(folder.names);
    for (const Entry& entry : records.entries) {
        textWork += count(entry.names) + count(entry.descs);
        for (const Range* range : { &entry.includes, &entry.excludes }) {
            const std::deque<Text>& texts = range == &entry.includes ? records.includes : records.excludes;
            // Stops as soon as the limit is passed, so that the counting itself stays bounded with
            // deeply nested entries.
            for (int i = range->begin; i < range->end && textWork <= maxTextWork; ++i)
                textWork += 1 + texts[size_t(i)].text.size();
        }
        if (textWork > maxTextWork)
            return tooMuchText();
    }
    // Tabs and folders are added without a check of their own, so a layout without entries is
    // judged only here.
    return textWork > maxTextWork ? tooMuchText() : QString();
}

// The comparison is exact and case-sensitive; any other tag becomes Other.
LayoutReader::Kind LayoutReader::kindOf(QStringView tag)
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

// Meant for the four text kinds only; anything else would fall through to the names.
std::deque<Text>& LayoutReader::textsOf(Kind kind)
{
    switch (kind) {
    case Kind::Desc:
        return records.descs;
    case Kind::Include:
        return records.includes;
    case Kind::Exclude:
        return records.excludes;
    default:
        return records.names;
    }
}

// The returned string shares its characters with the one kept in the hash, so a repeated value
// adds no second copy of them to the records.
QString LayoutReader::shared(QStringView value)
{
    const QString text = value.toString();
    auto found = values.constFind(text);
    if (found == values.constEnd())
        found = values.insert(text, text);
    return found.value();
}

std::optional<QString> LayoutReader::sharedAttribute(const QXmlStreamAttributes& attributes, const char* name)
{
    if (!attributes.hasAttribute(QLatin1String(name)))
        return std::nullopt;
    return shared(attributes.value(QLatin1String(name)));
}

Icons LayoutReader::readIcons(const QXmlStreamAttributes& attributes)
{
    return { sharedAttribute(attributes, "icon"), sharedAttribute(attributes, "selected_icon") };
}

// The first element wins as a whole: an attribute it lacks stays empty and is not taken from a
// later element, of which only the line is kept.
void LayoutReader::readImages(const QXmlStreamAttributes& attributes, int line)
{
    if (records.imagesLine) {
        records.laterImagesLines.push_back(line);
        return;
    }
    records.imagesLine = line;
    for (size_t i = 0; i < skinImageCount; ++i)
        records.images[i] = attribute(attributes, skinImages[i].attribute);
}

void LayoutReader::readSearch(const QXmlStreamAttributes& attributes, int line)
{
    if (records.searchLine) {
        records.laterSearchLines.push_back(line);
        return;
    }
    // Set before the value is looked at, since a line other than 0 is what marks the element as
    // seen.
    records.searchLine = line;
    const QStringView enabled = attributes.value(QLatin1String("enabled"));
    // "true" needs no assignment because it is the record's initial value. An absent attribute or
    // another spelling, such as "TRUE", counts as Other.
    if (enabled == QLatin1String("false"))
        records.search = Layout::SearchValue::False;
    else if (enabled != QLatin1String("true"))
        records.search = Layout::SearchValue::Other;
}

int LayoutReader::readTab(const QXmlStreamAttributes& attributes, int line)
{
    Tab tab;
    tab.id = attribute(attributes, "id");
    tab.icon = attribute(attributes, "icon");
    tab.background = sharedAttribute(attributes, "background");
    tab.fill = readFill(attributes);
    tab.line = line;
    // An empty run at the current end of the list; endElement moves its end once the names inside
    // have been read.
    tab.names = { int(records.names.size()), int(records.names.size()) };
    records.tabs.push_back(std::move(tab));
    return int(records.tabs.size()) - 1;
}

int LayoutReader::readFolder(const QXmlStreamAttributes& attributes, int line)
{
    Folder folder;
    folder.icons = readIcons(attributes);
    folder.tabId = optionalAttribute(attributes, "simplecat");
    folder.fill = readFill(attributes);
    QString path = attribute(attributes, "id");
    // At most one slash is taken from each end: "/Office/Tools/" becomes "Office/Tools",
    // "//Office" becomes "/Office", and "/" alone becomes empty.
    if (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    folder.path = path;
    folder.line = line;
    folder.names = { int(records.names.size()), int(records.names.size()) };
    records.folders.push_back(std::move(folder));
    return int(records.folders.size()) - 1;
}

int LayoutReader::readEntry(const QXmlStreamAttributes& attributes, int line)
{
    Entry entry;
    entry.shortcut = attribute(attributes, "shortcut");
    entry.extraArgs = attribute(attributes, "extraargs");
    entry.icons = readIcons(attributes);
    entry.target = optionalAttribute(attributes, "simplecat");
    entry.updatepack = attributes.value(QLatin1String("updatepack")) == QLatin1String("1");
    entry.line = line;
    // Each range starts at the size of its own list, as the four lists grow independently.
    entry.names = { int(records.names.size()), int(records.names.size()) };
    entry.descs = { int(records.descs.size()), int(records.descs.size()) };
    entry.includes = { int(records.includes.size()), int(records.includes.size()) };
    entry.excludes = { int(records.excludes.size()), int(records.excludes.size()) };
    records.entries.push_back(std::move(entry));
    return int(records.entries.size()) - 1;
}

// Adds an empty text that characters() fills while the element is open. A text outside any record
// is stored as well, but falls into no range.
int LayoutReader::readText(Kind kind, const QXmlStreamAttributes& attributes, int line)
{
    std::deque<Text>& texts = textsOf(kind);
    Text text;
    if (kind == Kind::Name || kind == Kind::Desc) {
        const QStringView textLang = attributes.value(QLatin1String("lang"));
        // Both flags are set when the session's language is itself "en".
        text.english = textLang == QLatin1String("en");
        text.localized = textLang == lang;
        if (!attributes.hasAttribute(QLatin1String("lang")))
            (kind == Kind::Name ? records.namesWithoutLang : records.descsWithoutLang).push_back(line);
    }
    // Stored at the start tag, so the lists follow the order in which elements open, which is what
    // makes the texts of a record one unbroken run.
    texts.push_back(std::move(text));
    const int index = int(texts.size()) - 1;
    openTexts.push_back({ kind, index });
    return index;
}
