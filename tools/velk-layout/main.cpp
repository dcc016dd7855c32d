// SPDX-License-Identifier: GPL-2.0-or-later
// velk-layout: lets the people who write simpleui.rc see what the launcher
// makes of it, through the launcher's own loader.
//
//   velk-layout generate [--lang LANG] [--out FILE] [--all] [--verbose]
//                              a complete layout from the installed desktop entries
//   velk-layout check [--verbose] [FILE]
//                              one line per problem or note; exit 0 none (notes
//                              aside), 1 problems, 2 unreadable. What the machine
//                              lacks is summed up in one note per kind unless
//                              --verbose asks for a note per entry
//   velk-layout dump [FILE]    the loaded catalogue as JSON; same exit status
//   ... --user NAME            instead of FILE: what that user gets, and why
//   velk-layout render [FILE] --size WxH [--mode M] [--lang L] --out DIR
//                              one PNG per tab and folder, drawn by the launcher's
//                              own widgets; exit 0 done, 1 bad arguments, 2 unreadable
//
// Without FILE the tool reads the file the launcher would choose.

#include "catalogdump.h"
#include "commandoutput.h"
#include "generatecommand.h"
#include "layoutchecker.h"
#include "layoutloader.h"
#include "messages.h"
#include "rendercommand.h"
#include "simplesettings.h"
#include "userchoice.h"

#include <QApplication>
#include <QGuiApplication>
#include <QJsonDocument>

#include <cstdio>
#include <cstring>

namespace {

enum ExitStatus { Clean = 0, Problems = 1, Unreadable = 2 };

void printProblems(LayoutChecker& checker, FILE* stream)
{
    for (const LayoutChecker::Problem& problem : checker.problems())
        std::fprintf(stream, "%s\n", LayoutChecker::format(problem).toLocal8Bit().constData());
}

// A GUI application without a session warns about the runtime folder it does
// not use here; a check's output is for the administrator's problems alone.
QtMessageHandler previousHandler = nullptr;

void filterMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv)
{
    // Only render draws; the other commands need a GUI application only to
    // look icons up in the icon theme, on the off-screen platform: they stay
    // free of any display.
    useUtf8WithoutInstalledLocale();
    if (argc > 1 && std::strcmp(argv[1], "render") == 0) {
        chooseRenderPlatform(argc, argv);
        QApplication app(argc, argv);
        return runRender(app.arguments().mid(2));
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    previousHandler = qInstallMessageHandler(filterMessages);

    QGuiApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "generate") == 0)
        return runGenerate(app.arguments().mid(2));
    QStringList args = app.arguments().mid(1);
    QString user;
    const qsizetype userAt = args.indexOf(QStringLiteral("--user"));
    if (userAt > 0 && userAt + 1 < args.size()) {
        user = args.at(userAt + 1);
        args.remove(userAt, 2);
    }
    // What the machine lacks, entry by entry, rather than summed up.
    const bool verbose = args.size() > 1 && args.removeAll(QStringLiteral("--verbose")) > 0;
    const QString command = args.value(0);
    if (args.size() < 1 || args.size() > 2 || (!user.isEmpty() && args.size() == 2)
        || args.contains(QStringLiteral("--user"))
        || (command != QLatin1String("check") && command != QLatin1String("dump"))) {
        std::fputs(qPrintable(QCoreApplication::translate("VelkLayout",
                       "usage: velk-layout generate [--lang LANG] [--out FILE] [--all] [--verbose]\n"
                       "       velk-layout check [--verbose] [FILE | --user NAME]\n"
                       "       velk-layout dump [FILE | --user NAME]\n"
                       "       velk-layout render [FILE | --user NAME] --size WxH [--mode M] [--lang L] "
                       "--out DIR\n")),
            stderr);
        return Unreadable;
    }
    const bool dump = command == QLatin1String("dump");
    QString file = args.size() == 2 ? args.at(1) : layoutFilePath();
    bool siteProblems = false;
    if (!user.isEmpty()) {
        const UserChoice choice = chooseForUser(user);
        if (!choice.known) {
            CommandOutput::printError(CommandOutput::tr("no such user: %1").arg(user));
            return Unreadable;
        }
        FILE* stream = dump ? stderr : stdout;
        for (const QString& line : choice.facts)
            std::fprintf(stream, "%s\n", line.toLocal8Bit().constData());
        for (const QString& line : choice.problems)
            std::fprintf(stream, "%s\n", line.toLocal8Bit().constData());
        siteProblems = !choice.problems.isEmpty();
        file = choice.layout;
    }

    SimpleSettings settings;
    LayoutChecker checker;
    checker.setVerbose(verbose);
    const bool loaded = loadSettingsFrom(&settings, file, &checker);
    if (loaded)
        checker.checkCatalogue(settings, file);
    // The JSON alone goes to standard output, so it can be piped on.
    printProblems(checker, dump ? stderr : stdout);
    if (!loaded)
        return Unreadable;
    if (dump) {
        const QByteArray json = QJsonDocument(dumpCatalogue(settings)).toJson(QJsonDocument::Indented);
        std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    }
    return checker.hasProblems() || siteProblems ? Problems : Clean;
}
