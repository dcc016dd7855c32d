#pragma once

#include <QString>

class QDomDocument;

// Reads one of the two settings files (layout or favourites) into a DOM
// document. Both are small, hand-written files; the limits below keep a
// broken or hostile file (a multi-gigabyte dump, a FIFO, a symlink to
// /dev/zero, thousands of nested elements, on which the DOM parser slows down
// quadratically) from exhausting memory or stalling the session's shell.
// Anything but a regular file is unreadable; a file over the size is corrupted.
namespace SettingsFile {

inline constexpr qint64 maxSize = 8 * 1024 * 1024;
inline constexpr int maxDepth = 256;

enum class Status { Ok, Unreadable, Corrupted };

struct Result {
    Status status = Status::Ok;
    // Where and why, for diagnostics; line 0 when the problem is the file as a whole.
    int line = 0;
    QString reason;
};

Result read(const QString& path, QDomDocument* document);

} // namespace SettingsFile
