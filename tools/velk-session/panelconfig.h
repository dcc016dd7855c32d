// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The task list's configuration for the screen's density. The panel (tint2)
// draws in pixels and takes no notice of Xft.dpi, so on a dense screen its
// strip, its icons and its clock would stay as small as on a screen of 96
// dpi, while the launcher above them is drawn twice as large.

#include <string>

// How many times larger than at 96 dpi the session's programs are drawn:
// Xft.dpi from the X resources `resources` (the root window's
// RESOURCE_MANAGER) over 96, times QT_SCALE_FACTOR (`qtScaleFactor`, null
// when unset), as the launcher's toolkit counts it. Between 1 and 4: on a
// screen of less density than 96 dpi the panel keeps its shipped sizes, and a
// value nothing could mean is taken as 1.
double panelScale(const std::string& resources, const char* qtScaleFactor);

// `config` (a tint2 configuration) with every size in it times `scale`:
// the panel's height, paddings, margins, corner radii, border widths, the
// tasks' largest size and the fonts' sizes. Percentages, colours, opacities
// and everything else stay as they are.
std::string scaledPanelConfig(const std::string& config, double scale);
