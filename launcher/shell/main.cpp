#include "mainapp.h"
#include "mainwidget.h"
#include "messages.h"
#include "reloadsignal.h"
#include "windowhints.h"

#include <QTranslator>

int main(int argc, char** argv)
{
    // First of all: SIGUSR1's default action would end the session, and the
    // customiser signals every launcher, also one that is just starting.
    installReloadSignalHandler();

    MainApp app(argc, argv);
    QTranslator translator;
    // A missing catalogue leaves the texts untranslated; nothing to report.
    [[maybe_unused]] const bool loaded = loadMessages(translator);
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
