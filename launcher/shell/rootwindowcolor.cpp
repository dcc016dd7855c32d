// SPDX-License-Identifier: GPL-2.0-or-later
#include "rootwindowcolor.h"

#include "childprocess.h"
#include "paths.h"

// Passes the colour as hex text to an external program and remembers it once that program has
// started.
void RootWindowColor::show(const QColor& color)
{
    // Alpha is dropped: red at any opacity gives #ff0000.
    const QString text = QString::asprintf("#%02x%02x%02x", color.red(), color.green(), color.blue());
    if (text == current)
        return;
    const QByteArray argument = text.toLatin1();
    const char* const argv[] = { Paths::xsetroot, "-solid", argument.constData(), nullptr };
    WaitedProcess program;
    if (program.start(Paths::xsetroot, argv, true))
        current = text;
    program.wait();
}
