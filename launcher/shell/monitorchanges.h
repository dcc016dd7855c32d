// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QObject>
#include <QRect>

class QScreen;

// Tells once per change of the monitors: one added, removed, moved or
// resized, or another one made primary. The toolkit reports one change as
// several signals, in an order of its own (a monitor's new size may come
// while another one is still primary), so changed() comes once they are all
// in, on the next turn of the event loop.
//
// The toolkit misses one kind of change altogether: a monitor the server
// replaced by one of the same name (`xrandr --delmonitor` and `--setmonitor`,
// the only way to resize one) keeps its old geometry and no signal comes, if
// the toolkit reads both steps at once, and the toolkit's primary screen
// stays what it was. So the server is asked on each of its own notices, and
// geometry() and primaryScreen() have what it gives.
class MonitorChanges : public QObject {
    Q_OBJECT

public:
    explicit MonitorChanges(QObject* parent);

    // The area `screen` covers now, in the toolkit's coordinates: its own
    // geometry, unless the server has moved or resized the monitor behind
    // the toolkit's back.
    static QRect geometry(const QScreen* screen);
    // Whether the toolkit's geometry of `screen` is out of date; what it
    // derives from it (the available geometry, above all) is then too.
    static bool outOfDate(const QScreen* screen);
    // The primary monitor's screen: the server's, where the toolkit has a
    // screen of that name, else the toolkit's.
    static QScreen* primaryScreen();

Q_SIGNALS:
    void changed();

private:
    void schedule();

    bool scheduled = false;
};
