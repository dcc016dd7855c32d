// SPDX-License-Identifier: GPL-2.0-or-later
#include "cataloguewatcher.h"
#include "mainapp.h"
#include "mainwidget.h"
#include "messages.h"
#include "reloadsignal.h"

#include <QScreen>
#include <QTranslator>

#include <csignal>
#include <malloc.h>
#include <memory>

int main(int argc, char** argv)
{
    // First of all: SIGUSR1's default action would end the session, and the
    // customiser signals every launcher, also one that is just starting.
    installReloadSignalHandler();
    // The session's shell must not die of a log line: with its standard error
    // a pipe nobody reads any more, a write fails instead of ending the
    // launcher. Its children get the default back (see childprocess.h).
    std::signal(SIGPIPE, SIG_IGN);
    // Pictures of a screen's size are decoded and dropped at every reload.
    // With the allocator's threshold for mapping large blocks left to adapt,
    // the first dropped picture raises it and later ones stay in the heap for
    // good; fixed, they go back to the system when freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);

    useUtf8WithoutInstalledLocale();
    MainApp app(argc, argv);
    QTranslator translator;
    // A missing catalogue leaves the texts untranslated; nothing to report.
    [[maybe_unused]] const bool loaded = loadMessages(translator);
    app.installTranslator(&translator);
    // SIGCHLD stays at its default: launched programs are detached by a double
    // fork, and the exit statuses the launcher waits for must stay right.

    auto window = std::make_unique<MainWidget>(nullptr, nullptr, Qt::WindowFlags());
    if (!window->readSettings())
        return -1;
    // In the toolkit's own pixels: under a scale factor the X screen's pixel
    // size would make the window that many times larger than the screen.
    window->coverScreen(window->screen());
    // The two halves of the shell meet here: what the views ask to start goes
    // to the application object, and its reload requests to the window.
    QObject::connect(window.get(), &MainWidget::launch, &app, &MainApp::slotLaunch);
    QObject::connect(&app, &MainApp::reloadRequested, window.get(), &MainWidget::reload);
    window->show();
    window->initialize();
    app.enableReloadRequests();
    // Programs installed or removed, a changed layout or mode: the window
    // shows the new catalogue where the user is.
    CatalogueWatcher watcher;
    QObject::connect(&watcher, &CatalogueWatcher::changed, window.get(), &MainWidget::reload);
    app.exec();
    window.reset();
    return 0;
}
