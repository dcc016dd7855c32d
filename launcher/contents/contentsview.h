// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "backgroundcache.h"
#include "entryavailability.h"
#include "pagecomposition.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QScrollArea>
#include <QSize>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

struct ApplicationItem;
struct CategoryContents;
struct CategoryItem;
struct SimpleSettings;
class AvailabilityPoll;
class ContentsSearch;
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
    void reload(SimpleSettings* settings, const QString& tabLabel);

    // Opens the folders named by folderIds one inside the other, starting at
    // the top level of the tab shown, at once rather than after the delay a
    // click has. False when a folder is not there; the view then shows the
    // deepest folder reached.
    bool openFolderPath(const QStringList& folderIds);

    // The colour of the page shown (its bottom-left pixel); invalid while
    // no page is composed.
    QColor pageColor() const;

public slots:
    void slotItemActivated();
    void slotTabChanged(const QString& _text);

signals:
    void launch(ApplicationItem* item);
    void nextTab(bool backTab);
    void launchHelp();
    // A page was composed; `color` is its pageColor(). Sent for every
    // composition, also when the colour stays.
    void pageComposed(const QColor& color);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private slots:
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
    EntryAvailability availability;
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
    QString tabName;
    CategoryContents* currentContents = nullptr;
    UpArrowViewItem* upArrow = nullptr;
    QString pendingFolder;
    QTimer* returnTimer = nullptr;
    AvailabilityPoll* availabilityPoll = nullptr;

    // The view size the tab's page was composed for.
    QSize composedSize;

    // Typing finds programs of the whole catalogue and shows them in this
    // view's cells, on a page of its own (see ContentsSearch).
    friend class ContentsSearch;
    ContentsSearch* search = nullptr;
};
