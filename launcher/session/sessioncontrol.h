// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "logindclient.h"
#include "sessionconfirmdialog.h"

#include <QAbstractButton>
#include <QFont>
#include <QPixmap>
#include <QPointer>

#include <memory>

class QMenu;
class QMessageBox;
struct SimpleSettings;

// The session control in the tab bar's area, beside Help: a button drawn
// with the mode's tab bar pictures that opens a menu of Lock, Log out,
// Restart and Shut down, each confirmed in a SessionConfirmDialog.
//
// Lock is only asked for (lockRequested()); the shell owns the lock page.
// Log out is offered only when a session program to end is known
// (SessionProgram), Restart and Shut down only where logind allows them.
// The site's administrator may take any of the four away; with none left
// to offer there is no control at all (offersAnything()).
class SessionControl : public QAbstractButton {
    Q_OBJECT

public:
    using Choice = SessionConfirmDialog::Choice;

    // `logind` is taken over; null asks logind on the system bus.
    explicit SessionControl(
        const SimpleSettings* settings, QWidget* parent = nullptr, std::unique_ptr<LogindClient> logind = {});
    ~SessionControl() override;

    // The catalogue after a reload: the control is drawn from its skin.
    void setSettings(const SimpleSettings* settings);

    // Whether any entry is offered now; the shell shows the control only
    // then, and hears of a change by offersChanged().
    bool offersAnything() const;
    // Opens the menu below the control with the keyboard in it; nothing
    // while no entry is offered.
    void openMenu();
    QMenu* menu() const { return entryMenu; }
    // The menu entry of a choice, null while it is not offered.
    QAction* action(Choice choice) const;
    // The question on screen, if any.
    SessionConfirmDialog* pendingDialog() const { return question; }
    // Closes the menu and any question (the screen is being locked).
    void dismiss();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool eventFilter(QObject* object, QEvent* event) override;

Q_SIGNALS:
    void lockRequested();
    void offersChanged();
    // The menu closed without a choice, or a question was answered no: what
    // had the keyboard before may take it back.
    void putAway();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void loadSkin();
    void updateOffers();
    bool allowedBySite(Choice choice) const;
    void ask(Choice choice);
    void carryOut(Choice choice);
    void showRefusal(LogindClient::Action action, const QString& reason);

    const SimpleSettings* currentSettings = nullptr;
    std::unique_ptr<LogindClient> logindClient;
    QMenu* entryMenu = nullptr;
    QAction* actions[4] = {};
    QPointer<SessionConfirmDialog> question;
    // Without a parent, like the dialog: a window of the desktop's would be
    // kept below the programs with it.
    std::unique_ptr<QMessageBox> refusal;
    QFont font;
    QPixmap barPicture;
    QPixmap selLeft;
    QPixmap selBody;
    QPixmap selRight;
    QPixmap controlPicture;
    bool hovered = false;
    // Where the keyboard was before the menu took it: it goes back there
    // when the menu closes, so the grid keeps working with the keys.
    QPointer<QWidget> focusBefore;
};
