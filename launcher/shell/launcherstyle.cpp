// SPDX-License-Identifier: GPL-2.0-or-later
#include "launcherstyle.h"

// Answers the tool-tip delay itself, in milliseconds, and leaves every other hint to the proxied
// style.
int LauncherStyle::styleHint(
    StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const
{
    if (hint == SH_ToolTip_WakeUpDelay)
        return 1000;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
