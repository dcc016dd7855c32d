// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class LoadDiagnostics;
struct SimpleSettings;

// Tabs and folders that fill themselves with the installed programs of their
// freedesktop categories (the layout's "categories" attribute), so that a
// program installed later appears in the tab of its kind without anybody
// writing it into the layout.
//
// Each program appears once: in the first tab or folder, in the order of the
// layout, whose categories it has, a tab's folders tried before the tab; a
// program the layout names itself anywhere but on the Favorites tab is not
// added again, nor one a tab or folder leaves out by its "leaveout" list
// (desktop entry names), which leaves it to the next. What counts as a
// program is the rule velk-layout generate follows (ProgramSelection). The
// added entries come after the layout's own, sorted by their name in the
// session's language.
namespace CategoryFill {

// The applications folders of the XDG data directories, the user's own
// first, each ending with "/"; the launcher's own applications folder is among them.
QStringList applicationFolders();

// The desktop-file id of an entry as the layout names it (its path below its
// applications folder with "/" made "-", or the file name of a full path).
QString desktopFileId(const QString& shortcut);

void fill(SimpleSettings* settings, LoadDiagnostics* diagnostics = nullptr);

} // namespace CategoryFill
