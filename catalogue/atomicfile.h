// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// The user's own files (favourites, launch counts) are written through a
// temporary file in the same folder that replaces the old file only once
// everything is on disk: a full disk or a crash mid-write must not cost the
// user what they had.
namespace AtomicFile {

// Writes `data` as the whole of `path`, creating its folder (one level) when
// missing. False when it could not be written; the old file is then kept.
bool write(const QString& path, const QByteArray& data);

} // namespace AtomicFile
