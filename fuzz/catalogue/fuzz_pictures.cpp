// SPDX-License-Identifier: GPL-2.0-or-later
// Pictures and the icon theme that names them: the input is split at "\n--\n"
// into a theme's index.theme, an SVG, a PNG, an XPM and an "@2x" picture,
// put into a theme folder of their own; the theme is asked for the icon at
// several sizes, every picture is read as the views read them, and the whole
// input is decoded as one picture too.

#include "densepicture.h"
#include "fuzzinput.h"
#include "icontheme.h"
#include "picturefile.h"

#include <QDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzInput::setUp(argc, argv, true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<QByteArray> parts = FuzzInput::parts(input, "\n--\n");
    const QString base = FuzzInput::scratch() + QStringLiteral("/icons");
    QDir(base).removeRecursively();
    const char* const files[] = { "fz/index.theme", "fz/scalable/apps/fz.svg", "fz/48x48/apps/fz.png",
        "fz/32x32/apps/fz.xpm", "fz/48x48/apps/fz@2x.png" };
    for (qsizetype i = 0; i < qsizetype(std::size(files)); ++i)
        FuzzInput::writeAt(base + QLatin1Char('/') + QLatin1String(files[i]), parts.value(i));

    IconTheme theme({ base }, QStringLiteral("fz"));
    for (const int shown : { 16, 48, 72, 256 }) {
        const QString file = theme.find(QStringLiteral("fz"), shown);
        if (!file.isEmpty())
            PictureFile::read(file, QSize(shown, shown));
    }
    for (const char* file : files)
        PictureFile::read(base + QLatin1Char('/') + QLatin1String(file));
    loadDensePicture(base + QStringLiteral("/fz/48x48/apps/fz.png"), 2.0);
    PictureFile::decode(input, QSize(72, 72));
    PictureFile::decode(input);
    return 0;
}
