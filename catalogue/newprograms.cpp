// SPDX-License-Identifier: GPL-2.0-or-later
#include "newprograms.h"

#include "atomicfile.h"
#include "favorites.h"
#include "recordfield.h"
#include "regularfile.h"

#include <QSet>

#include <algorithm>

namespace {

// The first line of the file: a file without it is not ours and is not read.
constexpr char header[] = "# VelkLauncher new programs 1";

using RecordField::decode;
using RecordField::encode;

} // namespace

QString NewPrograms::filePath()
{
    return favoritesDirPath() + QStringLiteral("/newprograms");
}

void NewPrograms::load()
{
    // Whatever an earlier load held is dropped first, so each early return below leaves an empty
    // table with known false, the state update() treats as a first look.
    programs.clear();
    known = false;
    full = false;
    const RegularFile::Result file = RegularFile::read(filePath(), maxFileSize);
    if (file.status != RegularFile::Status::Ok)
        return;
    const QList<QByteArray> lines = file.data.split('\n');
    if (lines.isEmpty() || lines.front() != header)
        return;
    known = true;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split('\t');
        // Names are percent-encoded and so hold no tab: a sound line has exactly three fields. The
        // empty piece after the last line break has one and is skipped, as is a damaged line,
        // without giving up the rest.
        if (fields.size() != 3 || (fields[1] != "new" && fields[1] != "seen"))
            continue;
        bool ok = false;
        const qint64 since = fields[0].toLongLong(&ok);
        QString name = decode(fields[2]);
        if (!ok || name.isEmpty() || name.size() > maxNameLength)
            continue;
        // Of two lines for one name the later replaces the earlier, so a duplicate does not count
        // towards maxEntries.
        programs.insert(std::move(name), { since, fields[1] == "new" });
        if (programs.size() >= maxEntries) {
            full = true;
            break;
        }
    }
}

bool NewPrograms::update(const QStringList& installed, qint64 now)
{
    // A first look is written out even when nothing is installed, so that the next load() finds a
    // header and knows it is not the first.
    bool changed = !known;
    QSet<QString> present;
    present.reserve(installed.size());
    for (const QString& name : installed) {
        if (name.isEmpty() || name.size() > maxNameLength || present.contains(name))
            continue;
        present.insert(name);
        const auto found = programs.find(name);
        if (found != programs.end()) {
            // A time ahead of the clock (set back, or a damaged line) would
            // keep a program new for good.
            if (found->since > now) {
                found->since = now;
                changed = true;
            }
            continue;
        }
        if (programs.size() >= maxEntries)
            continue;
        // On a first look known is still false here, which stores the program as seen; that is why
        // known is set only after both loops.
        programs.insert(name, { now, known && !full });
        changed = true;
    }
    for (auto it = programs.begin(); it != programs.end();) {
        if (present.contains(it.key())) {
            ++it;
        } else {
            // erase() returns the next position, so the iterator is advanced by hand only in the
            // other branch.
            it = programs.erase(it);
            changed = true;
        }
    }
    known = true;
    full = programs.size() >= maxEntries;
    return !changed || write();
}

bool NewPrograms::isNew(const QString& name, qint64 now) const
{
    const auto found = programs.constFind(name);
    // The limit itself is outside: with newForSeconds at 259200, a program first seen at 1000 is
    // new up to 260199 and no longer at 260200.
    return found != programs.constEnd() && found->fresh && now - found->since < newForSeconds;
}

bool NewPrograms::started(const QString& name)
{
    const auto found = programs.find(name);
    if (found == programs.end() || !found->fresh)
        return false;
    // Cleared in memory before the write, so the program stops being new for this object even when
    // the file cannot be written.
    found->fresh = false;
    return write();
}

bool NewPrograms::write() const
{
    QStringList names = programs.keys();
    // A stable order keeps the file the same when nothing changed.
    std::sort(names.begin(), names.end());
    QByteArray text = QByteArray(header) + '\n';
    for (const QString& name : std::as_const(names)) {
        const Program& program = programs[name];
        text += QByteArray::number(program.since) + '\t' + (program.fresh ? "new" : "seen") + '\t'
            + encode(name) + '\n';
    }
    return AtomicFile::write(filePath(), text);
}
