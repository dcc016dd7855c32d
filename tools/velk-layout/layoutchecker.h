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
    };

    void report(const QString& file, int line, const QString& message) override;
    void tabLoaded(const SimpleCategory& tab, int line) override;
    void itemLoaded(const CategoryItem& item, int line) override;
    void skinImagesLoaded(int line) override;

    // Checks the loaded catalogue; `layoutFile` is the file it came from.
    void checkCatalogue(const SimpleSettings& settings, const QString& layoutFile);

    // Every problem, ordered by file (in order of first mention) and line.
    const std::vector<Problem>& problems();
    // "FILE:LINE: message", or "FILE: message" for a file as a whole.
    static QString format(const Problem& problem);

private:
    void checkItem(const CategoryItem& item, const QString& file, int line);
    void checkPicture(const QString& file, int line, const QString& what, const QString& path);

    std::vector<Problem> m_problems;
    std::vector<std::pair<const SimpleCategory*, int>> m_tabs;
    std::vector<std::pair<const CategoryItem*, int>> m_items;
    int m_skinLine = 0;
};
