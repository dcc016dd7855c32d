// SPDX-License-Identifier: GPL-2.0-or-later
#include "messages.h"

#include "paths.h"

#include <QTranslator>

bool loadMessages(QTranslator& translator, const QString& locale)
{
    // Null delimiters and suffix: the toolkit's defaults ("_." and ".qm").
    return translator.load(
        QLatin1String("VelkLauncher_") + locale, Paths::text(Paths::messagesDir), QString(), QString());
}
