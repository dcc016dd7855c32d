// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Finding and asking programs, for a session that must not start what the
// machine lacks nor wait long for a helper that hangs.

#include <string>
#include <vector>

// The program's full path: `program` itself when it holds a slash, else the
// first executable file of that name in PATH; empty when there is none.
std::string findProgram(const std::string& program);

// What `argv` prints on standard output (at most a few kilobytes); empty when
// it cannot be run or fails. A program that has not ended within `timeoutMs`
// is killed and counts as failed.
std::string readProgramOutput(const std::vector<std::string>& argv, int timeoutMs = 5000);
