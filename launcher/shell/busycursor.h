// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QCursor>

// The pointer shown while a started application has not yet reported that it
// is up; hot spot at the arrow's tip (1, 2).
QCursor busyCursor();
