// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QObject>

// Tells once per change of the monitors: one added, removed, moved or
// resized, or another one made primary. The toolkit reports one change as
// several signals, in an order of its own (a monitor's new size may come
// while another one is still primary), so changed() comes once they are all
// in, on the next turn of the event loop.
class MonitorChanges : public QObject {
    Q_OBJECT

public:
    explicit MonitorChanges(QObject* parent);

Q_SIGNALS:
    void changed();

private:
    void schedule();

    bool scheduled = false;
};
