// SPDX-License-Identifier: GPL-2.0-or-later
#include "messages.h"
#include "uninterruptedsleep.h"
#include "velkcustomizerwidget.h"

#include <QApplication>
#include <QTranslator>

#include <csignal>

int main(int argc, char** argv)
{
    // A standard error nobody reads any more must not end the customiser
    // in the middle of a save; its children get the default back.
    std::signal(SIGPIPE, SIG_IGN);
    useUtf8WithoutInstalledLocale();
    QApplication app(argc, argv);

    // The customiser shares the launcher's translation files.
    QTranslator translator;
    [[maybe_unused]] const bool loaded = loadMessages(translator);
    app.installTranslator(&translator);

    auto* window = new VelkCustomizerWidget;
    if (!window->fillLists()) {
        delete window;
        return -1;
    }
    window->showMaximized();
    app.exec();

    sleepUninterrupted(std::chrono::seconds(20));
    delete window;
    return 0;
}
