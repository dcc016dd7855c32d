// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "favoritesedit.h"
#include "velkcustomizerwidgetbase.h"

#include <QList>

#include <memory>

struct CategoryContents;
struct CategoryItem;
struct SimpleSettings;
class QFileSystemWatcher;
class QKeyEvent;
class QListWidget;

// The favourites editor: the current favourites on the right, every other
// available application on the left. The catalogue is never changed; the
// dialog's result is the person's changes, kept as edits until OK replays
// them on the favourites file as it is then. While it is open it watches the
// file and shows what the launcher changed meanwhile, with its own changes
// on top.
class VelkCustomizerWidget : public VelkCustomizerWidgetBase {
    Q_OBJECT

public:
    explicit VelkCustomizerWidget(QWidget* parent = nullptr, const char* name = nullptr);
    ~VelkCustomizerWidget() override;

    // Loads the catalogue and fills both lists; false when it cannot be loaded.
    bool fillLists();

public Q_SLOTS:
    void slotUpdateControls();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private Q_SLOTS:
    void slotAddClicked();
    void slotRemoveClicked();
    void slotUpClicked();
    void slotDownClicked();
    void slotOkClicked();
    void slotFavoritesFileChanged();

private:
    // The favourites the right list shows: the file's, with the person's
    // changes on top, as far as they name available entries.
    QList<FavoriteId> shownFavorites() const;
    void fillFavorites();
    void watchFavorites();
    void record(const FavoritesEdit& edit);
    void recordMove(int from, int to);
    bool inCurrentList(const CategoryItem* item) const;
    void addAvailable(QListWidget* list, const CategoryContents& contents);

    std::unique_ptr<SimpleSettings> settings;
    // The favourites file as last read, and the person's changes since the
    // window opened, in the order they were made.
    QList<FavoriteId> fileFavorites;
    QList<FavoritesEdit> edits;
    QFileSystemWatcher* watcher = nullptr;
};
