// SPDX-License-Identifier: GPL-2.0-or-later
#include "paths.h"

#include <QFile>

namespace Paths {

QString text(const char* location)
{
    // The location is a file name in the system's own bytes, so it is decoded as one.
    return QFile::decodeName(location);
}

QString dataFile(const QString& name)
{
    return text(dataDir) + QLatin1Char('/') + name;
}

QString dataPicture(const QString& nameOrPath)
{
    // A leading slash marks a full path, which is passed through; other names are taken from
    // dataDir.
    return nameOrPath.startsWith(QLatin1Char('/')) ? nameOrPath : dataFile(nameOrPath);
}

QString home()
{
    return QFile::decodeName(qgetenv("HOME"));
}

QString userFolder()
{
    return userFolder(home());
}

QString userFolder(const QString& home)
{
    return home + QStringLiteral("/.VelkLauncher");
}

QString userFile(const QString& name)
{
    return userFolder() + QLatin1Char('/') + name;
}

} // namespace Paths
