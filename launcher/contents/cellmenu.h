// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "desktopaction.h"

#include <QColor>
#include <QList>
#include <QMenu>
#include <QString>

// The menu of one application cell: the favourites choice that applies to
// the entry, its desktop actions and the way to the favourites editor. It
// only says what was chosen; the menu holds nothing of the catalogue, so the
// grid may be rebuilt while it is open.
class CellMenu : public QMenu {
    Q_OBJECT

public:
    // Where the entry stands with the favourites.
    enum class Favorite {
        No, // offered "Add to Favorites"
        Yes, // one of the user's favourites: offered "Remove from Favorites"
        ByLayout, // the layout places it on the Favorites tab: it stays there
    };

    struct Facts {
        QString name; // the entry's display name
        Favorite favorite = Favorite::No;
        // Whether the favourites may be changed at all (see favoritesChangeable).
        bool changeable = true;
        // The site's administrator fixed them: nothing of them is offered,
        // not even the way to the editor.
        bool fixedBySite = false;
        // A favourite shown on the Favorites tab that has a neighbour that side.
        bool canMoveEarlier = false;
        bool canMoveLater = false;
        QList<DesktopAction> actions;
    };

    // The colours of the launcher's mode: the page's, the text's and the
    // highlighted text's.
    struct Colors {
        QColor page;
        QColor text;
        QColor highlight;
        QColor highlightedText;
    };

    CellMenu(const Facts& facts, const Colors& colors, QWidget* parent);

Q_SIGNALS:
    void addToFavorites();
    void removeFromFavorites();
    void moveEarlier();
    void moveLater();
    // The desktop action at this place in Facts::actions.
    void actionChosen(int index);
    void editFavorites();

private:
    void addNote(const QString& text);
};
