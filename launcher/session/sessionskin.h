// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QPalette>

struct SimpleSettings;

// The colours of the mode's tab bar for the session control's menu and
// dialog: the bar's colour behind the tab text colour, the current tab's
// colour behind its text for what is highlighted. Without settings, the
// application's own palette.
QPalette sessionPalette(const SimpleSettings* settings);
