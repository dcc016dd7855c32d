// SPDX-License-Identifier: GPL-2.0-or-later
#include "commandoutput.h"

#include <QCoreApplication>

#include <cstdio>

namespace CommandOutput {

// Translates texts under one fixed context and writes problems to standard error in the local
// encoding; usage returns the caller's status, so a command can report and leave in one statement.
QString tr(const char* text)
{
    return QCoreApplication::translate("VelkLayout", text);
}

void printError(const QString& message)
{
    std::fprintf(stderr, "velk-layout: %s\n", message.toLocal8Bit().constData());
}

int usage(const QString& problem, const QString& usageLine, int status)
{
    printError(problem);
    // Printed without prefix or added line break, so the usage line must end in its own.
    std::fputs(qPrintable(usageLine), stderr);
    return status;
}

} // namespace CommandOutput
