// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "childprocess.h"
#include "entryavailability.h"
#include "pagecomposition.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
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
class QTimer;
class UpArrowViewItem;
class ViewItem;

// The scrolling icon grid of one tab or open folder, below the tab bar. It
// keeps one cell highlighted, moves the highlight with the pointer and the
// arrow keys, opens folders in place and turns clicks and Return into launch
// requests. Every five seconds it rebuilds the grid when the set of installed
// applications has changed.
class ContentsView : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int columnPitch = PageComposition::columnPitch;
    static constexpr int rowPitch = PageComposition::rowPitch;
    static constexpr int updateIntervalMs = 5000;

    ContentsView(SimpleSettings* settings, QWidget* parent);
    ~ContentsView() override;

    // Starts reading the picture at `path` on a worker thread, for the first
    // page a view will compose: a background of the screen's size takes
    // longer to decode than the rest of the window takes to build. Only image
    // work runs there; the view takes the picture when it needs it.
    static void prefetchBackground(const QString& path);

    // Switches to a newly loaded catalogue and shows the tab labelled tabLabel.
    void reload(SimpleSettings* settings, const QString& tabLabel);

    // Opens the folders named by folderIds one inside the other, starting at
    // the top level of the tab shown, at once rather than after the delay a
    // click has. False when a folder is not there; the view then shows the
    // deepest folder reached.
    bool openFolderPath(const QStringList& folderIds);

    // Whether composing a page also gives the X root window the page's
    // colour; on unless switched off. Pictures drawn away from any X screen
    // (velk-layout render) have no root window to colour.
    void setRootColorEnabled(bool on) { rootColorEnabled = on; }
    bool isRootColorEnabled() const { return rootColorEnabled; }

public slots:
    void slotItemActivated();
    void slotTabChanged(const QString& _text);

signals:
    void launch(ApplicationItem* item);
    void nextTab(bool backTab);
    void launchHelp();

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
    // A tab background fitted to the view, kept so that switching tabs does
    // not decode and scale the same picture again. The decoded picture itself
    // is not kept: only a change of the view's size needs it, and it is read
    // again then.
    struct Background {
        bool loaded = false; // the file has been read
        bool missing = false; // and gave no picture
        QSize fittedSize;
        qreal fittedRatio = 0; // device pixels per logical pixel it was fitted for
        // The file as it was read: a reload keeps what did not change.
        QDateTime modified;
        qint64 bytes = -1;
        PageComposition::Background fit;
        QPixmap pixmap; // shares its pixels with fit.fitted
    };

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
    // back button, the colour of the root window.
    void composePage(const QString& backgroundPath, int entryCount);
    void composeTabPage(const QString& backgroundPath, int entryCount);
    void composeFolderPage(int entryCount);
    void setRootColor();
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The available entries of the level shown, in grid order (folders
    // first): cell n of the grid shows entries[n].
    std::vector<CategoryItem*> entries;
    // Cells exist only for what can be seen (the rows in the viewport and one
    // more) and for the highlighted entry; the rest are made as the view
    // scrolls or the keyboard moves there. Keyed by grid index.
    std::map<int, std::unique_ptr<ViewItem>> cells;
    EntryAvailability availability;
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
    QTimer* updateTimer = nullptr;

    // The view size the tab's page was composed for.
    QSize composedSize;
    QHash<QString, Background> backgrounds;
    QString rootColor;
    bool rootColorEnabled = true;
    // The root colour program of the page being shown; the cells are built
    // while it runs, and showContents() waits for it before it returns.
    WaitedProcess rootColorProcess;
};
