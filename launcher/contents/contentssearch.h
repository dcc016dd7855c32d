// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "launchcounts.h"
#include "pagecomposition.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class ContentsView;
struct ApplicationItem;
class QKeyEvent;
class QThread;
class SearchIndex;
class SearchLine;
struct CategoryContents;
struct CategoryItem;
struct SimpleSettings;

// Typing in the grid finds a program in the whole catalogue. A printable
// character opens the search line, holding it, on the bar of a results page
// that the contents view shows in its own cells; every change of the text
// shows the results of exactly that text. Escape, or emptying the line, goes
// back to the tab and folder the user was in, with the cell that was
// highlighted; showing any tab or folder ends the search.
//
// The index is built on a worker thread once per catalogue, from copies of
// what it needs; a search asked for before it is done waits for it, so even
// the first Return acts on the text typed.
class ContentsSearch : public QObject {
    Q_OBJECT

public:
    static constexpr int buildDelayMs = 300;

    explicit ContentsSearch(ContentsView* view);
    ~ContentsSearch() override;

    // A new catalogue: a search in progress ends without going back (the
    // level it would go back to is gone), and the index is built again,
    // unless `built` is the index of the new catalogue (see indexFor()).
    void reload(SimpleSettings* settings, std::shared_ptr<const SearchIndex> built = nullptr);
    // The index of `settings` when its searching is on, else none; may run
    // on any thread that owns the catalogue meanwhile.
    static std::shared_ptr<const SearchIndex> indexFor(const SimpleSettings& settings);
    // The index in use, if any, for whoever wants it freed elsewhere.
    std::shared_ptr<const SearchIndex> currentIndex() const { return index; }
    // The grid is in use: starts building the index when there is none yet.
    void prepare();
    bool isActive() const { return active; }
    SearchLine* line() const { return searchLine; }

    // A key the grid got; true when it was the search's: a printable
    // character opens the search, and while results are shown characters
    // and Backspace go to the line and Escape ends the search.
    bool takeKey(QKeyEvent* e);
    // Text an input method committed on the grid (a composed character):
    // taken as typed characters are; true when it was.
    bool takeText(const QString& text);
    // Whether typing on the grid would search now.
    bool acceptsText() const;
    // The view shows a tab or folder of its own.
    void levelChanged();
    // A cell's record is about to be launched: a program's start is counted;
    // a folder among the results opens where the catalogue has it, once a
    // double click on its cell could no longer be under way, and true says
    // that the view has nothing more to do.
    bool launching(const ApplicationItem* item);

private Q_SLOTS:
    void slotTextChanged(const QString& text);
    void slotAccepted();
    void slotGridKey(QKeyEvent* e);

private:
    // Where the user was: the tab, the folders opened in it, the highlighted
    // cell and how far the grid was scrolled.
    struct Level {
        QString tab;
        QStringList folderIds;
        int highlighted = -1;
        int scrolled = 0;
    };

    bool isEnabled() const;
    void open(const QString& text);
    void close(bool goBack);
    void showResults(const QString& text);
    void placeLine();
    void startBuilding();
    const SearchIndex* readyIndex();
    bool locate(const CategoryContents* target, QString* tab, QStringList* folderIds) const;
    void openFolder(const CategoryItem& folder);

    ContentsView* view = nullptr;
    SimpleSettings* settings = nullptr;
    SearchLine* searchLine = nullptr;
    bool active = false;
    bool goingBack = false;
    // The text the results on screen were found for.
    QString resultsText;
    // The results page as the first key composed it.
    PageComposition resultsPage;
    Level saved;
    // Counts catalogue loads, so that work asked for under one is not done
    // under the next.
    int generation = 0;
    bool buildPending = false;

    struct Build;
    std::shared_ptr<Build> build;
    std::unique_ptr<QThread> builder;
    std::shared_ptr<const SearchIndex> index;
    LaunchCounts counts;
};
