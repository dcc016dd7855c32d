// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "simplesettings.h"

#include <QWidget>

#include <vector>

class LoginPage;

// The locked screen: the launcher's login page in a window of its own above
// every program, on the primary monitor, with a plain cover over every other
// monitor. The keyboard and the pointer are the page's until the password
// checker accepts the user's password; then unlocked() is emitted and the
// owner destroys the lock.
class ScreenLock : public QWidget {
    Q_OBJECT

public:
    // Takes what the page shows from `settings` (the user's name, the text
    // colour); the lock outlives any reload of the catalogue.
    explicit ScreenLock(const SimpleSettings* settings);
    ~ScreenLock() override;

    // Maps the lock and puts the page on it.
    void engage();

Q_SIGNALS:
    void unlocked();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void coverOtherScreens();
    // The page on the primary monitor, a cover on each of the others.
    void followScreens();
    void grabPointer();

    SimpleSettings facts;
    LoginPage* page = nullptr;
    std::vector<QWidget*> covers;
};
