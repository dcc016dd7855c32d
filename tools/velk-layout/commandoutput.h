// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

// What every velk-layout command reports its problems with, so they all read
// alike: "velk-layout: " and the message on standard error.
namespace CommandOutput {

QString tr(const char* text);
void printError(const QString& message);
// Prints the problem, then the command's usage line; gives back `status`.
int usage(const QString& problem, const QString& usageLine, int status);

} // namespace CommandOutput
