// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QStringList>

// velk-layout generate [--lang LANG] [--out FILE]
// `args` are the words after "generate". Needs a QGuiApplication (icons are
// looked up in the theme). Writes the layout to FILE, or to standard output,
// and names what it left out on standard error. Returns the tool's exit
// status: 0 written, 1 bad arguments or the file not written.
int runGenerate(const QStringList& args);
