// SPDX-License-Identifier: GPL-2.0-or-later
#include "panelconfig.h"

#include "plaintext.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

// The ceiling panelScale clamps to. At this factor the longest number scaledSizes converts, eight
// digits, still fits a 32-bit long.
constexpr double largestScale = 4;

using PlainText::trimmed;

// A positive finite number, the whole of `text`; 0 otherwise.
double number(const std::string& text)
{
    // strtod on an empty string would stop at its terminator and look like a full match, so the
    // empty case is answered first.
    if (text.empty())
        return 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // Requiring the end of the string rejects "96dpi"; isfinite rejects "inf" and "nan", which
    // strtod accepts.
    return end && *end == '\0' && std::isfinite(value) && value > 0 ? value : 0;
}

// Returns 0 when no usable Xft.dpi is found, which panelScale takes as 96 dpi. A malformed last
// entry also gives 0, even after a good one.
double xftDpi(const std::string& resources)
{
    // One resource a line, "name:\tvalue"; the last one wins, as in xrdb.
    double dpi = 0;
    std::istringstream lines(resources);
    for (std::string line; std::getline(lines, line);) {
        const auto colon = line.find(':');
        if (colon == std::string::npos || trimmed(line.substr(0, colon)) != "Xft.dpi")
            continue;
        dpi = number(trimmed(line.substr(colon + 1)));
    }
    return dpi;
}

// Keys whose every plain whole number is a size in pixels.
bool sizeKey(const std::string& key)
{
    static const char* const keys[] = { "panel_size", "panel_margin", "panel_padding", "taskbar_padding",
        "task_maximum_size", "task_padding", "clock_padding", "tooltip_padding", "systray_padding",
        "systray_icon_size", "launcher_padding", "launcher_icon_size", "battery_padding", "execp_padding",
        "button_padding", "separator_padding", "separator_size", "rounded", "border_width" };
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

// Font keys end with the size in points: "Sans Bold 11".
bool fontKey(const std::string& key)
{
    // Only the ending counts: "task_font" matches, while "task_font_color" does not and keeps its
    // value.
    return key.size() > 5 && key.compare(key.size() - 5, 5, "_font") == 0;
}

bool wholeNumber(const std::string& word)
{
    // isdigit is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the unsigned char.
    return !word.empty()
        && std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string scaled(const std::string& word, double scale)
{
    return std::to_string(std::lround(std::stod(word) * scale));
}

// Scales word by word: "100% 40" at 2 becomes "100% 80", because the percent sign keeps the first
// word from being a whole number. Runs of blanks shrink to one space.
std::string scaledSizes(const std::string& value, double scale)
{
    std::istringstream words(value);
    std::string result;
    for (std::string word; words >> word;) {
        if (!result.empty())
            result += ' ';
        // The length limit keeps a very long digit string out of the conversion to double and back
        // to long; such a word is copied unchanged.
        result += wholeNumber(word) && word.size() < 9 ? scaled(word, scale) : word;
    }
    return result;
}

std::string scaledFont(const std::string& value, double scale)
{
    // The size is whatever follows the last blank. A value with no blank, or whose last word is no
    // positive number, such as "Sans Bold", is returned as it came.
    const auto space = value.find_last_of(" \t");
    if (space == std::string::npos)
        return value;
    const double points = number(value.substr(space + 1));
    if (points <= 0)
        return value;
    // Tenths of a point are as fine as a font size needs.
    const long tenths = std::lround(points * scale * 10);
    // Put together from integers, so the separator is a dot in every locale: 11 points at 1.5 give
    // 165 tenths and "16.5", at 2 they give 220 and "22".
    std::string size = std::to_string(tenths / 10);
    if (tenths % 10 != 0)
        size += '.' + std::to_string(tenths % 10);
    return value.substr(0, space + 1) + size;
}

} // namespace

double panelScale(const std::string& resources, const char* qtScaleFactor)
{
    const double dpi = xftDpi(resources);
    double scale = dpi > 0 ? dpi / 96 : 1;
    if (qtScaleFactor) {
        const double factor = number(trimmed(qtScaleFactor));
        if (factor > 0)
            scale *= factor;
    }
    // Clamped only after both factors are multiplied, so 72 dpi with a factor of 2 gives 1.5, not
    // 2.
    return std::clamp(scale, 1.0, largestScale);
}

std::string scaledPanelConfig(const std::string& config, double scale)
{
    std::istringstream lines(config);
    std::string result;
    for (std::string line; std::getline(lines, line);) {
        const auto equals = line.find('=');
        const std::string key = equals == std::string::npos ? std::string() : trimmed(line.substr(0, equals));
        // The '#' test is needed because a commented-out "#task_font" would still pass fontKey by
        // its ending.
        if (!key.empty() && key.front() != '#' && (sizeKey(key) || fontKey(key))) {
            const std::string value = trimmed(line.substr(equals + 1));
            line = key + " = " + (fontKey(key) ? scaledFont(value, scale) : scaledSizes(value, scale));
        }
        result += line;
        result += '\n';
    }
    return result;
}
