// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "backgroundcache.h"
#include "entryavailability.h"
#include "newprograms.h"
#include "pagecomposition.h"

#include <QAccessible>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QScrollArea>
#include <QSize>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <vector>

struct ApplicationItem;
class SearchIndex;
struct CategoryContents;
struct CategoryItem;
struct SimpleSettings;
class AvailabilityPoll;
class QLabel;
class ContentsSearch;
class FavoritesArranger;
class QTimer;
class UpArrowViewItem;
class ViewItem;

// The scrolling icon grid of one tab or open folder, below the tab bar. It
// keeps one cell highlighted, moves the highlight with the pointer and the
// arrow keys, opens folders in place and turns clicks and Return into launch
// requests. Every five seconds it rebuilds the grid when the set of installed
// applications has changed. Each composed page is reported with its colour,
// which the shell gives the desktop behind the windows.
class ContentsView : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int columnPitch = PageComposition::columnPitch;
    static constexpr int rowPitch = PageComposition::rowPitch;

    // The tab backgrounds come from `backgrounds` when given (one that may
    // already be reading the first tab's picture), else from a cache of the
    // view's own.
    ContentsView(
        SimpleSettings* settings, QWidget* parent, std::unique_ptr<BackgroundCache> backgrounds = nullptr);
    ~ContentsView() override;

    // Switches to a newly loaded catalogue and shows the tab labelled tabLabel.
    // `installed`, when given, is findAvailable() of the new catalogue, found
    // off the GUI thread, and the entries' `shown` are taken as they are. Cells of entries that did not
    // change (the same record, the same desktop entry and picture files) are kept as they are rather than
    // made again. `marks`, when given, is newProgramsCopy() brought up to date with `installed` (and written)
    // off the GUI thread; it is taken unless the view's own marks changed meanwhile. `searchIndex`, when
    // given, is ContentsSearch::indexFor() of the new catalogue.
    void reload(SimpleSettings* settings, const QString& tabLabel, const QStringList* installed = nullptr,
        std::optional<NewPrograms> marks = std::nullopt,
        std::shared_ptr<const SearchIndex> searchIndex = nullptr);
    // The search's index of the catalogue shown, if it has one.
    std::shared_ptr<const SearchIndex> searchIndex() const;
    // The view's new marks for a reload to update, when it keeps them.
    std::optional<NewPrograms> newProgramsCopy();
    // The reload that took the copy came to nothing.
    void forgetProgramsCopy();
    // The programs of `settings` this machine has, as the new marks count
    // them, with every entry's `shown` set to whether it is available, which
    // reload() then takes as it is; may run on any thread that owns the
    // catalogue meanwhile.
    static QStringList findAvailable(SimpleSettings& settings);
    // The programs as `availability` finds them, touching no entry.
    static QStringList installedPrograms(const SimpleSettings& settings, EntryAvailability& availability);

    // Opens the folders named by folderIds one inside the other, starting at
    // the top level of the tab shown, at once rather than after the delay a
    // click has. False when a folder is not there; the view then shows the
    // deepest folder reached.
    bool openFolderPath(const QStringList& folderIds);

    // The colour of the page shown (its bottom-left pixel); invalid while
    // no page is composed.
    QColor pageColor() const;

    // What the cell menu and the rearranging of favourites (FavoritesArranger)
    // work with: the entries of the level shown in grid order, their cells
    // (made when asked for), the grid's geometry.
    SimpleSettings* catalogue() const { return settings; }
    int entryCount() const { return int(entries.size()); }
    CategoryItem* entryAt(int index) const;
    ViewItem* cellAt(int index);
    int indexOfCell(const ViewItem* cell) const { return indexOf(cell); }
    int highlightedIndex() const { return currentIndex; }
    const PageComposition& pageGeometry() const { return page; }
    // The top level of the tab whose id is "Favorites" is shown.
    bool showsFavoritesTab() const;
    // The entries of the level shown changed in the catalogue (favourites
    // added, removed or moved): the grid is made again where it is, without a
    // reload, with the cell at `highlightIndex` highlighted.
    void showChangedEntries(int highlightIndex);
    // Notes the folder and the highlighted entry while the catalogue shown is
    // still there; the next reload() returns to them as far as they still
    // exist (a reload nobody asked for, such as a program installed).
    void keepPlace();
    FavoritesArranger* arranger() const { return favoritesArranger; }
    // The launcher's own view marks programs installed since the user last
    // looked, and remembers what they have seen; a preview does neither.
    void markNewPrograms();

    // What assistive technology is told of the level shown (a tab, an open
    // folder, the search results): a page object holding its cells, a new
    // one for every level (see GridPageAccessible).
    QWidget* cellContainer() const { return container; }
    // The cells made so far, in grid order.
    QList<ViewItem*> shownCells() const;
    QAccessibleInterface* pageAccessible();
    bool isCurrentPage(const QAccessibleInterface* page) const;
    // The tab's name, or the open folder's; nothing for the search results.
    QString levelName() const;
    // What the page says when it has nothing to show; empty otherwise.
    QString emptyNoteText() const;
    // The view that holds `cell` as one of its cells, if any.
    static ContentsView* holding(const ViewItem* cell);

public Q_SLOTS:
    void slotItemActivated();
    void slotTabChanged(const QString& _text);

Q_SIGNALS:
    void launch(ApplicationItem* item);
    void nextTab(bool backTab);
    void launchHelp();
    // A page was composed; `color` is its pageColor(). Sent for every
    // composition, also when the colour stays.
    void pageComposed(const QColor& color);
    // The page of a tab's top level was composed on the picture at `path`
    // (`missingColor` shows where it cannot be read); folders keep their
    // tab's picture.
    void tabBackgroundShown(const QString& path, const QColor& missingColor);
    // The periodic look at the installed applications took place; what the
    // machine has may have changed (the tab bar shows only tabs with entries).
    void availabilityChecked();
    // The user's favourites on the Favorites tab were replaced by new copies:
    // whoever keeps entries of the catalogue must let go of those.
    void favoritesChanged();

protected:
    bool event(QEvent* e) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private Q_SLOTS:
    void slotLaunch(ApplicationItem* item);
    void slotReturnToTab();
    void slotOpenFolder();
    void slotCloseFolder();
    void slotUpdateView();

private:
    void showContents(const QString& backgroundPath);
    void populate();
    void findEntries();
    ViewItem* makeCell(int index);
    void dropEntry(int index);
    void makeVisibleCells();
    void clearCells();
    void ensureCurrentVisible();
    int topMargin() const;
    void tabKey(bool backward);
    void highlight(int index);
    int indexOf(const ViewItem* cell) const;
    void loadBarImages();
    void resizeContents();
    void showNothing();
    // The page of a layout none of whose programs this machine has: what
    // that means and how an administrator makes a layout that fits.
    void showEmptyLayoutNote();
    void placeEmptyLayoutNote();
    void showNote(const QString& text);
    // A level without a single cell says so on the page and to assistive
    // technology.
    void noteIfEmpty();
    // Tells assistive technology what the user is on: the highlighted cell,
    // or the page when it has none.
    void announceFocus();
    // Tells newPrograms what of the whole catalogue is installed now (or
    // what `installed` says is).
    void noticeInstalled(const QStringList* installed = nullptr);
    // What a cell of `entry` showing `record` was made from, on disk and in
    // the catalogue's colours: equal stamps let a reload keep the cell.
    QByteArray cellStamp(const CategoryItem& entry, const ApplicationItem& record) const;

    // The page composer: the page of the level shown, the folder bar and the
    // back button.
    void composePage(const QString& backgroundPath, int entryCount);
    void composeTabPage(const QString& backgroundPath, int entryCount);
    void composeFolderPage(int entryCount);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The available entries of the level shown, in grid order (folders
    // first): cell n of the grid shows entries[n].
    std::vector<CategoryItem*> entries;
    // Cells exist only for what can be seen (the rows in the viewport and one
    // more) and for the highlighted entry; the rest are made as the view
    // scrolls or the keyboard moves there. Keyed by grid index.
    std::map<int, std::unique_ptr<ViewItem>> cells;
    // During a reload: the cells of the catalogue before, by their entry's
    // identity, for the new one to take over where nothing changed.
    std::multimap<QString, std::unique_ptr<ViewItem>> spareCells;
    bool reloading = false;
    EntryAvailability availability;
    // Programs installed since the user last looked are marked on their cells.
    NewPrograms newPrograms;
    bool markingNew = false;
    // The version of availability whose answers newPrograms was last told.
    bool installedKnown = false;
    quint64 installedVersion = 0;
    // Counts the changes of newPrograms, and the one newProgramsCopy() saw.
    int marksVersion = 0;
    int copiedMarksVersion = -1;
    // A copy is out with a reload; the periodic check leaves the marks alone.
    bool marksOut = false;
    // In a reload given findAvailable()'s answers.
    bool shownFound = false;
    std::unique_ptr<BackgroundCache> backgrounds;
    PageComposition page;
    // What the container shows of the page's picture (inside a folder with the
    // folder path on it); the cells have no background of their own.
    QPixmap pagePixmap;
    QImage folderBarImage;
    QImage upHighImage;
    QImage upNormImage;
    ViewItem* current = nullptr;
    int currentIndex = -1;
    SimpleSettings* settings = nullptr;
    QWidget* container = nullptr;
    bool inFolder = false;
    QString folderPath;
    // The ids of the folders opened from the tab's top level, outermost first.
    QStringList openFolderIds;
    // Where the user was before a reload, in terms the new catalogue can match.
    struct Place {
        QStringList folderIds;
        int scrolled = 0;
        bool highlighted = false;
        QString shortcut;
        QString extraArgs;
        QString folder;
    };
    Place keptPlace;
    QString tabName;
    // The innermost open folder's name.
    QString folderName;
    // Counts the levels shown; the page object belongs to one of them.
    unsigned levelSerial = 0;
    unsigned pageSerial = 0;
    QAccessible::Id pageId = 0;
    CategoryContents* currentContents = nullptr;
    UpArrowViewItem* upArrow = nullptr;
    QLabel* emptyLayoutNote = nullptr;
    QString pendingFolder;
    QTimer* returnTimer = nullptr;
    AvailabilityPoll* availabilityPoll = nullptr;
    FavoritesArranger* favoritesArranger = nullptr;

    // The view size the tab's page was composed for.
    QSize composedSize;

    // Typing finds programs of the whole catalogue and shows them in this
    // view's cells, on a page of its own (see ContentsSearch).
    friend class ContentsSearch;
    ContentsSearch* search = nullptr;
};
