// SPDX-License-Identifier: GPL-2.0-or-later
#include "searchindex.h"

#include "categoryitem.h"
#include "desktopentry.h"
#include "entrydisplay.h"
#include "launchable.h"
#include "launchcounts.h"
#include "searchtext.h"
#include "simplecategory.h"
#include "simplesettings.h"

#include <QCollator>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <numeric>
#include <optional>

namespace {

// Joins folded texts; typed text never holds it, so no match spans two texts.
constexpr QChar textSeparator(0x1f);

QString foldedTexts(const QStringList& texts)
{
    // Empty texts leave no separator behind: a, an empty text and b become a, one separator and b.
    QString joined;
    for (const QString& text : texts) {
        const QString folded = SearchText::fold(text);
        if (folded.isEmpty())
            continue;
        if (!joined.isEmpty())
            joined += textSeparator;
        joined += folded;
    }
    return joined;
}

} // namespace

// Copies the texts out of the catalogue, so that the constructor can work from the candidates
// alone. The item pointers are borrowed: they are good only as long as settings keeps those items.
std::vector<SearchIndex::Candidate> SearchIndex::collect(const SimpleSettings& settings)
{
    std::vector<Candidate> candidates;
    // Shared by all categories, so the first placement in walking order is the one whose item and
    // name are kept.
    QSet<std::pair<QString, QString>> seen;
    // Depth first with a stack of its own, as folders may nest deeply.
    std::vector<const CategoryContents*> stack;
    for (const auto& category : settings.categories) {
        stack.push_back(category->contents.get());
        while (!stack.empty()) {
            const CategoryContents* contents = stack.back();
            stack.pop_back();
            for (const auto& folder : contents->folders)
                candidates.push_back({ folder.get(), true, folder->name, {}, {}, {} });
            for (const auto& item : contents->items) {
                // A program the layout places twice, or also in the favourites, is one result.
                if (item->shortcut.isEmpty() && item->extraArgs.isEmpty())
                    continue;
                // The arguments belong to the identity: one shortcut with two different sets of
                // arguments gives two results. Folders have no identity and are all added.
                std::pair<QString, QString> identity { item->shortcut, item->extraArgs };
                if (seen.contains(identity))
                    continue;
                seen.insert(std::move(identity));
                candidates.push_back(
                    { item.get(), false, item->name, item->desc, item->shortcut, item->extraArgs });
            }
            // Reversed, so that the first folder is walked first.
            for (auto it = contents->folders.rbegin(); it != contents->folders.rend(); ++it)
                stack.push_back((*it)->contents.get());
        }
    }
    return candidates;
}

// Reads each program's desktop entry and folds its texts once, so that search() only compares
// strings. The item pointers are stored, never followed here.
SearchIndex::SearchIndex(std::vector<Candidate> candidates, const QString& lang)
{
    entries.reserve(candidates.size());
    std::vector<QString> shownNames;
    shownNames.reserve(candidates.size());
    for (Candidate& candidate : candidates) {
        Entry entry;
        entry.item = candidate.item;
        QString shown = candidate.name;
        QStringList localOther { candidate.desc };
        QStringList englishOther;
        QString englishName;
        if (!candidate.isFolder && !candidate.shortcut.isEmpty()) {
            // What the cell will show comes from the same reading.
            const std::optional<DesktopEntry> desktop
                = parseDesktopEntry(desktopEntryPath(candidate.shortcut), lang);
            if (!desktop)
                continue; // such an entry never gets a cell
            // The name the cell will show, by the rule every view follows;
            // from a copy, as the catalogue may be gone by now.
            CategoryItem named;
            named.name = candidate.name;
            shown = entryDisplay(named, &*desktop).name;
            localOther << desktop->genericName << desktop->keywords << desktop->comment;
            englishName = desktop->plainName;
            englishOther << desktop->plainGenericName << desktop->plainKeywords << desktop->plainComment;
        }
        // The name is folded from what the cell shows, not from what the layout says, so the user
        // finds a program by the words on screen.
        entry.local.name = SearchText::fold(shown);
        if (entry.local.name.isEmpty())
            continue;
        entry.local.nameLetters = SearchText::lettersOf(entry.local.name);
        entry.local.other = foldedTexts(localOther);
        // English texts that say the same as the session's add nothing.
        const QString foldedEnglish = SearchText::fold(englishName);
        // When both names fold to the same text the English one stays empty, and tierOf() has less
        // to look through.
        if (foldedEnglish != entry.local.name) {
            entry.english.name = foldedEnglish;
            entry.english.nameLetters = SearchText::lettersOf(foldedEnglish);
        }
        const QString otherEnglish = foldedTexts(englishOther);
        if (otherEnglish != entry.local.other)
            entry.english.other = otherEnglish;
        entry.shortcut = std::move(candidate.shortcut);
        entry.extraArgs = std::move(candidate.extraArgs);
        entries.push_back(std::move(entry));
        // Added together with the entry, after the last continue, so that the same index means the
        // same program in both lists and in the sort keys made from them.
        shownNames.push_back(shown);
    }

    // The alphabetical order is fixed once: a search then only compares numbers.
    QCollator collator { QLocale(lang) };
    // Digits are compared by value: "Disk 2" comes before "Disk 10".
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(shownNames.size());
    for (const QString& name : shownNames)
        keys.push_back(collator.sortKey(name));
    std::vector<int> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
        [&](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
    // Turns the sorted list of indices into a rank for each entry: an order of 2, 0, 1 gives entry
    // 2 rank 0, entry 0 rank 1 and entry 1 rank 2.
    for (size_t rank = 0; rank < order.size(); ++rank)
        entries[size_t(order[rank])].alphabetical = int(rank);
}

// How well one language's texts match, lower being better: 0 the name begins with the text, 1 a
// word in it does, 2 the name holds it elsewhere, 3 another text holds it, 4 the typed letters
// occur in order in the name, and -1 nothing matches.
int SearchIndex::tierOf(const Texts& texts, const QString& text, const QString& letters)
{
    if (texts.name.isEmpty() && texts.other.isEmpty())
        return -1;
    qsizetype at = texts.name.indexOf(text);
    if (at == 0)
        return 0;
    if (at > 0) {
        // The first occurrence need not be the best: for "term" in "xterm term" the one at 1 is
        // inside a word, and only the one at 6 can lift the name to tier 1.
        for (; at >= 0; at = texts.name.indexOf(text, at + 1)) {
            if (SearchText::isWordStart(texts.name, at))
                return 1;
        }
        return 2;
    }
    if (texts.other.contains(text))
        return 3;
    if (!letters.isEmpty() && SearchText::containsInOrder(texts.nameLetters, letters))
        return 4;
    return -1;
}

std::vector<CategoryItem*> SearchIndex::search(const QString& text, const LaunchCounts* counts) const
{
    const QString folded = SearchText::fold(text);
    // An empty text would be found at the start of every name and return the whole index.
    if (folded.isEmpty())
        return {};
    const QString letters = SearchText::lettersOf(folded);
    struct Hit {
        int rank;
        int launches;
        int alphabetical;
        size_t index;
    };
    std::vector<Hit> hits;
    // Without counts every hit has 0 launches, and the alphabetical order decides within a rank.
    const bool counted = counts && !counts->isEmpty();
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        const int local = tierOf(entry.local, folded, letters);
        // English only where it could rank the entry higher.
        int rank = local < 0 ? -1 : 2 * local;
        // Local tiers take the even ranks and English ones the odd ranks, so at equal tiers the
        // session's language wins: local 2 gives 4, English 2 gives 5. A better English tier still
        // wins: local 3 gives 6, English 1 gives 3. Local tier 0 cannot be beaten, as the best
        // English rank is 1.
        if (local != 0) {
            const int english = tierOf(entry.english, folded, letters);
            if (english >= 0 && (rank < 0 || 2 * english + 1 < rank))
                rank = 2 * english + 1;
        }
        if (rank < 0)
            continue;
        hits.push_back(
            { rank, counted ? counts->count(entry.shortcut, entry.extraArgs) : 0, entry.alphabetical, i });
    }
    // Launches count only between hits of equal rank: a program started fifty times stays below a
    // better match that was never started.
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        if (a.launches != b.launches)
            return a.launches > b.launches;
        if (a.alphabetical != b.alphabetical)
            return a.alphabetical < b.alphabetical;
        return a.index < b.index;
    });
    std::vector<CategoryItem*> found;
    found.reserve(hits.size());
    for (const Hit& hit : hits)
        found.push_back(entries[hit.index].item);
    return found;
}
