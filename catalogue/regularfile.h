// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Every file the programs read on their own (layout, favourites, desktop
// entries, pictures) may be a FIFO, a device or a link to /dev/zero, put
// there by mistake or on purpose. Reading one would block the session's shell
// for good or grow it until it aborts, so files are read only when they are
// regular files, never with more than a bound the caller chooses, and opened
// without blocking (a FIFO without a writer would block a plain open).
namespace RegularFile {

enum class Status {
    Ok,
    // Missing, not a regular file, or the system refused to open or read it.
    Unreadable,
    // A regular file holding more than the bound.
    TooLarge,
};

struct Result {
    Status status = Status::Ok;
    QByteArray data; // the whole file when status is Ok
    QString reason; // why not, for diagnostics
};

// The whole of `path`, read in pieces, when it is a regular file of at most
// `maxSize` bytes.
Result read(const QString& path, qint64 maxSize);

// Whether `path` is a regular file this process may read, of at most
// `maxSize` bytes; cheap, for a check before a path goes to a reader that
// would open anything, such as QImageReader.
bool isReadable(const QString& path, qint64 maxSize);

} // namespace RegularFile
