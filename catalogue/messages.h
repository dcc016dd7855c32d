// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "sessionfacts.h"

#include <QString>

class QTranslator;

// Loads the translation catalogue both programs share, "VelkLauncher_<locale>"
// from the messages folder; for de_DE the toolkit falls back to
// VelkLauncher_de.qm when there is no file for the full locale. By default
// the catalogue of the session's language, the one the layout texts are
// chosen by, so that a session never shows two languages at once.
bool loadMessages(QTranslator& translator, const QString& locale = SessionFacts::language());

// The catalogue is chosen by the name in LC_ALL alone: the C library need not
// have that locale installed. Where it lacks it, the process would stay in the
// "C" locale, whose ASCII character set Qt (since 6.8) replaces by UTF-8 with
// a warning on every start. Called before the application object, this takes
// UTF-8 for the character set in that case, as the toolkit would, silently.
void useUtf8WithoutInstalledLocale();
