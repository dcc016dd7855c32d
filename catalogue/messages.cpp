// SPDX-License-Identifier: GPL-2.0-or-later
#include "messages.h"

#include "paths.h"

#include <QTranslator>

#include <clocale>

bool loadMessages(QTranslator& translator, const QString& locale)
{
    // Null delimiters and suffix: the toolkit's defaults ("_." and ".qm").
    return translator.load(
        QLatin1String("VelkLauncher_") + locale, Paths::text(Paths::messagesDir), QString(), QString());
}

void useUtf8WithoutInstalledLocale()
{
    if (!std::setlocale(LC_ALL, ""))
        std::setlocale(LC_CTYPE, "C.UTF-8");
}
