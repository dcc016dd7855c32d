// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "velkcustomizerwidgetbase.h"

#include <memory>

struct CategoryContents;
struct CategoryItem;
struct SimpleSettings;
class QKeyEvent;
class QListWidget;

// The favourites editor: the current favourites on the right, every other
// available application on the left. The catalogue is never changed; the
// dialog's result is the order of the right list until OK writes it.
class VelkCustomizerWidget : public VelkCustomizerWidgetBase {
    Q_OBJECT

public:
    explicit VelkCustomizerWidget(QWidget* parent = nullptr, const char* name = nullptr);
    ~VelkCustomizerWidget() override;

    // Loads the catalogue and fills both lists; false when it cannot be loaded.
    bool fillLists();

public slots:
    void slotUpdateControls();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void slotAddClicked();
    void slotRemoveClicked();
    void slotUpClicked();
    void slotDownClicked();
    void slotOkClicked();

private:
    bool inCurrentList(const CategoryItem* item) const;
    void addAvailable(QListWidget* list, const CategoryContents& contents);

    std::unique_ptr<SimpleSettings> settings;
};
