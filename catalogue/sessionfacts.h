#pragma once

#include <QString>

struct SimpleSettings;

// The four facts about the running session that every load records before it
// reads the layout file. Nothing is cached: each load asks again.
namespace SessionFacts {

// The launcher is the session's shell, so an outside tool that hangs must not
// leave the user without a desktop: after this long it is killed and the mode stays "home".
inline constexpr int modeToolTimeoutMs = 3000;

// "LC_ALL" up to its first "."; "en" when unset, empty, "C"/"c" or "en_...".
QString language();
// The first line the tool prints when run with the argument "mode", in lower
// case; "home" when it cannot run, prints nothing or does not exit in time.
QString mode(const QString& tool, int timeoutMs = modeToolTimeoutMs);
// Whether "$HOME/.VelkLauncher/requireLogin" exists.
bool requireLogin();
// The GECOS field of $USER up to its first ",".
QString userName();

// All four, in that order, using the installed mode tool.
void gather(SimpleSettings* settings);

} // namespace SessionFacts
