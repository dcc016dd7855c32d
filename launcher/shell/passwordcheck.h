#pragma once

#include <QByteArray>

// Runs the password checker at `checkerPath` directly (no shell, no
// arguments), feeds it `password` on its standard input through a pipe, with
// no line end, and waits for it to end. True only when it exited normally
// with status 0; false when it cannot be started, exits otherwise or dies.
// The password goes nowhere else: not to the command line, the environment
// or any output. An empty password is refused without starting anything.
bool runPasswordCheck(const char* checkerPath, const QByteArray& password);
