// SPDX-License-Identifier: GPL-2.0-or-later
#include "atomicfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace AtomicFile {

// Goes through QSaveFile, so `path` itself changes only at commit(). The result of mkdir() goes
// unchecked because a folder still missing makes open() fail.
bool write(const QString& path, const QByteArray& data)
{
    const QString dir = QFileInfo(path).path();
    if (!QFileInfo::exists(dir))
        QDir().mkdir(dir);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace AtomicFile
