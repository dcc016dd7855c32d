#include "velkcustomizerwidget.h"

#include "applicationlistboxitem.h"
#include "catalogueops.h"
#include "categoryitem.h"
#include "layoutloader.h"
#include "paths.h"
#include "simplesettings.h"

#include <QIcon>
#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>

namespace {

const QString favoritesId = QStringLiteral("Favorites");

ApplicationListBoxItem* selectedRow(const QListWidget* list)
{
    const QList<QListWidgetItem*> rows = list->selectedItems();
    return rows.isEmpty() ? nullptr : static_cast<ApplicationListBoxItem*>(rows.first());
}

void selectRow(QListWidget* list, QListWidgetItem* row)
{
    list->clearSelection();
    list->setCurrentItem(row, QItemSelectionModel::ClearAndSelect);
}

// Removes the selected row and hands the selection to its successor, or to
// its predecessor when it was the last row. Returns the row's entry.
CategoryItem* takeSelected(QListWidget* list)
{
    ApplicationListBoxItem* row = selectedRow(list);
    if (!row)
        return nullptr;
    CategoryItem* entry = row->item();
    const int index = list->row(row);
    QListWidgetItem* successor = list->item(index + 1);
    QListWidgetItem* predecessor = successor ? nullptr : list->item(index - 1);
    delete row;
    list->clearSelection();
    if (QListWidgetItem* next = successor ? successor : predecessor)
        selectRow(list, next);
    return entry;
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

    setWindowIcon(
        QIcon(QString::fromLatin1(Paths::dataDir) + QStringLiteral("/add_remove_favorites_norm.png")));
}

VelkCustomizerWidget::~VelkCustomizerWidget()
{
    // The rows point into the catalogue; drop them before it goes.
    m_availableListBox->clear();
    m_currentListBox->clear();
}

bool VelkCustomizerWidget::fillLists()
{
    settings = std::make_unique<SimpleSettings>();
    if (!loadSettings(settings.get()))
        return false;

    for (const auto& category : settings->categories) {
        if (category->id != favoritesId)
            continue;
        for (const auto& entry : category->contents->items) {
            if (isAvailable(*entry) && entry->isFavorite)
                new ApplicationListBoxItem(entry.get(), m_currentListBox);
        }
        break;
    }

    for (const auto& category : settings->categories) {
        if (category->id != favoritesId)
            addAvailable(m_availableListBox, *category->contents);
    }
    m_availableListBox->sortItems(Qt::AscendingOrder);

    if (m_availableListBox->count() > 0)
        selectRow(m_availableListBox, m_availableListBox->item(0));
    if (m_currentListBox->count() > 0)
        selectRow(m_currentListBox, m_currentListBox->item(0));

    slotUpdateControls();
    return true;
}

void VelkCustomizerWidget::addAvailable(QListWidget* list, const CategoryContents& contents)
{
    for (const auto& entry : contents.items) {
        if (!inCurrentList(entry.get()) && isAvailable(*entry))
            new ApplicationListBoxItem(entry.get(), list);
    }
    for (const auto& folder : contents.folders)
        addAvailable(list, *folder->contents);
}

bool VelkCustomizerWidget::inCurrentList(const CategoryItem* item) const
{
    for (int i = 0; i < m_currentListBox->count(); ++i) {
        const CategoryItem* other = static_cast<ApplicationListBoxItem*>(m_currentListBox->item(i))->item();
        if (other->shortcut == item->shortcut && other->extraArgs == item->extraArgs)
            return true;
    }
    return false;
}

void VelkCustomizerWidget::slotUpdateControls()
{
    const QListWidgetItem* current = selectedRow(m_currentListBox);
    const int index = current ? m_currentListBox->row(current) : -1;
    m_btnAdd->setEnabled(selectedRow(m_availableListBox) != nullptr);
    m_btnRemove->setEnabled(current != nullptr);
    m_btnUp->setEnabled(current && index > 0);
    m_btnDown->setEnabled(current && index < m_currentListBox->count() - 1);
}

void VelkCustomizerWidget::slotAddClicked()
{
    CategoryItem* entry = takeSelected(m_availableListBox);
    if (!entry)
        return;
    auto* row = new ApplicationListBoxItem(entry, m_currentListBox);
    selectRow(m_currentListBox, row);
    slotUpdateControls();
}

void VelkCustomizerWidget::slotRemoveClicked()
{
    CategoryItem* entry = takeSelected(m_currentListBox);
    if (!entry)
        return;
    auto* row = new ApplicationListBoxItem(entry, m_availableListBox);
    m_availableListBox->sortItems(Qt::AscendingOrder);
    selectRow(m_availableListBox, row);
    slotUpdateControls();
}

void VelkCustomizerWidget::slotUpClicked()
{
    ApplicationListBoxItem* row = selectedRow(m_currentListBox);
    if (!row)
        return;
    const int index = m_currentListBox->row(row);
    if (index == 0)
        return;
    QListWidgetItem* anchor = m_currentListBox->item(index - 2); // null for the second row
    CategoryItem* entry = row->item();
    delete row;
    auto* moved = new ApplicationListBoxItem(entry, m_currentListBox, anchor);
    selectRow(m_currentListBox, moved);
    slotUpdateControls();
}

void VelkCustomizerWidget::slotDownClicked()
{
    ApplicationListBoxItem* row = selectedRow(m_currentListBox);
    if (!row)
        return;
    QListWidgetItem* successor = m_currentListBox->item(m_currentListBox->row(row) + 1);
    if (!successor)
        return;
    CategoryItem* entry = row->item();
    delete row;
    auto* moved = new ApplicationListBoxItem(entry, m_currentListBox, successor);
    selectRow(m_currentListBox, moved);
    slotUpdateControls();
}

void VelkCustomizerWidget::slotOkClicked()
{
    QList<CategoryItem*> entries;
    for (int i = 0; i < m_currentListBox->count(); ++i)
        entries.append(static_cast<ApplicationListBoxItem*>(m_currentListBox->item(i))->item());

    if (SimpleSettings::writeFavorites(entries)) {
        // The file is complete and closed here, so a launcher that reloads at
        // once reads the new favourites.
        QProcess killall;
        killall.start(QStringLiteral("/bin/sh"),
            { QStringLiteral("-c"), QStringLiteral("killall -s 10 VelkLauncher") });
        killall.waitForFinished(-1);
    } else {
        QMessageBox::critical(this, tr("Error"), tr("Failed to save favorites."), QMessageBox::Ok);
    }
    close();
}

void VelkCustomizerWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    VelkCustomizerWidgetBase::keyPressEvent(event);
}
