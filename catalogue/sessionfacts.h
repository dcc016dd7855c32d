// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

#include <optional>

struct SimpleSettings;

// The four facts about the running session that every load records before it
// reads the layout file. Nothing is cached: each load asks again.
namespace SessionFacts {

// The launcher is the session's shell, so an outside tool that hangs must not
// leave the user without a desktop: after this long it is killed and the mode stays "home".
inline constexpr int modeToolTimeoutMs = 3000;

// "LC_ALL" up to its first "."; "en" when unset, empty, "C"/"c" or "en_...".
QString language();
// The same rule applied to a locale name given by the caller.
QString languageOf(const QString& locale);
// The first line the tool prints when run with the argument "mode", in lower
// case; "home" when it cannot run, prints nothing or does not exit in time.
QString mode(const QString& tool, int timeoutMs = modeToolTimeoutMs);
// Whether "$HOME/.VelkLauncher/requireLogin" exists.
bool requireLogin();
// The GECOS field of $USER up to its first ",".
QString userName();

// All four, in that order, using the installed mode tool.
void gather(SimpleSettings* settings);

// Facts given instead of gathered, for a preview of the layout as another
// language or mode shows it. What is left unset is gathered as usual; a mode
// given here replaces the mode tool, which then is not run.
struct Overrides {
    // A locale name as "LC_ALL" would hold it ("de_DE.UTF-8", "C").
    std::optional<QString> locale;
    // A mode as the tool would print it; lower-cased, empty meaning "home".
    std::optional<QString> mode;
};
void gather(SimpleSettings* settings, const Overrides& overrides);

} // namespace SessionFacts
