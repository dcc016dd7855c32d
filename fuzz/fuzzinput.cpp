// SPDX-License-Identifier: GPL-2.0-or-later
#include "fuzzinput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace FuzzInput {

namespace {

// Gives a fuzz target a HOME in a temporary folder and turns its input bytes into files there.
// setUp() has to run before scratch() and writeFile(), which both go through the folder it
// creates. writeFile() puts a name under scratch() and leaves the writing to writeAt(), while
// parts() only cuts bytes.
QTemporaryDir* home = nullptr;

} // namespace

void setUp(int* argc, char*** argv, bool gui)
{
    // Lives for the whole run; libFuzzer ends the process with exit().
    if (gui) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication app(*argc, *argv);
    } else {
        static QCoreApplication app(*argc, *argv);
    }
    home = new QTemporaryDir;
    if (!home->isValid()) {
        std::fputs("fuzz: no temporary folder\n", stderr);
        std::abort();
    }
    qputenv("HOME", QFile::encodeName(home->path()));
    qputenv("USER", "fuzz");
    QDir(home->path()).mkpath(QStringLiteral("scratch"));
}

QString scratch()
{
    return home->path() + QStringLiteral("/scratch");
}

QString writeFile(const QString& name, const QByteArray& data)
{
    const QString path = scratch() + QLatin1Char('/') + name;
    writeAt(path, data);
    return path;
}

QList<QByteArray> parts(const QByteArray& data, const QByteArray& separator)
{
    QList<QByteArray> pieces;
    qsizetype begin = 0;
    // The result always has at least one piece: "a--b--" cut at "--" gives "a", "b" and "", and
    // empty data gives one empty piece.
    for (;;) {
        const qsizetype at = data.indexOf(separator, begin);
        if (at < 0)
            break;
        pieces << data.mid(begin, at - begin);
        begin = at + separator.size();
    }
    pieces << data.mid(begin);
    return pieces;
}

void writeAt(const QString& path, const QByteArray& data)
{
    // Drops the last path component: "/t/scratch/a.rc" gives "/t/scratch".
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    // Truncating keeps the tail of a longer earlier input out of this one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size()) {
        std::fputs("fuzz: cannot write the input file\n", stderr);
        std::abort();
    }
}

} // namespace FuzzInput
