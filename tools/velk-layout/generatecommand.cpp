// SPDX-License-Identifier: GPL-2.0-or-later
#include "generatecommand.h"

#include "commandoutput.h"
#include "layoutgenerator.h"
#include "paths.h"
#include "programselection.h"
#include "sessionfacts.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <vector>

namespace {

// Carries out the generate command: it reads the options, lets LayoutGenerator collect from the
// applications folder, reports what was left out and writes the layout. Argument errors return
// through usage before anything is collected, so a bad call leaves an existing file untouched.
// collect runs before leftOut and layout are asked for their results.
enum ExitStatus { Done = 0, Failed = 1 };

// The name this desktop goes by in OnlyShowIn and NotShowIn, as its session
// file announces it (DesktopNames).

using CommandOutput::printError;
using CommandOutput::tr;

int usage(const QString& problem)
{
    return CommandOutput::usage(
        problem, tr("usage: velk-layout generate [--lang LANG] [--out FILE] [--all] [--verbose]\n"), Failed);
}

// Entry by entry when asked; else one line per reason, in the order the
// reasons first came up, since a machine has many entries of a kind nobody
// launches (screensavers, settings panels).
void reportLeftOut(const std::vector<LayoutGenerator::LeftOut>& leftOut, bool verbose)
{
    if (verbose) {
        for (const LayoutGenerator::LeftOut& left : leftOut) {
            printError(left.detail.isEmpty()
                    ? tr("left out %1: %2").arg(left.shortcut, left.reason)
                    : tr("left out %1: %2: %3").arg(left.shortcut, left.reason, left.detail));
        }
        return;
    }
    std::vector<std::pair<QString, int>> reasons;
    for (const LayoutGenerator::LeftOut& left : leftOut) {
        const auto it = std::find_if(reasons.begin(), reasons.end(),
            [&left](const auto& reason) { return reason.first == left.reason; });
        if (it == reasons.end())
            reasons.emplace_back(left.reason, 1);
        else
            ++it->second;
    }
    for (const auto& [reason, count] : reasons) {
        printError(count == 1 ? tr("left out one entry: %1 (--verbose names it)").arg(reason)
                              : tr("left out %1 entries: %2 (--verbose names them)").arg(count).arg(reason));
    }
}

} // namespace

int runGenerate(const QStringList& args)
{
    QString lang = SessionFacts::language();
    QString out;
    bool all = false;
    bool verbose = false;
    for (int i = 0; i < args.size(); ++i) {
        QString word = args.at(i);
        if (word == QLatin1String("--all") || word == QLatin1String("--verbose")) {
            (word == QLatin1String("--all") ? all : verbose) = true;
            continue;
        }
        QString value;
        const qsizetype equals = word.indexOf(QLatin1Char('='));
        if (word.startsWith(QLatin1String("--")) && equals > 0) {
            value = word.mid(equals + 1);
            word.truncate(equals);
        } else if (i + 1 < args.size()) {
            value = args.at(++i);
        } else if (word == QLatin1String("--lang") || word == QLatin1String("--out")) {
            return usage(tr("%1 needs a value").arg(word));
        }
        if (word == QLatin1String("--lang")) {
            // The same rule as for LC_ALL; the value ends up in the file's "lang" attributes.
            static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_@.-]+$"));
            if (!pattern.match(value).hasMatch())
                return usage(tr("--lang wants a locale name such as \"de_DE\", not \"%1\"").arg(value));
            lang = SessionFacts::languageOf(value);
        } else if (word == QLatin1String("--out")) {
            if (value.isEmpty())
                return usage(tr("--out needs a file"));
            out = value;
        } else {
            return usage(tr("unexpected argument \"%1\"").arg(args.at(i)));
        }
    }

    LayoutGenerator generator(
        Paths::text(Paths::applicationsDir), lang, { QLatin1String(ProgramSelection::desktopName) }, all);
    generator.collect();
    reportLeftOut(generator.leftOut(), verbose);
    const QByteArray text = generator.layout();

    if (out.isEmpty()) {
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        return std::fflush(stdout) == 0 ? Done : Failed;
    }
    // Whole or not at all: the launcher may read the file at any moment.
    QSaveFile file(out);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        printError(tr("cannot write %1: %2").arg(out, file.errorString()));
        return Failed;
    }
    return Done;
}
