// SPDX-License-Identifier: GPL-2.0-or-later
#include "velkcustomizerwidget.h"

#include "applicationlistboxitem.h"
#include "catalogueops.h"
#include "categoryitem.h"
#include "childprocess.h"
#include "favorites.h"
#include "layoutloader.h"
#include "paths.h"
#include "picturefile.h"
#include "simplesettings.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QIcon>
#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Runs the favourites dialog: loads the catalogue, splits its available entries between two lists
// and writes the right list's order on OK. Rows carry plain pointers into the loaded catalogue, so
// both lists must be emptied before it is freed. The Add, Remove, Up and Down slots move the
// selected row through one helper, then refresh the buttons. The favourites file is not written
// before OK; Cancel and Escape just close the window.
const QString favoritesId = QStringLiteral("Favorites");

// Large enough to tell programs apart, small enough for many rows.
constexpr int listIconSize = 32;

FavoriteId rowId(const QListWidgetItem* row)
{
    return FavoriteId::of(*static_cast<const ApplicationListBoxItem*>(row)->item());
}

// The row standing for `id`, else the row at `index` or the last before it.
QListWidgetItem* rowFor(const QListWidget* list, const std::optional<FavoriteId>& id, int index)
{
    for (int i = 0; id && i < list->count(); ++i) {
        if (rowId(list->item(i)) == *id)
            return list->item(i);
    }
    return list->item(qMin(index, list->count() - 1));
}

ApplicationListBoxItem* selectedRow(const QListWidget* list)
{
    // Asks for the selection, not the current item, which Qt tracks separately and may keep with
    // nothing selected. The cast holds because the rows of both lists are made as
    // ApplicationListBoxItem.
    const QList<QListWidgetItem*> rows = list->selectedItems();
    return rows.isEmpty() ? nullptr : static_cast<ApplicationListBoxItem*>(rows.first());
}

void selectRow(QListWidget* list, QListWidgetItem* row)
{
    list->clearSelection();
    list->setCurrentItem(row, QItemSelectionModel::ClearAndSelect);
}

// Moves the selected row of `from` to row `to` of `into` (-1: the end), which
// may be `from` itself: the very item is taken out and inserted again, so it
// keeps its entry and text. A row that leaves its list hands the selection
// there to its successor, or to its predecessor when it was the last row.
// Returns the moved row, selected in `into`, or null when none was selected.
ApplicationListBoxItem* moveSelected(QListWidget* from, QListWidget* into, int to)
{
    ApplicationListBoxItem* row = selectedRow(from);
    if (!row)
        return nullptr;
    const int index = from->row(row);
    // takeItem gives up the list's ownership, so the row must be inserted again below or it would
    // leak.
    from->takeItem(index);
    if (into != from) {
        from->clearSelection();
        // After the removal the successor sits at `index`. Taking row 2 of three leaves item(2)
        // null, so item(1) is selected; taking a sole row asks for item(0) and item(-1), both
        // null, and selects nothing.
        if (QListWidgetItem* next = from->item(index) ? from->item(index) : from->item(index - 1))
            selectRow(from, next);
    }
    // `to` counts rows after the removal, which matters when both lists are the same.
    into->insertItem(to < 0 ? into->count() : to, row);
    selectRow(into, row);
    return row;
}

} // namespace

VelkCustomizerWidget::VelkCustomizerWidget(QWidget* parent, const char* name)
    : VelkCustomizerWidgetBase(parent, name)
{
    // Kept as in the form's design: OK keeps its flag too, neither is cleared.
    m_btnCancel->setDefault(true);

    connect(m_availableListBox, &QListWidget::itemSelectionChanged, this,
        &VelkCustomizerWidget::slotUpdateControls);
    connect(m_currentListBox, &QListWidget::itemSelectionChanged, this,
        &VelkCustomizerWidget::slotUpdateControls);
    connect(m_availableListBox, &QListWidget::itemDoubleClicked, this, &VelkCustomizerWidget::slotAddClicked);
    connect(
        m_currentListBox, &QListWidget::itemDoubleClicked, this, &VelkCustomizerWidget::slotRemoveClicked);
    connect(m_btnAdd, &QPushButton::clicked, this, &VelkCustomizerWidget::slotAddClicked);
    connect(m_btnRemove, &QPushButton::clicked, this, &VelkCustomizerWidget::slotRemoveClicked);
    connect(m_btnUp, &QPushButton::clicked, this, &VelkCustomizerWidget::slotUpClicked);
    connect(m_btnDown, &QPushButton::clicked, this, &VelkCustomizerWidget::slotDownClicked);
    connect(m_btnOk, &QPushButton::clicked, this, &VelkCustomizerWidget::slotOkClicked);
    connect(m_btnCancel, &QPushButton::clicked, this, &QWidget::close);

    // Each row shows the entry's icon beside its name, as the launcher's cell does.
    for (QListWidget* list : { m_availableListBox, m_currentListBox })
        list->setIconSize(QSize(listIconSize, listIconSize));

    // Both sizes: a task list on a dense screen takes the larger one.
    QIcon icon;
    for (const char* name : { "add_remove_favorites_norm.png", "add_remove_favorites_norm@2x.png" }) {
        const QImage picture = PictureFile::read(Paths::dataFile(QString::fromLatin1(name)));
        if (!picture.isNull())
            icon.addPixmap(QPixmap::fromImage(picture));
    }
    setWindowIcon(icon);
}

VelkCustomizerWidget::~VelkCustomizerWidget()
{
    // The rows point into the catalogue; drop them before it goes.
    m_availableListBox->clear();
    // The catalogue member is destroyed after this body, but the child lists only later, in
    // QWidget's destructor; without clearing, their rows would dangle in between.
    m_currentListBox->clear();
}

bool VelkCustomizerWidget::fillLists()
{
    settings = std::make_unique<SimpleSettings>();
    if (!loadSettings(settings.get()))
        return false;
    // The launcher shows no way here when the favourites are fixed; started
    // by hand, the editor says why it will not open.
    if (!settings->site.favorites) {
        QMessageBox::information(this, tr("Favorites"),
            tr("The favorites on this computer are chosen by its administrator and cannot be changed."));
        return false;
    }

    fileFavorites = readFavorites().value_or(QList<FavoriteId>());
    fillFavorites();
    watchFavorites();

    if (m_availableListBox->count() > 0)
        selectRow(m_availableListBox, m_availableListBox->item(0));
    if (m_currentListBox->count() > 0)
        selectRow(m_currentListBox, m_currentListBox->item(0));

    slotUpdateControls();
    return true;
}

QList<FavoriteId> VelkCustomizerWidget::shownFavorites() const
{
    QList<FavoriteId> favorites = fileFavorites;
    applyEdits(&favorites, edits);
    QList<FavoriteId> shown;
    for (const FavoriteId& id : std::as_const(favorites)) {
        const CategoryItem* entry = findItem(settings->categories, id.shortcut, id.extraArgs);
        if (entry && isAvailable(*entry))
            shown << id;
    }
    return shown;
}

void VelkCustomizerWidget::fillFavorites()
{
    m_availableListBox->clear();
    m_currentListBox->clear();
    for (const FavoriteId& id : shownFavorites())
        new ApplicationListBoxItem(
            findItem(settings->categories, id.shortcut, id.extraArgs), settings->lang, m_currentListBox);
    for (const auto& category : settings->categories) {
        if (category->id != favoritesId)
            addAvailable(m_availableListBox, *category->contents);
    }
    m_availableListBox->sortItems(Qt::AscendingOrder);
}

void VelkCustomizerWidget::watchFavorites()
{
    // The file is replaced, not written in place, at every save: the folder
    // tells of each new file, and the new file is watched again.
    watcher = new QFileSystemWatcher(this);
    const QString dir = favoritesDirPath();
    watcher->addPath(QFileInfo::exists(dir) ? dir : QFileInfo(dir).absolutePath());
    if (QFileInfo::exists(favoritesFilePath()))
        watcher->addPath(favoritesFilePath());
    connect(watcher, &QFileSystemWatcher::directoryChanged, this,
        &VelkCustomizerWidget::slotFavoritesFileChanged);
    connect(watcher, &QFileSystemWatcher::fileChanged, this, &VelkCustomizerWidget::slotFavoritesFileChanged);
}

void VelkCustomizerWidget::slotFavoritesFileChanged()
{
    const QString dir = favoritesDirPath();
    if (QFileInfo::exists(dir) && !watcher->directories().contains(dir))
        watcher->addPath(dir);
    if (QFileInfo::exists(favoritesFilePath()) && !watcher->files().contains(favoritesFilePath()))
        watcher->addPath(favoritesFilePath());

    const std::optional<QList<FavoriteId>> now = readFavorites();
    if (!now || *now == fileFavorites)
        return;
    fileFavorites = *now;

    // The lists are made again; what was selected stays selected.
    const auto remember = [](const QListWidget* list) {
        const QListWidgetItem* row = selectedRow(list);
        return std::make_pair(
            row ? std::optional<FavoriteId>(rowId(row)) : std::nullopt, row ? list->row(row) : 0);
    };
    const auto available = remember(m_availableListBox);
    const auto current = remember(m_currentListBox);
    fillFavorites();
    for (const auto& [list, was] :
        { std::make_pair(m_availableListBox, available), std::make_pair(m_currentListBox, current) }) {
        if (QListWidgetItem* row = rowFor(list, was.first, was.second))
            selectRow(list, row);
    }
    slotUpdateControls();
}

void VelkCustomizerWidget::record(const FavoritesEdit& edit)
{
    edits << edit;
}

void VelkCustomizerWidget::addAvailable(QListWidget* list, const CategoryContents& contents)
{
    for (const auto& entry : contents.items) {
        if (!inCurrentList(entry.get()) && isAvailable(*entry))
            new ApplicationListBoxItem(entry.get(), settings->lang, list);
    }
    for (const auto& folder : contents.folders)
        addAvailable(list, *folder->contents);
}

bool VelkCustomizerWidget::inCurrentList(const CategoryItem* item) const
{
    for (int i = 0; i < m_currentListBox->count(); ++i) {
        const CategoryItem* other = static_cast<ApplicationListBoxItem*>(m_currentListBox->item(i))->item();
        // Compares by value, since the same application under another tab is a different object.
        // "editor.desktop" with "--new" and without it are two distinct entries.
        if (other->shortcut == item->shortcut && other->extraArgs == item->extraArgs)
            return true;
    }
    return false;
}

void VelkCustomizerWidget::slotUpdateControls()
{
    const QListWidgetItem* current = selectedRow(m_currentListBox);
    // With three rows, index 0 allows only Down, 1 both and 2 only Up; a sole row allows neither.
    const int index = current ? m_currentListBox->row(current) : -1;
    m_btnAdd->setEnabled(selectedRow(m_availableListBox) != nullptr);
    m_btnRemove->setEnabled(current != nullptr);
    m_btnUp->setEnabled(current && index > 0);
    m_btnDown->setEnabled(current && index < m_currentListBox->count() - 1);
}

void VelkCustomizerWidget::slotAddClicked()
{
    if (const ApplicationListBoxItem* row = moveSelected(m_availableListBox, m_currentListBox, -1)) {
        record(FavoritesEdit::add(rowId(row)));
        slotUpdateControls();
    }
}

void VelkCustomizerWidget::slotRemoveClicked()
{
    ApplicationListBoxItem* row = moveSelected(m_currentListBox, m_availableListBox, -1);
    if (!row)
        return;
    record(FavoritesEdit::remove(rowId(row)));
    m_availableListBox->sortItems(Qt::AscendingOrder);
    selectRow(m_availableListBox, row);
    slotUpdateControls();
}

void VelkCustomizerWidget::slotUpClicked()
{
    const ApplicationListBoxItem* row = selectedRow(m_currentListBox);
    if (!row || m_currentListBox->row(row) == 0)
        return;
    recordMove(m_currentListBox->row(row), m_currentListBox->row(row) - 1);
    moveSelected(m_currentListBox, m_currentListBox, m_currentListBox->row(row) - 1);
    slotUpdateControls();
}

void VelkCustomizerWidget::slotDownClicked()
{
    const ApplicationListBoxItem* row = selectedRow(m_currentListBox);
    if (!row || m_currentListBox->row(row) + 1 == m_currentListBox->count())
        return;
    recordMove(m_currentListBox->row(row), m_currentListBox->row(row) + 1);
    moveSelected(m_currentListBox, m_currentListBox, m_currentListBox->row(row) + 1);
    slotUpdateControls();
}

void VelkCustomizerWidget::recordMove(int from, int to)
{
    QList<FavoriteId> rows;
    for (int i = 0; i < m_currentListBox->count(); ++i)
        rows << rowId(m_currentListBox->item(i));
    if (const std::optional<FavoritesEdit> edit = FavoritesEdit::moveTo(rows, from, to))
        record(*edit);
}

void VelkCustomizerWidget::slotOkClicked()
{
    // Replayed on the file as it is now, so a change the launcher made since
    // the list was last shown is kept; what the list does not show (entries
    // no longer available) leaves the file, as it always has.
    const auto saved = changeFavorites([this](QList<FavoriteId>* favorites) {
        applyEdits(favorites, edits);
        QList<FavoriteId> kept;
        for (const FavoriteId& id : std::as_const(*favorites)) {
            const CategoryItem* entry = findItem(settings->categories, id.shortcut, id.extraArgs);
            if (entry && isAvailable(*entry))
                kept << id;
        }
        *favorites = kept;
    });
    if (saved) {
        // The file is complete and closed here, so a launcher that reloads at
        // once reads the new favourites.
        // Through the shell and waited for, as system() would.
        WaitedProcess::shell("killall -s 10 VelkLauncher").wait();
    } else {
        QMessageBox::critical(this, tr("Error"), tr("Failed to save favorites."), QMessageBox::Ok);
    }
    close();
}

void VelkCustomizerWidget::keyPressEvent(QKeyEvent* event)
{
    // The window is a plain QWidget, not a QDialog, so closing on Escape has to be done here.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    VelkCustomizerWidgetBase::keyPressEvent(event);
}
