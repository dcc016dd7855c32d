// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "xsupport.h"

#include <QTest>
#include <QWidget>

// The harness starts the tests as soon as openbox has announced itself, which
// is a little before it handles map requests: a window mapped in that moment
// may never be managed. Map throwaway windows until one gets its frame.
inline bool waitForWindowManager()
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        QWidget probe;
        probe.resize(50, 50);
        probe.show();
        if (QTest::qWaitFor([&] { return XSupport::topLevelFrame(probe.winId()) != probe.winId(); }, 500))
            return true;
    }
    return false;
}
