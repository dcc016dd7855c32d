#include "messages.h"
#include "velkcustomizerwidget.h"

#include <QApplication>
#include <QTranslator>

#include <unistd.h>

int main(int argc, char** argv)
{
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

    sleep(20);
    delete window;
    return 0;
}
