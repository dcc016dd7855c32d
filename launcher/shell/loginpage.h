// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QWidget>

class PasswordCheck;
class QLineEdit;
class QPushButton;
class QTimer;
struct SimpleSettings;

// The login page over the launcher window while a login is pending: the page
// picture with the greeting, the user's name, the password field and the Log
// in button, the window a dock above all others with the keyboard grabbed.
// A right password gives the window back (no longer on top, keyboard let go)
// and reports loggedIn(); the page then stays hidden.
//
// Its texts belong to the main window's translation context, as they always have.
class LoginPage : public QWidget {
    Q_OBJECT

public:
    // Covers `window`, whose top-left corner is the picture's; `settings`
    // gives the name and the text colour (see setSettings).
    LoginPage(const SimpleSettings* settings, QWidget* window);
    ~LoginPage() override;

    // The window's catalogue after a reload; the page draws from it next time.
    void setSettings(const SimpleSettings* settings) { currentSettings = settings; }

    bool eventFilter(QObject* object, QEvent* event) override;

Q_SIGNALS:
    void loggedIn();

private Q_SLOTS:
    void slotRaiseWindow();
    void slotReturnPressed();
    void slotResetLoginWindow();

private:
    void paintLoginPage();
    void checkFinished(bool accepted);
    void openSession();

    const SimpleSettings* currentSettings;
    QLineEdit* passwordEdit = nullptr;
    QPushButton* loginButton = nullptr;
    bool loginFailed = false;
    bool capsLockOn = false;
    QTimer* resetTimer = nullptr;
    QTimer* raiseTimer = nullptr;
    // Non-null while the checker runs; input to the page waits meanwhile.
    PasswordCheck* check = nullptr;
};
