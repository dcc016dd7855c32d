// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QStringView>

// How typed text and the texts it is looked for in are compared: without
// case and without accents, so that what a person types on any keyboard
// finds the name as written ("buro" finds "Büro", "strasse" finds "Straße",
// and the other way round).
namespace SearchText {

// Compatibility decomposition with the marks dropped, full case folding,
// the letters that do not decompose spelt out ("ß" as "ss", "æ" as "ae"),
// and every run of white space as one blank, without blanks at the ends.
QString fold(QStringView text);

// Whether the position `at` of folded text begins a word: the start of the
// text, or anything after a character that is neither letter nor digit.
bool isWordStart(QStringView folded, qsizetype at);

// Only the letters and digits of folded text, for matching abbreviations.
QString lettersOf(QStringView folded);

// Whether every character of `needle` appears in `haystack` in the same
// order (not necessarily side by side).
bool containsInOrder(QStringView haystack, QStringView needle);

} // namespace SearchText
