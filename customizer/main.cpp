#include "paths.h"
#include "velkcustomizerwidget.h"

#include <QApplication>
#include <QLocale>
#include <QTranslator>

#include <unistd.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);

    // The customiser shares the launcher's translation files.
    QTranslator translator;
    (void)translator.load(
        QStringLiteral("VelkLauncher_") + QLocale::system().name(), QString::fromLatin1(Paths::messagesDir));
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
