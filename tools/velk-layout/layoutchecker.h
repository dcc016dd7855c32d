// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "layoutloader.h"

#include <QString>

#include <vector>

struct CategoryItem;
struct SimpleCategory;
struct SimpleSettings;

// Collects what the loader skipped or dropped and, once the catalogue is
// loaded, adds what the launcher would silently leave out or draw without a
// picture: unavailable entries, folders with nothing to show, missing icons
// and skin pictures.
class LayoutChecker : public LoadDiagnostics {
public:
    struct Problem {
        QString file;
        int line = 0;
        QString message;
        // Worth knowing but harmless: leaves the exit status alone.
        bool note = false;
    };

    // With verbose set, facts of the machine (what it lacks) get a note per
    // entry; otherwise one summary note per kind of fact.
    void setVerbose(bool verbose) { verboseOutput = verbose; }

    void report(const QString& file, int line, const QString& message) override;
    void tabLoaded(const SimpleCategory& tab, int line) override;
    void itemLoaded(const CategoryItem& item, int line) override;
    void skinImagesLoaded(int line) override;
    void searchSwitchedOff(int line) override;
    void contentsFilled(const CategoryContents& contents, int added) override;

    // Checks the loaded catalogue; `layoutFile` is the file it came from.
    void checkCatalogue(const SimpleSettings& settings, const QString& layoutFile);

    // Every problem and note, ordered by file (in order of first mention) and line.
    const std::vector<Problem>& problems();
    // Whether any of them is more than a note.
    bool hasProblems() const;
    // "FILE:LINE: message", or "FILE: message" for a file as a whole; notes
    // have "note: " before the message.
    static QString format(const Problem& problem);

private:
    // Reports what keeps the entry from being shown; true when it is shown.
    bool checkItem(const CategoryItem& item, const QString& file, int line);
    // What the cell of an available entry would lack: a picture, a name in
    // the layout's language; and what its desktop entry has that is ignored.
    void checkCell(
        const CategoryItem& item, const QString& file, int line, const QString& lang, bool layoutNameInLang);
    void note(const QString& file, int line, const QString& message);
    // What this machine has or lacks, not a fault of the layout.
    enum class Fact { NotInstalled, Untranslated, GenericIcon, IgnoredGroups, Filled };
    void fact(Fact kind, const QString& file, int line, const QString& message);
    void summariseFacts(const QString& layoutFile);
    void checkPicture(const QString& file, int line, const QString& what, const QString& path);

    std::vector<Problem> found;
    std::vector<std::pair<const SimpleCategory*, int>> tabLines;
    std::vector<std::pair<const CategoryItem*, int>> itemLines;
    std::vector<std::pair<const CategoryContents*, int>> filled;
    int skinLine = 0;
    int searchOffLine = 0;
    bool verboseOutput = false;
    int notInstalled = 0;
    int untranslatedCount = 0;
    int genericIcons = 0;
    int ignoredGroups = 0;
    int filledContents = 0;
    int filledPrograms = 0;
};
