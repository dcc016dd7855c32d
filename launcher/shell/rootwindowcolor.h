// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QColor>
#include <QObject>
#include <QString>

// The colour of the X root window, the desktop behind every window, which
// the launcher keeps at the colour of the page its contents view shows.
class RootWindowColor : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The colour last given to the root window; empty before the first.
    QString shown() const { return current; }

public Q_SLOTS:
    // Runs the root colour program with `color` and waits for it. A colour
    // the window has already is not set again: most tab changes keep it, and
    // running the program would only block the interface for the same
    // result. When the program cannot be started the next call tries again.
    void show(const QColor& color);

private:
    QString current;
};
