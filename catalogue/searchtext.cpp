// SPDX-License-Identifier: GPL-2.0-or-later
#include "searchtext.h"

namespace {

// Letters that no Unicode decomposition takes apart, written as a person
// without them on the keyboard writes them. Folded text holds only lower
// case, so the capitals need no entry.
QLatin1String spelled(char16_t c)
{
    switch (c) {
    case u'ß':
        return QLatin1String("ss");
    case u'æ':
        return QLatin1String("ae");
    case u'œ':
        return QLatin1String("oe");
    case u'ø':
        return QLatin1String("o");
    case u'ł':
        return QLatin1String("l");
    case u'đ':
    case u'ð':
        return QLatin1String("d");
    case u'þ':
        return QLatin1String("th");
    case u'ı':
        return QLatin1String("i");
    // An empty result means the letter has no special spelling, and fold() then keeps the
    // character itself.
    default:
        return QLatin1String();
    }
}

bool isMark(QChar c)
{
    switch (c.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

// Either half of a surrogate pair answers for the whole character, so lettersOf() keeps or drops
// both halves together and isWordStart() may look at just the unit before a position.
bool isLetterOrDigit(QStringView text, qsizetype at)
{
    const QChar c = text[at];
    if (c.isLowSurrogate() && at > 0 && text[at - 1].isHighSurrogate())
        return QChar::isLetterOrNumber(QChar::surrogateToUcs4(text[at - 1], c));
    if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return QChar::isLetterOrNumber(QChar::surrogateToUcs4(c, text[at + 1]));
    return c.isLetterOrNumber();
}

} // namespace

namespace SearchText {

QString fold(QStringView text)
{
    // Capitals first: "ẞ" folds to "ß", which is then spelt out below.
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_KD).toCaseFolded();
    QString folded;
    folded.reserve(decomposed.size());
    bool blank = false;
    for (const QChar c : decomposed) {
        // Decomposition has split "ü" into "u" and a combining mark, so skipping the mark leaves
        // the plain letter.
        if (isMark(c))
            continue;
        if (c.isSpace()) {
            // A blank is only remembered here and written before the next kept character, so none
            // ends up at either end: "  lo   wr " becomes "lo wr".
            blank = !folded.isEmpty();
            continue;
        }
        if (blank) {
            folded += QLatin1Char(' ');
            blank = false;
        }
        const QLatin1String spelt = spelled(c.unicode());
        if (spelt.isEmpty())
            folded += c;
        else
            folded += spelt;
    }
    return folded;
}

bool isWordStart(QStringView folded, qsizetype at)
{
    // Tested before the size, so position 0 counts as a word start even in an empty text.
    if (at <= 0)
        return true;
    if (at >= folded.size())
        return false;
    // In "libre-office" position 6 follows the "-" and begins a word; position 7 follows an "o"
    // and does not.
    return !isLetterOrDigit(folded, at - 1);
}

QString lettersOf(QStringView folded)
{
    QString letters;
    letters.reserve(folded.size());
    for (qsizetype i = 0; i < folded.size(); ++i) {
        if (isLetterOrDigit(folded, i))
            letters += folded[i];
    }
    return letters;
}

bool containsInOrder(QStringView haystack, QStringView needle)
{
    qsizetype from = 0;
    for (const QChar c : needle) {
        // Taking the earliest match leaves the most text for the rest, so no backtracking is
        // needed: "lowr" matches "libreofficewriter" at 0, 5, 11 and 12. An empty needle matches
        // everything.
        from = haystack.indexOf(c, from);
        if (from < 0)
            return false;
        // Stepping past the match makes a doubled letter need two occurrences.
        ++from;
    }
    return true;
}

} // namespace SearchText
