// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

#include <vector>

class LaunchCounts;
struct CategoryItem;
struct SimpleSettings;

// Finds entries by what a person types: every entry the user can reach
// (every tab, every folder at any depth, the favourites), each once, ranked
// in tiers:
//   1. the name starts with the text,
//   2. a word of the name starts with it,
//   3. the name contains it,
//   4. the generic name, the keywords, the comment or the description
//      contain it,
//   5. the letters of the text appear in the name in the same order (an
//      abbreviation such as "lo wr" for LibreOffice Writer).
// Texts are compared folded (SearchText::fold). The session's language
// comes first; the English texts of a desktop entry are a second chance,
// ranked just after the same tier in the session's language. Within one
// rank the programs started more often come first, then the names in the
// alphabetical order of the session's language, then catalogue order.
//
// Building reads the desktop entry of every application entry, which for
// large catalogues takes long enough to belong on a worker thread: collect()
// copies out of the catalogue what building needs, on the thread that owns
// the catalogue, and the index may then be built anywhere. The index keeps
// the entries' addresses and is valid only as long as that catalogue.
class SearchIndex {
public:
    struct Candidate {
        CategoryItem* item = nullptr;
        bool isFolder = false;
        QString name; // the catalogue's own, in the session's language
        QString desc;
        QString shortcut;
        QString extraArgs;
    };

    // Each reachable entry once, in catalogue order; application entries are
    // one entry per identity pair, wherever the layout places them.
    static std::vector<Candidate> collect(const SimpleSettings& settings);

    SearchIndex() = default;
    SearchIndex(std::vector<Candidate> candidates, const QString& lang);

    bool isEmpty() const { return entries.empty(); }
    size_t size() const { return entries.size(); }

    // The entries matching `text`, best first; none for blank text.
    std::vector<CategoryItem*> search(const QString& text, const LaunchCounts* counts = nullptr) const;

private:
    // Folded texts of one language.
    struct Texts {
        QString name;
        QString nameLetters;
        // The other texts, each folded, joined by a character nobody types.
        QString other;
    };
    struct Entry {
        CategoryItem* item = nullptr;
        QString shortcut;
        QString extraArgs;
        Texts local;
        Texts english;
        int alphabetical = 0;
    };
    static int tierOf(const Texts& texts, const QString& text, const QString& letters);

    std::vector<Entry> entries;
};
