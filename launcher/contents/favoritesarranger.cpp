// SPDX-License-Identifier: GPL-2.0-or-later
#include "favoritesarranger.h"

#include "applicationitem.h"
#include "catalogueops.h"
#include "categoryitem.h"
#include "cellmenu.h"
#include "contentsview.h"
#include "desktopentry.h"
#include "favorites.h"
#include "favoritesdrag.h"
#include "favoritesedit.h"
#include "launchable.h"
#include "simplecategory.h"
#include "simplesettings.h"
#include "viewitem.h"

#include <QAccessible>
#include <QKeyEvent>

namespace {

// Lets the user add, remove and reorder favourites through a cell's menu, by dragging or with Ctrl
// and the arrow keys. attach() connects a cell's signals to this object, and the ways of moving
// meet in moveFavorite(), which turns grid positions into list positions and hands an edit to
// change(). That method writes the favourites first, then updates the catalogue and has the view
// make its grid again. Catalogue and grid positions are asked of the view when needed, since
// either may have changed in between.
const QLatin1String favoritesId("Favorites");
const QLatin1String editorEntry("VelkCustomizer.desktop");
// Where the editor is looked for when its desktop entry is not installed.
const QLatin1String editorProgram("VelkCustomizer");

// The first tab with the id is taken. Without a catalogue or such a tab the result is null, which
// callers must check.
const SimpleCategory* favoritesTab(const SimpleSettings* settings)
{
    if (!settings)
        return nullptr;
    for (const auto& category : settings->categories) {
        if (category->id == favoritesId)
            return category.get();
    }
    return nullptr;
}

// Whether `contents` or a folder below it holds an entry of the layout's own
// (not a user's favourite) with this identity.
bool holdsLayoutEntry(const CategoryContents& contents, const FavoriteId& id)
{
    for (const auto& item : contents.items) {
        if (!item->isFavorite && FavoriteId::of(*item) == id)
            return true;
    }
    for (const auto& folder : contents.folders) {
        if (holdsLayoutEntry(*folder->contents, id))
            return true;
    }
    return false;
}

} // namespace

FavoritesArranger::FavoritesArranger(ContentsView* view)
    : QObject(view)
    , view(view)
    , dragging(new FavoritesDrag(this))
{
    // Queued: the drop is delivered to the dragged cell, which the move
    // replaces.
    connect(
        dragging, &FavoritesDrag::moveRequested, this,
        [this](int from, int to) {
            if (!moveFavorite(from, to) && this->view->showsFavoritesTab())
                this->view->showChangedEntries(from); // the dropped cell goes back
        },
        Qt::QueuedConnection);
}

FavoritesArranger::~FavoritesArranger()
{
    delete menu;
}

void FavoritesArranger::attach(ViewItem* cell)
{
    // The index is looked up when the signal arrives, not when the cell is attached, because
    // entries may have moved and the cell may have left the grid by then.
    connect(cell, &ViewItem::menuRequested, this, [this, cell](const QPoint& globalPos) {
        const int index = view->indexOfCell(cell);
        if (index >= 0) {
            cell->setSelected(true);
            openMenuAt(index, globalPos);
        }
    });
    connect(cell, &ViewItem::dragStarted, this, [this, cell](const QPoint& globalPos) {
        const int index = view->indexOfCell(cell);
        // Without favourites the range is 0 to -1, so the test below rejects any index, a negative
        // one included. A single favourite is rejected too, as it has nowhere to go.
        const auto [first, last] = favoritePlaces();
        // Only a favourite of the Favorites tab can be moved; a drag that
        // starts anywhere else only keeps the cell from launching.
        if (index < first || index > last || first == last || !favoritesChangeable())
            return;
        dragging->start(view->widget(), cell, view->pageGeometry(), index, first, last, globalPos,
            view->catalogue()->selItemTextColor);
    });
    connect(cell, &ViewItem::dragMoved, dragging, &FavoritesDrag::move);
    connect(cell, &ViewItem::dragEnded, dragging, &FavoritesDrag::drop);
    // A cell going away in the middle of a drag (the grid was rebuilt)
    // ends the drag.
    connect(cell, &QObject::destroyed, dragging, &FavoritesDrag::cancel);
}

void FavoritesArranger::forgetCatalogue()
{
    dragging->cancel();
    if (menu)
        menu->close();
}

// Gives the first and last grid index holding a favourite: with two folders followed by three
// favourites, 2 and 4. The places between are not checked, and callers count on the favourites
// standing side by side. With none the result is 0 and -1, so that a loop from first to last does
// nothing.
std::pair<int, int> FavoritesArranger::favoritePlaces() const
{
    if (!view->showsFavoritesTab())
        return { 0, -1 };
    int first = -1;
    int last = -2;
    for (int i = 0; i < view->entryCount(); ++i) {
        if (!view->entryAt(i)->isFavorite)
            continue;
        if (first < 0)
            first = i;
        last = i;
    }
    return first < 0 ? std::make_pair(0, -1) : std::make_pair(first, last);
}

// Position 0 of this list is the grid's first favourite, so a list position is the grid index less
// first. moveFavorite() depends on that offset.
QList<FavoriteId> FavoritesArranger::shownFavorites() const
{
    QList<FavoriteId> shown;
    const auto [first, last] = favoritePlaces();
    for (int i = first; i <= last; ++i)
        shown << FavoriteId::of(*view->entryAt(i));
    return shown;
}

// Asks the catalogue rather than the grid, so it also answers while another tab is shown. Folders
// are not searched, unlike in placedByLayout().
bool FavoritesArranger::isUserFavorite(const FavoriteId& id) const
{
    const SimpleCategory* tab = favoritesTab(view->catalogue());
    if (!tab)
        return false;
    for (const auto& item : tab->contents->items) {
        if (item->isFavorite && FavoriteId::of(*item) == id)
            return true;
    }
    return false;
}

bool FavoritesArranger::placedByLayout(const FavoriteId& id) const
{
    const SimpleCategory* tab = favoritesTab(view->catalogue());
    return tab && holdsLayoutEntry(*tab->contents, id);
}

void FavoritesArranger::openMenuAt(int index, const QPoint& globalPos)
{
    const CategoryItem* entry = view->entryAt(index);
    ViewItem* cell = view->cellAt(index);
    if (!entry || entry->isFolder || !cell || !cell->applicationItem())
        return;
    dragging->cancel();
    if (menu)
        menu->close();

    // The menu keeps copies: the grid may be rebuilt while it is open.
    const FavoriteId id = FavoriteId::of(*entry);
    // The copy is also captured by the action handler below, which therefore does not depend on
    // the cell still existing when an action is chosen.
    const ApplicationItem program = *cell->applicationItem();
    const SimpleSettings* settings = view->catalogue();

    CellMenu::Facts facts;
    facts.name = program.name;
    facts.changeable = favoritesChangeable();
    facts.fixedBySite = settings && !settings->site.favorites;
    if (isUserFavorite(id))
        facts.favorite = CellMenu::Favorite::Yes;
    else if (placedByLayout(id))
        facts.favorite = CellMenu::Favorite::ByLayout;
    // On the Favorites tab the cell says which it is itself: the same program
    // may be both the layout's and a favourite.
    if (view->showsFavoritesTab())
        facts.favorite = entry->isFavorite ? CellMenu::Favorite::Yes : CellMenu::Favorite::ByLayout;
    // With favourites at 2 to 4, the one at 2 can only move later, the one at 4 only earlier, and
    // the one at 3 both ways. Away from the Favorites tab the range is empty and neither move is
    // offered.
    const auto [first, last] = favoritePlaces();
    if (entry->isFavorite && index >= first && index <= last) {
        facts.canMoveEarlier = index > first;
        facts.canMoveLater = index < last;
    }
    facts.actions = program.actions;

    CellMenu::Colors colors;
    // The page has no valid colour until one is composed, so the palette's window colour stands
    // in.
    colors.page = view->pageColor().isValid() ? view->pageColor() : view->palette().color(QPalette::Window);
    colors.text = settings->itemTextColor;
    colors.highlight = settings->selItemTextColor;
    colors.highlightedText = settings->tabTextColor.isValid() ? settings->tabTextColor : QColor(Qt::white);

    menu = new CellMenu(facts, colors, view);
    // The -1 asks change() to keep whatever is highlighted at the time.
    connect(menu, &CellMenu::addToFavorites, this, [this, id] { change(FavoritesEdit::add(id), -1); });
    // On the Favorites tab the removed entry's own position is passed on, so the highlight goes to
    // the entry that moves up into the gap, if one follows.
    connect(menu, &CellMenu::removeFromFavorites, this,
        [this, id, index] { change(FavoritesEdit::remove(id), view->showsFavoritesTab() ? index : -1); });
    connect(menu, &CellMenu::moveEarlier, this, [this, index] { moveFavorite(index, index - 1); });
    connect(menu, &CellMenu::moveLater, this, [this, index] { moveFavorite(index, index + 1); });
    connect(menu, &CellMenu::actionChosen, this, [this, program](int n) {
        if (n >= 0 && n < program.actions.size())
            launchRecord(makeActionItem(program, program.actions.at(n)));
    });
    connect(menu, &CellMenu::editFavorites, this, &FavoritesArranger::startEditor);
    menu->popup(globalPos);
    QAccessibleEvent opened(menu, QAccessible::PopupMenuStart);
    QAccessible::updateAccessibility(&opened);
}

void FavoritesArranger::openMenuOfHighlighted()
{
    const int index = view->highlightedIndex();
    ViewItem* cell = view->cellAt(index);
    if (!cell)
        return;
    // Below the picture, where the name is: the menu covers neither.
    openMenuAt(index, cell->mapToGlobal(QPoint(cell->width() / 2, cell->height() * 2 / 3)));
}

// True means the key is used up and the view should not act on it. During a drag that holds for
// all keys, so the highlight cannot wander under the dragged cell.
bool FavoritesArranger::handleKey(QKeyEvent* e)
{
    const int key = e->key();
    // Arrow keys of the keypad carry this extra flag, which would make the exact comparisons with
    // Shift and Ctrl fail.
    const Qt::KeyboardModifiers modifiers = e->modifiers() & ~Qt::KeypadModifier;
    if (dragging->isActive()) {
        if (key == Qt::Key_Escape)
            dragging->cancel();
        return true;
    }
    if (key == Qt::Key_Menu || (key == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        openMenuOfHighlighted();
        return true;
    }
    if (modifiers != Qt::ControlModifier)
        return false;
    int step = 0;
    // At least one column, so that Up and Down still make a step before the page has any.
    const int columns = qMax(1, view->pageGeometry().columns());
    switch (key) {
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Right:
        step = 1;
        break;
    case Qt::Key_Up:
        step = -columns;
        break;
    case Qt::Key_Down:
        step = columns;
        break;
    default:
        return false;
    }
    // Elsewhere Ctrl+arrows move the highlight as the arrows do.
    const int from = view->highlightedIndex();
    const auto [first, last] = favoritePlaces();
    if (from < first || from > last || !favoritesChangeable())
        return false;
    // With five columns and favourites at 2 to 8, Down from 6 aims at 11 and is held at 8. At the
    // end of the range the target equals the start and nothing moves, yet the key still counts as
    // used.
    moveFavorite(from, qBound(first, from + step, last));
    return true;
}

bool FavoritesArranger::moveFavorite(int from, int to)
{
    const auto [first, last] = favoritePlaces();
    if (from == to || from < first || from > last || to < first || to > last)
        return false;
    // With favourites at 2 to 4, moving grid cell 4 to 2 becomes a move from list position 2 to 0.
    // The highlight follows with the grid index, not the list position.
    const std::optional<FavoritesEdit> edit
        = FavoritesEdit::moveTo(shownFavorites(), from - first, to - first);
    return edit && change(*edit, to);
}

// Returns true once the new list is written. If writing fails, the catalogue, the grid and a
// running drag are left as they were.
bool FavoritesArranger::change(const FavoritesEdit& edit, int highlight)
{
    if (!favoritesChangeable())
        return false;
    const std::optional<QList<FavoriteId>> written
        = changeFavorites([&edit](QList<FavoriteId>* favorites) { edit.applyTo(favorites); });
    // This tests for a missing result, not an empty list: removing the last favourite succeeds
    // with an empty one.
    if (!written)
        return false;
    dragging->cancel();
    const bool shown = view->showsFavoritesTab();
    if (shown && highlight < 0)
        highlight = view->highlightedIndex();
    // The order matters: the catalogue gets the list that was written, listeners hear of it, and
    // then the grid is made again from the new entries.
    placeFavorites(view->catalogue(), *written);
    Q_EMIT favoritesPlaced();
    if (shown)
        view->showChangedEntries(highlight);
    return true;
}

// Takes ownership and frees the record on return, so receivers of launch() must be connected
// directly. A queued one would be handed a dangling pointer.
void FavoritesArranger::launchRecord(std::unique_ptr<ApplicationItem> record)
{
    // The same road as a cell's own launch; the record lives until the
    // launch has taken what it needs.
    if (record)
        Q_EMIT view->launch(record.get());
}

void FavoritesArranger::startEditor()
{
    const SimpleSettings* settings = view->catalogue();
    std::unique_ptr<ApplicationItem> editor
        = readDesktopEntry(desktopEntryPath(editorEntry), settings ? settings->lang : QString());
    // Without a readable desktop entry a record with just a command and a name is enough to launch
    // the program.
    if (!editor) {
        editor = std::make_unique<ApplicationItem>();
        editor->exec = editorProgram;
        editor->name = editorProgram;
    }
    launchRecord(std::move(editor));
}
