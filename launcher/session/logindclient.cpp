// SPDX-License-Identifier: GPL-2.0-or-later
#include "logindclient.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

// Asks logind over D-Bus which actions are allowed and sends the chosen one. refresh() starts a
// round of two questions, ask() stores each answer when it arrives, and the last answer of the
// round emits offersChanged(). Until then isOffered() may still return a value from an earlier
// round. request() is independent of the rounds and reports only failure.
const QString service = QStringLiteral("org.freedesktop.login1");
const QString path = QStringLiteral("/org/freedesktop/login1");
const QString manager = QStringLiteral("org.freedesktop.login1.Manager");
// logind answers at once; a bus that does not is treated as one without logind.
constexpr int answerTimeoutMs = 5000;
// A request may wait for the user's password in a polkit agent.
constexpr int requestTimeoutMs = 120000;

QString canMethod(LogindClient::Action action)
{
    return action == LogindClient::Action::Reboot ? QStringLiteral("CanReboot")
                                                  : QStringLiteral("CanPowerOff");
}

QString doMethod(LogindClient::Action action)
{
    return action == LogindClient::Action::Reboot ? QStringLiteral("Reboot") : QStringLiteral("PowerOff");
}

} // namespace

LogindClient::LogindClient(const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
    , bus(bus)
{
}

bool LogindClient::offersFor(const QString& answer)
{
    return answer == QLatin1String("yes") || answer == QLatin1String("challenge");
}

void LogindClient::refresh()
{
    // Counted up even when the bus is gone, so answers still under way cannot overwrite the values
    // set below.
    ++round;
    if (!bus.isConnected()) {
        reboot = powerOff = false;
        pending = 0;
        Q_EMIT offersChanged();
        return;
    }
    // Must equal the number of ask() calls below. If refresh() runs twice in a row, the first
    // round's two answers are dropped and the second's take this from 2 to 1 to 0, giving one
    // signal.
    pending = 2;
    ask(Action::Reboot);
    ask(Action::PowerOff);
}

bool LogindClient::isOffered(Action action) const
{
    return action == Action::Reboot ? reboot : powerOff;
}

void LogindClient::ask(Action action)
{
    const QDBusMessage call = QDBusMessage::createMethodCall(service, path, manager, canMethod(action));
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, answerTimeoutMs), this);
    // The round number is copied when the question is sent and compared with the current one when
    // the answer comes.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, action, asked = round](QDBusPendingCallWatcher* w) {
            // Comes before the early return, so that watchers of outdated rounds are freed too.
            w->deleteLater();
            if (asked != round)
                return;
            const QDBusPendingReply<QString> reply = *w;
            // An error (no logind, no right to ask) offers nothing.
            (action == Action::Reboot ? reboot : powerOff) = !reply.isError() && offersFor(reply.value());
            if (--pending == 0)
                Q_EMIT offersChanged();
        });
}

void LogindClient::request(Action action)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, manager, doMethod(action));
    // Interactive: logind may ask for the password through the user's agent.
    call << true;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, requestTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, action](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<> reply = *w;
        // A timeout also counts as an error, so a password prompt left open beyond
        // requestTimeoutMs is reported as a refusal.
        if (reply.isError())
            Q_EMIT refused(action, reply.error().message());
        w->deleteLater();
    });
}
