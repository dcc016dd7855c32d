// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QStringView>

class LoadDiagnostics;

class QXmlStreamAttributes;

// Reads one of the two settings files (layout or favourites) in one streaming
// pass, handing each element to a handler in document order; no document tree
// is built. Both are small, hand-written files; the limits below keep a broken
// or hostile file (a multi-gigabyte dump, a FIFO, a symlink to /dev/zero,
// thousands of nested elements or of attributes on one element, millions of
// elements) from exhausting memory or stalling the session's shell.
// Anything but a regular file is unreadable; a file beyond a limit is corrupted.
namespace SettingsFile {

inline constexpr qint64 maxSize = 8 * 1024 * 1024;
inline constexpr int maxDepth = 256;
// The formats use at most nine attributes on an element. The parser checks
// attribute names for duplicates pair by pair, so the bound must hold before
// the parser sees the element.
inline constexpr int maxAttributes = 32;
// Many times what any real layout holds, low enough that what the loader
// keeps per element stays a small multiple of the file.
inline constexpr int maxElements = 200000;
// The longest text of one kind an element holds (a name, a description, an
// attribute value), entities expanded: names and commands are far shorter,
// and one entity-made text must not cost the session's shell seconds and
// hundreds of megabytes.
inline constexpr int maxTextLength = 16 * 1024;

enum class Status { Ok, Unreadable, Corrupted };

struct Result {
    Status status = Status::Ok;
    // Where and why, for diagnostics; line 0 when the problem is the file as a whole.
    int line = 0;
    QString reason;
};

// Receives the document. Character data comes as a document tree would keep
// it: pieces of white space alone between markup are dropped, comments and
// processing instructions are not handed over. A handler refuses the file by
// returning a reason, which makes it corrupted at the current line.
class Handler {
public:
    virtual ~Handler() = default;
    virtual QString startElement(QStringView tag, const QXmlStreamAttributes& attributes, int line) = 0;
    virtual void endElement() = 0;
    virtual QString characters(QStringView text) = 0;
    // After the last element of a file read without a fault.
    virtual QString endDocument() { return {}; }
};

// Whatever the handler received is to be thrown away unless the result is Ok.
Result read(const QString& path, Handler* handler);

// Tells of a read that failed: the line for its kind (`unreadable` or
// `corrupted`) on standard error, where the programs have always written it,
// and where and why to `diagnostics` when given. False for a read that failed.
bool reportFailure(const Result& read, const QString& path, const char* unreadable, const char* corrupted,
    LoadDiagnostics* diagnostics);

} // namespace SettingsFile
