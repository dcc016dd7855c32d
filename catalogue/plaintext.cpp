// SPDX-License-Identifier: GPL-2.0-or-later
#include "plaintext.h"

namespace PlainText {

namespace {

bool isBlank(char c)
{
    // The line feed is not a blank here, so trimmed() keeps it.
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

std::string trimmed(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    // Stopping at begin lets a text of nothing but blanks come out empty.
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

} // namespace PlainText
