// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QStringList>

// velk-layout render [FILE] --size WxH [--mode M] [--lang L] --out DIR
// `args` are the words after "render". Needs a QApplication. Returns the
// tool's exit status: 0 done, 1 bad arguments or a picture not written, 2 the
// layout file cannot be read or parsed.
int runRender(const QStringList& args);

// The platform the render subcommand asks for before the application object
// exists: offscreen, unless the caller chose one (QT_QPA_PLATFORM or -platform).
void chooseRenderPlatform(int argc, char** argv);
