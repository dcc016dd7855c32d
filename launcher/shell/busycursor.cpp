// SPDX-License-Identifier: GPL-2.0-or-later
#include "busycursor.h"

#include <QPixmap>

// The built-in busy pointer, 22 x 19 with an alpha channel: a black arrow with
// a white outline and a small hourglass beside it (busycursor.png, compiled in).
QCursor busyCursor()
{
    return QCursor(QPixmap(QStringLiteral(":/velk/busycursor.png"), "PNG"), 1, 2);
}
