// SPDX-License-Identifier: GPL-2.0-or-later
// A desktop entry: any bytes, read for one of a few languages (the first
// byte picks it), as the parser and as the record a cell launches.

#include "applicationitem.h"
#include "desktopentry.h"
#include "fuzzinput.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzInput::setUp(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const languages[] = { "en", "de", "de_DE@euro", "sr@latin", "pt_BR", "" };
    const QString lang = QString::fromLatin1(languages[size ? data[0] % 6 : 0]);
    const QString path = FuzzInput::writeFile(
        QStringLiteral("entry.desktop"), QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    QString reason;
    parseDesktopEntry(path, lang, &reason);
    readDesktopEntry(path, lang);
    return 0;
}
