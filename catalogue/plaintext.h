// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>

// Text rules for the plain C++ readers (the site file, autostart entries, the
// X resources), which run before any toolkit is loaded.
namespace PlainText {

// `text` without the blanks (space, tab, CR, FF, VT) at either end.
std::string trimmed(const std::string& text);

} // namespace PlainText
