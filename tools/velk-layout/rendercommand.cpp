// SPDX-License-Identifier: GPL-2.0-or-later
#include "rendercommand.h"

#include "commandoutput.h"
#include "layoutloader.h"
#include "layoutrenderer.h"
#include "messages.h"
#include "simplesettings.h"
#include "userchoice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>

#include <cstring>
#include <optional>

namespace {

// Turns a layout file into PNG pictures: parse() fills Options from the command words, the layout
// is loaded with the language and mode asked for, and LayoutRenderer hands each picture to a
// callback that saves it. The caller runs chooseRenderPlatform() first, then creates the
// application object, then calls runRender(). The first failure ends the run with its exit status,
// and pictures saved before it stay on disk.
enum ExitStatus { Done = 0, BadArguments = 1, Unreadable = 2 };

// Larger pictures would only exhaust memory; no screen is that big.
constexpr int maxSide = 16384;

using CommandOutput::printError;
using CommandOutput::tr;

int usage(const QString& problem)
{
    return CommandOutput::usage(problem,
        tr("usage: velk-layout render [FILE | --user NAME] --size WxH [--mode M] [--lang L] --out DIR\n"),
        BadArguments);
}

// What the words of the command come to. An empty optional means the option was not given, so the
// loader gets no override for it. The other fields can be relied on only after parse() has
// returned true.
struct Options {
    QString file;
    QSize size;
    std::optional<QString> mode;
    std::optional<QString> lang;
    QString out;
};

// Takes "--name value" and "--name=value"; false with a message on a bad word.
bool parse(const QStringList& args, Options* options, QString* problem)
{
    // Kept apart from options->file because --user settles the file as well: a FILE word that
    // follows it is then refused as unexpected.
    bool haveFile = false;
    bool haveSize = false;
    for (int i = 0; i < args.size(); ++i) {
        QString word = args.at(i);
        QString value;
        bool inlineValue = false;
        if (word.startsWith(QLatin1String("--"))) {
            // The first "=" splits the word, so "--out=a=b" gives the option "--out" and the value
            // "a=b". The word begins with "--", so an "=" is found at index 2 or later.
            const qsizetype equals = word.indexOf(QLatin1Char('='));
            if (equals > 0) {
                value = word.mid(equals + 1);
                word.truncate(equals);
                // Remembered separately from the value, because "--mode=" has an empty value of
                // its own and must not take the next word as well.
                inlineValue = true;
            }
            if (word != QLatin1String("--size") && word != QLatin1String("--mode")
                && word != QLatin1String("--lang") && word != QLatin1String("--out")
                && word != QLatin1String("--user")) {
                *problem = tr("unknown option %1").arg(word);
                return false;
            }
            if (!inlineValue) {
                if (i + 1 >= args.size()) {
                    *problem = tr("%1 needs a value").arg(word);
                    return false;
                }
                // Moves the loop past the value too. The next word is taken as it is, even if it
                // starts with "--".
                value = args.at(++i);
            }
            if (word == QLatin1String("--size")) {
                static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,5})x([0-9]{1,5})$"));
                const QRegularExpressionMatch match = pattern.match(value);
                // No match gives 0, which the range test below refuses along with a real 0, so
                // "wide" and "0x600" end in the same message. "1280x800" gives 1280 and 800. With
                // at most five digits a side is 99999 or less, so toInt() cannot overflow.
                const int width = match.hasMatch() ? match.captured(1).toInt() : 0;
                const int height = match.hasMatch() ? match.captured(2).toInt() : 0;
                if (width < 1 || height < 1 || width > maxSide || height > maxSide) {
                    *problem = tr("--size wants WIDTHxHEIGHT in pixels, each 1 to %1, not \"%2\"")
                                   .arg(maxSide)
                                   .arg(value);
                    return false;
                }
                options->size = QSize(width, height);
                haveSize = true;
            } else if (word == QLatin1String("--user")) {
                const UserChoice choice = chooseForUser(value);
                if (!choice.known) {
                    *problem = tr("no such user: %1").arg(value);
                    return false;
                }
                // Only the path is taken from the choice; its facts and problems are not printed
                // here.
                options->file = choice.layout;
                haveFile = true;
            } else if (word == QLatin1String("--mode")) {
                // The mode becomes part of picture file names in the data folder.
                static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]+$"));
                if (!pattern.match(value).hasMatch()) {
                    *problem = tr("--mode wants one word such as \"home\", not \"%1\"").arg(value);
                    return false;
                }
                options->mode = value;
            } else if (word == QLatin1String("--lang")) {
                // The part before "." names the translation file in the messages folder.
                static const QRegularExpression pattern(
                    QStringLiteral("^[A-Za-z0-9_@-]+(\\.[A-Za-z0-9_@-]*)?$"));
                if (!pattern.match(value).hasMatch()) {
                    *problem = tr("--lang wants a locale name such as \"de_DE\", not \"%1\"").arg(value);
                    return false;
                }
                options->lang = value;
            } else {
                if (value.isEmpty()) {
                    *problem = tr("--out needs a folder");
                    return false;
                }
                options->out = value;
            }
        } else if (!haveFile && !word.isEmpty()) {
            options->file = word;
            haveFile = true;
        } else {
            *problem = tr("unexpected argument \"%1\"").arg(word);
            return false;
        }
    }
    if (!haveSize) {
        *problem = tr("--size is missing");
        return false;
    }
    if (options->out.isEmpty()) {
        *problem = tr("--out is missing");
        return false;
    }
    // The launcher's own choice is looked up only when neither FILE nor --user has settled the
    // file.
    if (!haveFile)
        options->file = layoutFilePath();
    return true;
}

// The offscreen platform warns about every window size constraint it cannot
// pass on to a window system it does not have; the rest is let through.
QtMessageHandler previousHandler = nullptr;

void filterMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    // Still null while qInstallMessageHandler() has not yet returned the handler it replaced.
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

void chooseRenderPlatform(int argc, char** argv)
{
    // A platform named by the caller wins, in the environment or on the command line; returning
    // without a change leaves it to Qt to read.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    for (int i = 1; i < argc; ++i) {
        // Ten characters are compared, the length of "-platform=", so whatever value follows the
        // sign is accepted.
        if (std::strcmp(argv[i], "-platform") == 0 || std::strncmp(argv[i], "-platform=", 10) == 0)
            return;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

int runRender(const QStringList& args)
{
    Options options;
    QString problem;
    if (!parse(args, &options, &problem))
        return usage(problem);
    previousHandler = qInstallMessageHandler(filterMessages);

    // The texts drawn by the widgets (the back button's "Back to %1 tab")
    // come in the language shown; without --lang the one the launcher loads.
    const QString locale
        = options.lang ? options.lang->section(QLatin1Char('.'), 0, 0) : QLocale::system().name();
    // Lives until runRender() returns, because the application keeps only a pointer to it and the
    // widgets ask for their texts while they are drawn. If no messages load for the locale, the
    // texts stay as written in the source.
    QTranslator translator;
    if (loadMessages(translator, locale))
        QCoreApplication::installTranslator(&translator);

    SessionFacts::Overrides overrides;
    // The loader gets the whole value, such as "de_DE.UTF-8", whereas the messages above were
    // looked up with "de_DE" alone.
    overrides.locale = options.lang;
    overrides.mode = options.mode;
    SimpleSettings settings;
    // The null pointer stands where the check command passes its LayoutChecker, so no list of
    // problems is collected here.
    if (!loadSettingsFrom(&settings, options.file, nullptr, overrides))
        return Unreadable;

    const QDir out(options.out);
    // Saving a picture does not create folders, so the whole path has to exist before the first
    // one. mkpath() also succeeds when the folder is already there.
    if (!QDir().mkpath(options.out)) {
        printError(tr("cannot create the folder %1").arg(options.out));
        return BadArguments;
    }
    // Keeps a pointer to the settings, which must therefore outlive it.
    LayoutRenderer renderer(&settings, options.size);
    const bool written = renderer.render([&](const QString& name, const QImage& picture) {
        // The name is built by the renderer from letters, digits, ".", "_" and "-", so it holds no
        // "/" and the picture lands directly in the output folder.
        const QString path = out.filePath(name + QStringLiteral(".png"));
        if (!picture.save(path, "PNG")) {
            printError(tr("cannot write %1").arg(path));
            return false;
        }
        // Printed only after the save has succeeded, so standard output lists the pictures written
        // even if a later one fails.
        std::printf("%s\n", QFile::encodeName(path).constData());
        return true;
    });
    // render() returns false only when the callback above did, so this status means a picture
    // could not be saved.
    return written ? Done : BadArguments;
}
