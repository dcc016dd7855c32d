#include "mainapp.h"
#include "mainwidget.h"
#include "paths.h"
#include "reloadsignal.h"
#include "windowhints.h"

#include <QLocale>
#include <QTranslator>

int main(int argc, char** argv)
{
    // First of all: SIGUSR1's default action would end the session, and the
    // customiser signals every launcher, also one that is just starting.
    installReloadSignalHandler();

    MainApp app(argc, argv);
    QTranslator translator;
    // Null delimiters and suffix: the toolkit's defaults, so de_DE also finds VelkLauncher_de.qm.
    [[maybe_unused]] const bool loaded
        = translator.load(QLatin1String("VelkLauncher_") + QLocale::system().name(),
            QString::fromLocal8Bit(Paths::messagesDir), QString(), QString());
    app.installTranslator(&translator);
    // SIGCHLD stays at its default: launched programs are detached by a double
    // fork, and the exit statuses the launcher waits for must stay right.

    auto* window = new MainWidget(nullptr, nullptr, {});
    if (!window->readSettings()) {
        delete window;
        return -1;
    }
    const QSize screen = defaultScreenSize(appDisplay());
    window->setGeometry(0, 0, screen.width(), screen.height());
    app.setMainWidget(window);
    window->show();
    window->initialize();
    app.enableReloadRequests();
    app.exec();
    delete window;
    return 0;
}
