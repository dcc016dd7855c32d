// SPDX-License-Identifier: GPL-2.0-or-later
// A stand-in for logind on the test's private system bus (logind itself
// needs systemd as PID 1): org.freedesktop.login1.Manager with the four
// methods the launcher uses.
//
//   velk_test_login1 REBOOT_ANSWER POWEROFF_ANSWER [refuse]
//
// CanReboot and CanPowerOff answer as told ("yes", "no", "challenge", "na");
// Reboot and PowerOff print "Reboot interactive" (or "... noninteractive")
// on standard output, or with "refuse" answer as logind does when polkit
// says no. "ready" is printed once the name is owned.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QObject>

#include <cstdio>

class Manager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    Manager(QString reboot, QString powerOff, bool refuse)
        : reboot(std::move(reboot))
        , powerOff(std::move(powerOff))
        , refuse(refuse)
    {
    }

public Q_SLOTS:
    QString CanReboot() { return reboot; }
    QString CanPowerOff() { return powerOff; }
    void Reboot(bool interactive) { act("Reboot", interactive); }
    void PowerOff(bool interactive) { act("PowerOff", interactive); }

private:
    void act(const char* what, bool interactive)
    {
        std::printf("%s %s\n", what, interactive ? "interactive" : "noninteractive");
        std::fflush(stdout);
        if (refuse)
            sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InteractiveAuthorizationRequired"),
                QStringLiteral("Interactive authentication required."));
    }

    QString reboot;
    QString powerOff;
    bool refuse;
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    Manager manager(args[1], args[2], args.size() > 3 && args[3] == QLatin1String("refuse"));
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.registerObject(
            QStringLiteral("/org/freedesktop/login1"), &manager, QDBusConnection::ExportAllSlots)
        || !bus.registerService(QStringLiteral("org.freedesktop.login1"))) {
        std::fprintf(stderr, "velk_test_login1: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

#include "login1service.moc"
