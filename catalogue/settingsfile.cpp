// SPDX-License-Identifier: GPL-2.0-or-later
#include "settingsfile.h"

#include "loaddiagnostics.h"
#include "regularfile.h"

#include <QXmlStreamReader>

#include <cstdio>

namespace SettingsFile {

namespace {

// The parser itself bounds what one entity expands to, not how often an
// entity is used; this bounds what entities may add to the document, text
// and attribute values alike, beyond the file's own characters (which a
// file without entities never exceeds).
constexpr qint64 maxExpansion = 1024 * 1024;

// A document type declaration: the formats need none, generated files carry
// a one-line one. Its internal subset is where entities are declared.
constexpr qint64 maxDeclaration = 64 * 1024;

// An attribute as written, before entities are expanded: a value that long
// can only be refused, and is refused before the parser copies it.
constexpr qint64 maxRawAttribute = 8 * qint64(maxTextLength);

QString tooLongText()
{
    return QStringLiteral("a text longer than %1 characters").arg(maxTextLength);
}

Result corrupted(int line, const QString& reason)
{
    return { Status::Corrupted, line, reason };
}

// The file's code units, whatever their width. The XML parser finds the
// width the same way: a byte order mark, else the first character, "<".
class CodeUnits {
public:
    explicit CodeUnits(const QByteArray& data)
        : start(reinterpret_cast<const uchar*>(data.constData()))
        , byteCount(data.size())
    {
        const auto starts = [&](std::initializer_list<uchar> bytes) {
            if (byteCount < qsizetype(bytes.size()))
                return false;
            qsizetype i = 0;
            for (const uchar byte : bytes) {
                if (start[i++] != byte)
                    return false;
            }
            return true;
        };
        if (starts({ 0x00, 0x00, 0xfe, 0xff }) || starts({ 0x00, 0x00, 0x00, '<' }))
            unitWidth = 4, bigEndian = true;
        else if (starts({ 0xff, 0xfe, 0x00, 0x00 }) || starts({ '<', 0x00, 0x00, 0x00 }))
            unitWidth = 4;
        else if (starts({ 0xfe, 0xff }) || starts({ 0x00, '<' }))
            unitWidth = 2, bigEndian = true;
        else if (starts({ 0xff, 0xfe }) || starts({ '<', 0x00 }))
            unitWidth = 2;
    }

    int width() const { return unitWidth; }
    qsizetype size() const { return byteCount / unitWidth; }

    char32_t at(qsizetype i) const
    {
        if (unitWidth == 1)
            return start[i];
        char32_t unit = 0;
        const uchar* bytes = start + i * unitWidth;
        for (int k = 0; k < unitWidth; ++k)
            unit |= char32_t(bytes[bigEndian ? k : unitWidth - 1 - k]) << (8 * (unitWidth - 1 - k));
        return unit;
    }

private:
    const uchar* start;
    qsizetype byteCount;
    int unitWidth = 1;
    bool bigEndian = false;
};

// Markup is found in the raw file, before the parser reads it. That works for
// every encoding in which "<", ">", "=" and the quotes are the code units of
// ASCII and no other character contains those units: the ASCII supersets
// below, and UTF-16 and UTF-32. Other encodings (EBCDIC, UTF-7, ISO 2022) are
// refused; no settings file is written in one.
bool markupIsAscii(const QString& encoding, int width)
{
    const QString name = encoding.toLower();
    static const char* const wide[]
        = { "utf-16", "utf16", "utf-32", "utf32", "ucs-2", "ucs2", "ucs-4", "ucs4", "iso-10646-ucs" };
    static const char* const narrow[] = { "utf-8", "utf8", "us-ascii", "ascii", "iso-8859-", "iso8859-",
        "iso_8859-", "latin", "windows-", "cp125", "cp4", "cp8", "cp9", "koi8", "shift_jis", "shift-jis",
        "sjis", "euc-", "euc_", "gb2312", "gbk", "gb18030", "big5", "tis-620" };
    for (const char* prefix : wide) {
        if (name.startsWith(QLatin1String(prefix)))
            return width > 1;
    }
    for (const char* prefix : narrow) {
        if (name.startsWith(QLatin1String(prefix)))
            return width == 1;
    }
    return false;
}

class MarkupScan {
public:
    explicit MarkupScan(const CodeUnits& units)
        : source(units)
        , unitCount(units.size())
    {
    }

    Result run()
    {
        qsizetype i = 0;
        while (i < unitCount) {
            if (source.at(i) != '<') {
                ++i;
            } else if (startsWith(i, "<!--")) {
                i = after(i + 4, "-->");
            } else if (startsWith(i, "<![CDATA[")) {
                i = after(i + 9, "]]>");
            } else if (startsWith(i, "<?")) {
                i = after(i + 2, "?>");
            } else if (startsWith(i, "<!")) {
                // XML allows one, before the root element; the parser takes
                // one anywhere.
                const qsizetype start = i;
                if (elementSeen || declarationSeen)
                    return corrupted(lineAt(start),
                        QStringLiteral("a document type declaration after the start of the document"));
                declarationSeen = true;
                i = afterDeclaration(i + 2);
                if (i - start > maxDeclaration)
                    return corrupted(lineAt(start),
                        QStringLiteral("a document type declaration longer than %1 characters")
                            .arg(maxDeclaration));
            } else if (startsWith(i, "</")) {
                i = after(i + 2, ">");
            } else {
                const qsizetype start = i;
                elementSeen = true;
                int attributes = 0;
                for (++i; i < unitCount && source.at(i) != '>'; ++i) {
                    const char32_t unit = source.at(i);
                    if (unit == '"' || unit == '\'') {
                        const qsizetype open = i;
                        i = closingQuote(i);
                        if (i - open > maxRawAttribute)
                            return corrupted(lineAt(start), tooLongText());
                    } else if (unit == '=' && ++attributes > maxAttributes) {
                        return corrupted(lineAt(start),
                            QStringLiteral("element with more than %1 attributes").arg(maxAttributes));
                    }
                }
                ++i;
            }
        }
        return {};
    }

private:
    bool startsWith(qsizetype i, const char* literal) const
    {
        for (; *literal; ++literal, ++i) {
            if (i >= unitCount || source.at(i) != char32_t(uchar(*literal)))
                return false;
        }
        return true;
    }

    qsizetype find(qsizetype i, const char* literal) const
    {
        for (; i < unitCount; ++i) {
            if (source.at(i) == char32_t(uchar(*literal)) && startsWith(i, literal))
                return i;
        }
        return -1;
    }

    // The position after the next `literal` from `i`; the end when there is none.
    qsizetype after(qsizetype i, const char* literal) const
    {
        const qsizetype at = find(i, literal);
        return at < 0 ? unitCount : at + qsizetype(qstrlen(literal));
    }

    qsizetype closingQuote(qsizetype open) const
    {
        if (open >= unitCount)
            return unitCount;
        const char32_t quote = source.at(open);
        qsizetype i = open + 1;
        while (i < unitCount && source.at(i) != quote)
            ++i;
        return i;
    }

    // A document type declaration may hold an internal subset in brackets,
    // whose literals, comments and processing instructions may hold any of
    // the units that end the declaration.
    qsizetype afterDeclaration(qsizetype i) const
    {
        int brackets = 0;
        while (i < unitCount) {
            const char32_t unit = source.at(i);
            if (unit == '"' || unit == '\'') {
                i = closingQuote(i) + 1;
            } else if (startsWith(i, "<!--")) {
                i = after(i + 4, "-->");
            } else if (startsWith(i, "<?")) {
                i = after(i + 2, "?>");
            } else {
                if (unit == '[')
                    ++brackets;
                else if (unit == ']')
                    --brackets;
                else if (unit == '>' && brackets <= 0)
                    return i + 1;
                ++i;
            }
        }
        return unitCount;
    }

    int lineAt(qsizetype end) const
    {
        int line = 1;
        for (qsizetype i = 0; i < end; ++i) {
            if (source.at(i) == '\n')
                ++line;
        }
        return line;
    }

    const CodeUnits& source;
    const qsizetype unitCount;
    bool elementSeen = false;
    bool declarationSeen = false;
};

} // namespace

Result read(const QString& path, Handler* handler)
{
    const RegularFile::Result file = RegularFile::read(path, maxSize);
    if (file.status == RegularFile::Status::Unreadable)
        return { Status::Unreadable, 0, file.reason };
    if (file.status == RegularFile::Status::TooLarge)
        return corrupted(0, QStringLiteral("file is larger than %1 MiB").arg(maxSize / (1024 * 1024)));

    const CodeUnits units(file.data);
    {
        // The parser reads the declaration alone first; a broken one is left
        // to the pass below, which reports it as any other fault.
        QXmlStreamReader declaration(file.data);
        if (declaration.readNext() == QXmlStreamReader::StartDocument
            && !declaration.documentEncoding().isEmpty()
            && !markupIsAscii(declaration.documentEncoding().toString(), units.width())) {
            return corrupted(
                1, QStringLiteral("encoding \"%1\" is not supported").arg(declaration.documentEncoding()));
        }
    }
    Result markup = MarkupScan(units).run();
    if (markup.status != Status::Ok)
        return markup;

    // Tag and attribute names are taken as written, prefixes included, and
    // an undeclared prefix is no error: the formats know no namespaces.
    QXmlStreamReader reader(file.data);
    reader.setNamespaceProcessing(false);
    int depth = 0;
    int elements = 0;
    qint64 characters = 0;
    const qint64 maxCharacters = units.size() + maxExpansion;
    const auto line = [&reader] { return int(reader.lineNumber()); };
    const auto tooMuchText = [] { return QStringLiteral("more text than any settings file holds"); };
    while (!reader.atEnd()) {
        QString refusal;
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (++depth > maxDepth)
                return corrupted(
                    line(), QStringLiteral("elements nested deeper than %1 levels").arg(maxDepth));
            if (++elements > maxElements)
                return corrupted(line(), QStringLiteral("more than %1 elements").arg(maxElements));
            const QXmlStreamAttributes attributes = reader.attributes();
            // Markup from an entity was not seen by the scan.
            if (attributes.size() > maxAttributes) {
                return corrupted(
                    line(), QStringLiteral("element with more than %1 attributes").arg(maxAttributes));
            }
            for (const QXmlStreamAttribute& attribute : attributes) {
                if (attribute.value().size() > maxTextLength)
                    return corrupted(line(), tooLongText());
                characters += attribute.value().size();
            }
            if (characters > maxCharacters)
                return corrupted(line(), tooMuchText());
            refusal = handler->startElement(reader.qualifiedName(), attributes, line());
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            handler->endElement();
            break;
        case QXmlStreamReader::Characters:
            characters += reader.text().size();
            if (characters > maxCharacters)
                return corrupted(line(), tooMuchText());
            // As a document tree keeps it: a piece of white space alone is
            // dropped, in any of Unicode's spaces, unless it is a CDATA section.
            if (reader.isCDATA() || !reader.text().trimmed().isEmpty())
                refusal = handler->characters(reader.text());
            break;
        default:
            break;
        }
        if (!refusal.isEmpty())
            return corrupted(line(), refusal);
    }
    if (reader.hasError()) {
        return corrupted(line(),
            QStringLiteral("not well-formed XML: %1 (column %2)")
                .arg(reader.errorString())
                .arg(reader.columnNumber()));
    }
    const QString refusal = handler->endDocument();
    if (!refusal.isEmpty())
        return corrupted(line(), refusal);
    return {};
}

bool reportFailure(const Result& read, const QString& path, const char* unreadable, const char* corrupted,
    LoadDiagnostics* diagnostics)
{
    if (read.status == Status::Ok)
        return true;
    std::fputs(read.status == Status::Unreadable ? unreadable : corrupted, stderr);
    if (diagnostics)
        diagnostics->report(path, read.line, read.reason);
    return false;
}

} // namespace SettingsFile
