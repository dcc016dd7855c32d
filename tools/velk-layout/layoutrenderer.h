// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QImage>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

struct CategoryContents;
struct SimpleSettings;

// Draws what a user sees of a loaded catalogue: every tab, and every folder a
// user can open (nested ones too), with the launcher's own tab bar and contents
// view stacked as in its main window. The window is never put on a screen, so
// no window manager, focus change or pointer can make two runs differ.
class LayoutRenderer {
public:
    // Called once per picture, in order: tabs as the bar lists them, each
    // followed by its folders depth first, folders before entries as the grid
    // shows them. `name` is the file name (without ".png").
    using Sink = std::function<bool(const QString& name, const QImage& picture)>;

    LayoutRenderer(SimpleSettings* settings, const QSize& size);

    // False as soon as the sink returns false.
    bool render(const Sink& sink);

    // The file name part for a tab id or folder id: characters other than
    // [A-Za-z0-9._-] become "_"; an empty result becomes `fallback`.
    static QString safeName(const QString& text, const QString& fallback);

private:
    QString uniqueName(const QString& base);

    SimpleSettings* settings;
    QSize size;
    QSet<QString> usedNames; // lower-cased, so names differ on case-blind file systems too
};
