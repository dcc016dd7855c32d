// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

class QDBusPendingCallWatcher;

// Restart and shut down through logind (org.freedesktop.login1 on the system
// bus), which checks the user's own rights: an action is offered only when
// logind answers "yes" or "challenge" (it asks for a password itself), and it
// is requested interactively so that logind may ask. Nothing here waits: the
// answers arrive on the event loop.
class LogindClient : public QObject {
    Q_OBJECT

public:
    enum class Action { Reboot, PowerOff };

    explicit LogindClient(
        const QDBusConnection& bus = QDBusConnection::systemBus(), QObject* parent = nullptr);

    // Asks logind again which actions it allows; offersChanged() follows when
    // both answers are in, whatever they are. Without logind nothing is offered.
    void refresh();
    bool isOffered(Action action) const;
    // Asks logind to carry the action out; refused() tells when it will not.
    void request(Action action);

    // logind's answers that make an action worth offering.
    static bool offersFor(const QString& answer);

Q_SIGNALS:
    void offersChanged();
    void refused(LogindClient::Action action, const QString& reason);

private:
    void ask(Action action);

    QDBusConnection bus;
    bool reboot = false;
    bool powerOff = false;
    // The number of the latest round of questions: answers to an older one
    // arrive too late to count.
    int round = 0;
    int pending = 0;
};
