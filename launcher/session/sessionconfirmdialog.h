// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QDialog>

class QPushButton;
struct SimpleSettings;

// The small question before the session control does anything: Return (the
// confirming button is the default and has the focus) goes ahead, Escape or
// Cancel leaves everything as it was.
class SessionConfirmDialog : public QDialog {
    Q_OBJECT

public:
    enum class Choice { Lock, LogOut, Restart, ShutDown };

    SessionConfirmDialog(Choice choice, const SimpleSettings* settings, QWidget* parent = nullptr);

    Choice choice() const { return chosen; }
    QPushButton* confirmButton() const { return confirm; }

    // The menu entry's text, also the confirming button's.
    static QString actionText(Choice choice);
    static QString question(Choice choice);

private:
    Choice chosen;
    QPushButton* confirm = nullptr;
};
