// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// What every fuzz target needs: a core application, a HOME of its own, and
// the input as a file, since the programs read their inputs from files.

#include <QByteArray>
#include <QList>
#include <QString>

namespace FuzzInput {

// Once per process: the application object, an empty HOME and a scratch
// folder. With `gui`, a QGuiApplication on the offscreen platform, for
// pictures (SVG) and the icon theme.
void setUp(int* argc, char*** argv, bool gui = false);
// The bytes split at each `separator`.
QList<QByteArray> parts(const QByteArray& data, const QByteArray& separator);
// The scratch folder (inside HOME).
QString scratch();
// Writes the bytes to `name` in the scratch folder and returns its path.
QString writeFile(const QString& name, const QByteArray& data);
// Writes the bytes to the path, creating folders; aborts on failure.
void writeAt(const QString& path, const QByteArray& data);

} // namespace FuzzInput
