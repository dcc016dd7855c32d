// SPDX-License-Identifier: GPL-2.0-or-later
#include "contentsview.h"

#include "applicationitem.h"
#include "availabilitypoll.h"
#include "backgroundcache.h"
#include "catalogueops.h"
#include "categoryitem.h"
#include "contentssearch.h"
#include "densepicture.h"
#include "desktopentry.h"
#include "favoritesarranger.h"
#include "folderbar.h"
#include "gridpageaccessible.h"
#include "launchable.h"
#include "paths.h"
#include "simplesettings.h"
#include "uparrowviewitem.h"
#include "viewitem.h"
#include "viewitemaccessible.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QFile>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QScroller>
#include <QTimer>

#include <sys/stat.h>
#include <utility>

namespace {

// The toolkit's double-click interval plus one: a folder opens (or closes) only
// once a double click on its cell could no longer be under way.
int afterDoubleClick()
{
    return QApplication::doubleClickInterval() + 1;
}

} // namespace

ContentsView::ContentsView(
    SimpleSettings* settings, QWidget* parent, std::unique_ptr<BackgroundCache> backgrounds)
    : QScrollArea(parent)
    , backgrounds(backgrounds ? std::move(backgrounds) : std::make_unique<BackgroundCache>())
    , settings(settings)
{
    ViewItemAccessible::install();
    GridPageAccessible::install();
    loadBarImages();
    setFocusPolicy(Qt::StrongFocus);
    // The grid takes part in input methods, so that the first key of a search
    // may be a dead key or the start of a compose sequence: what the method
    // commits opens the search as a typed character would.
    setAttribute(Qt::WA_InputMethodEnabled);
    setFrameShape(QFrame::NoFrame);
    // The page picture is as wide as the view while the grid is narrower, so a
    // horizontal bar would only ever scroll picture margin; it is offered only
    // when the grid itself does not fit (see resizeContents).
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    container = new QWidget;
    // The container paints the page itself (see eventFilter): the page is
    // mostly plain colour below a picture of the view's size, and the cells
    // show it through their transparent parts.
    container->setAttribute(Qt::WA_OpaquePaintEvent);
    container->installEventFilter(this);
    setWidget(container);
    container->setAutoFillBackground(false);
    container->show();

    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ContentsView::makeVisibleCells);
    // On a touch screen a swipe scrolls the grid and goes on by itself for a
    // while, as the finger left it; a tap still reaches the cell.
    QScroller::grabGesture(viewport(), QScroller::TouchGesture);
    QScrollerProperties touch = QScroller::scroller(viewport())->scrollerProperties();
    touch.setScrollMetric(
        QScrollerProperties::HorizontalOvershootPolicy, QScrollerProperties::OvershootAlwaysOff);
    touch.setScrollMetric(
        QScrollerProperties::VerticalOvershootPolicy, QScrollerProperties::OvershootAlwaysOff);
    QScroller::scroller(viewport())->setScrollerProperties(touch);

    upArrow = new UpArrowViewItem(container);
    upArrow->hide();
    emptyLayoutNote = new QLabel(viewport());
    emptyLayoutNote->setWordWrap(true);
    emptyLayoutNote->setAlignment(Qt::AlignCenter);
    emptyLayoutNote->setTextFormat(Qt::PlainText);
    emptyLayoutNote->hide();
    connect(upArrow, &UpArrowViewItem::closeFolder, this, &ContentsView::slotCloseFolder);

    returnTimer = new QTimer(this);
    returnTimer->setTimerType(Qt::PreciseTimer);
    connect(returnTimer, &QTimer::timeout, this, &ContentsView::slotReturnToTab);
    availabilityPoll = new AvailabilityPoll(availability, this);
    connect(availabilityPoll, &AvailabilityPoll::due, this, &ContentsView::slotUpdateView);

    search = new ContentsSearch(this);
    search->reload(settings);

    favoritesArranger = new FavoritesArranger(this);
    connect(favoritesArranger, &FavoritesArranger::favoritesPlaced, this, [this] {
        // The search knows the favourites' old copies.
        search->reload(this->settings);
        Q_EMIT favoritesChanged();
    });
}

ContentsView::~ContentsView()
{
    // The scroller registered a gesture recognizer for the viewport; only
    // letting go of the gesture frees it.
    QScroller::ungrabGesture(viewport());
    clearCells();
    if (pageId)
        QAccessible::deleteAccessibleInterface(pageId);
}

void ContentsView::loadBarImages()
{
    // The bar and the back button are drawn from the best pictures for the
    // screen's density.
    const qreal ratio = devicePixelRatioF();
    folderBarImage = settings ? loadDensePicture(settings->folderBarBackground, ratio) : QImage();
    upHighImage = settings ? loadDensePicture(settings->upFolderHigh, ratio) : QImage();
    upNormImage = settings ? loadDensePicture(settings->upFolderNorm, ratio) : QImage();
}

namespace {

// Which entry a cell shows, the same in every catalogue loaded.
QString cellIdentity(const CategoryItem& entry)
{
    return entry.isFolder ? QStringLiteral("folder\n") + entry.folderId
                          : QStringLiteral("entry\n") + entry.shortcut + QLatin1Char('\n') + entry.extraArgs;
}

bool sameRecord(const ApplicationItem& a, const ApplicationItem& b)
{
    return a.icon == b.icon && a.selectedIcon == b.selectedIcon && a.exec == b.exec
        && a.startupWMClass == b.startupWMClass && a.name == b.name && a.desc == b.desc
        && a.isFolder == b.isFolder && a.folderId == b.folderId && a.startupNotify == b.startupNotify
        && a.actions == b.actions && a.terminal == b.terminal
        && a.iconFromDesktopEntry == b.iconFromDesktopEntry && a.comment == b.comment;
}

// A file replaced (as packages are: written beside and renamed), rewritten
// or touched has another stamp.
QByteArray fileStamp(const QString& path)
{
    struct stat st { };
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QByteArrayLiteral("-;");
    return QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino)) + ':'
        + QByteArray::number(qint64(st.st_size)) + ':' + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.'
        + QByteArray::number(qint64(st.st_mtim.tv_nsec)) + ':' + QByteArray::number(qint64(st.st_ctim.tv_sec))
        + '.' + QByteArray::number(qint64(st.st_ctim.tv_nsec)) + ';';
}

} // namespace

QByteArray ContentsView::cellStamp(const CategoryItem& entry, const ApplicationItem& record) const
{
    QByteArray stamp = settings->itemTextColor.name(QColor::HexArgb).toLatin1() + ';'
        + settings->selItemTextColor.name(QColor::HexArgb).toLatin1() + ';'
        + settings->iconBackground.toUtf8() + ';' + fileStamp(settings->iconBackground);
    // An icon named rather than given by path comes from the theme: the
    // package that brings a new one replaces its desktop entry too.
    if (!entry.isFolder && !entry.shortcut.isEmpty())
        stamp += fileStamp(desktopEntryPath(entry.shortcut));
    for (const QString* icon : { &record.icon, &record.selectedIcon }) {
        if (icon->contains(QLatin1Char('/')))
            stamp += fileStamp(findIconFile(*icon));
    }
    return stamp;
}

std::optional<NewPrograms> ContentsView::newProgramsCopy()
{
    if (!markingNew)
        return std::nullopt;
    copiedMarksVersion = marksVersion;
    marksOut = true;
    return newPrograms;
}

void ContentsView::forgetProgramsCopy()
{
    marksOut = false;
}

std::shared_ptr<const SearchIndex> ContentsView::searchIndex() const
{
    return search->currentIndex();
}

void ContentsView::reload(SimpleSettings* newSettings, const QString& tabLabel, const QStringList* installed,
    std::optional<NewPrograms> marks, std::shared_ptr<const SearchIndex> searchIndex)
{
    // Entries are matched by identity, not by place: the page may have
    // changed around the one highlighted.
    const Place was = std::exchange(keptPlace, Place());
    const QStringList wasInFolders = tabLabel == tabName ? was.folderIds : QStringList();
    favoritesArranger->forgetCatalogue();
    // The cells shown are offered to the new catalogue's entries; what is
    // not taken goes at the end.
    reloading = true;
    clearCells();
    shownFound = installed != nullptr;
    marksOut = false;
    const struct Done {
        ContentsView* view;
        ~Done()
        {
            view->reloading = false;
            view->shownFound = false;
            view->spareCells.clear();
        }
    } done { this };
    settings = newSettings;
    installedKnown = false;
    search->reload(settings, std::move(searchIndex));
    if (marks && markingNew && installed && copiedMarksVersion == marksVersion) {
        newPrograms = std::move(*marks);
        ++marksVersion;
    } else {
        noticeInstalled(installed);
        // The copy wrote the file from what it knew: what the view knows goes over it.
        if (marks && markingNew)
            newPrograms.write();
    }
    // Pictures may have changed along with the settings.
    backgrounds->dropChanged();
    loadBarImages();

    bool found = false;
    if (settings) {
        for (const auto& category : settings->categories)
            found = found || category->name == tabLabel;
    }
    // The old catalogue is gone: nothing may keep pointing into it.
    if (!found)
        showNothing();
    slotTabChanged(tabLabel);
    if (!found || !currentContents)
        return;
    // Opens as deep as the folders still exist; the page is painted once,
    // after this returns.
    if (!wasInFolders.isEmpty())
        openFolderPath(wasInFolders);
    if (!was.highlighted || openFolderIds != wasInFolders)
        return;
    for (int index = 0; index < entryCount(); ++index) {
        const CategoryItem* entry = entryAt(index);
        const bool same = was.folder.isEmpty()
            ? !entry->isFolder && entry->shortcut == was.shortcut && entry->extraArgs == was.extraArgs
            : entry->isFolder && entry->folderId == was.folder;
        if (same) {
            verticalScrollBar()->setValue(was.scrolled);
            highlight(index);
            makeVisibleCells();
            return;
        }
    }
}

void ContentsView::keepPlace()
{
    keptPlace = Place();
    keptPlace.folderIds = openFolderIds;
    keptPlace.scrolled = verticalScrollBar()->value();
    if (const CategoryItem* entry = currentIndex >= 0 ? entryAt(currentIndex) : nullptr) {
        keptPlace.highlighted = true;
        keptPlace.shortcut = entry->shortcut;
        keptPlace.extraArgs = entry->extraArgs;
        keptPlace.folder = entry->isFolder ? entry->folderId : QString();
    }
}

void ContentsView::markNewPrograms()
{
    markingNew = true;
    newPrograms.load();
    ++marksVersion;
    installedKnown = false;
    noticeInstalled();
    // Cells made before knew nothing of it.
    for (const auto& [n, cell] : cells) {
        const CategoryItem& entry = *entries[size_t(n)];
        cell->setMarkedNew(
            !entry.isFolder && newPrograms.isNew(entry.shortcut, QDateTime::currentSecsSinceEpoch()));
    }
}

QStringList ContentsView::findAvailable(SimpleSettings& settings)
{
    EntryAvailability availability;
    availability.begin();
    QStringList installed;
    // Whether anything in `contents` is available, as isAvailable() tells of
    // a folder, found on the way down.
    const auto look = [&availability, &installed](CategoryContents& contents, const auto& self) -> bool {
        bool any = false;
        for (const auto& folder : contents.folders) {
            folder->shown = self(*folder->contents, self);
            any = any || folder->shown;
        }
        for (const auto& item : contents.items) {
            item->shown = availability.isAvailable(*item);
            any = any || item->shown;
            if (item->shown && !item->isFolder && !item->shortcut.isEmpty())
                installed << item->shortcut;
        }
        return any;
    };
    for (const auto& category : settings.categories)
        look(*category->contents, look);
    return installed;
}

QStringList ContentsView::installedPrograms(const SimpleSettings& settings, EntryAvailability& availability)
{
    QStringList installed;
    const auto look
        = [&availability, &installed](const CategoryContents& contents, const auto& self) -> void {
        for (const auto& folder : contents.folders)
            self(*folder->contents, self);
        for (const auto& item : contents.items) {
            if (!item->isFolder && !item->shortcut.isEmpty() && availability.isAvailable(*item))
                installed << item->shortcut;
        }
    };
    for (const auto& category : settings.categories)
        look(*category->contents, look);
    return installed;
}

void ContentsView::noticeInstalled(const QStringList* installed)
{
    if (!markingNew || !settings)
        return;
    if (installed) {
        ++marksVersion;
        newPrograms.update(*installed, QDateTime::currentSecsSinceEpoch());
        return;
    }
    // A reload under way brings the answers of its catalogue along, and
    // takes its copy of the marks only if these stayed as they were.
    if (marksOut && copiedMarksVersion == marksVersion)
        return;
    // Asked every few seconds: while no folder the entries lie in has
    // changed, the whole catalogue gives the answer it gave last time.
    availability.refresh();
    const quint64 version = availability.version();
    if (installedKnown && installedVersion == version)
        return;
    const QStringList found = installedPrograms(*settings, availability);
    installedKnown = true;
    installedVersion = version;
    ++marksVersion;
    newPrograms.update(found, QDateTime::currentSecsSinceEpoch());
}

void ContentsView::showNothing()
{
    clearCells();
    entries.clear();
    currentContents = nullptr;
    inFolder = false;
    folderPath.clear();
    openFolderIds.clear();
    tabName.clear();
    folderName.clear();
    ++levelSerial;
    pendingFolder.clear();
    upArrow->hide();
    page = PageComposition();
    pagePixmap = QPixmap();
    container->resize(viewport()->size());
    container->update();
}

void ContentsView::showEmptyLayoutNote()
{
    showNothing();
    showNote(tr("None of the programs of this layout is installed on this computer.") + QStringLiteral("\n\n")
        + tr("An administrator makes a layout of the programs that are installed with the command "
             "\"velk-layout generate --out %1/simpleui.rc\".")
              .arg(Paths::text(Paths::dataDir)));
    announceFocus();
}

void ContentsView::showNote(const QString& text)
{
    emptyLayoutNote->setText(text);
    QFont font(QStringLiteral("Sans"), 14);
    font.setWeight(QFont::Bold);
    emptyLayoutNote->setFont(font);
    QPalette pal = emptyLayoutNote->palette();
    if (settings && settings->itemTextColor.isValid())
        pal.setColor(QPalette::WindowText, settings->itemTextColor);
    emptyLayoutNote->setPalette(pal);
    placeEmptyLayoutNote();
    emptyLayoutNote->show();
    emptyLayoutNote->raise();
}

void ContentsView::placeEmptyLayoutNote()
{
    const int margin = 40;
    emptyLayoutNote->setGeometry(viewport()->rect().adjusted(margin, margin, -margin, -margin));
}

void ContentsView::slotTabChanged(const QString& _text)
{
    returnTimer->stop();
    search->levelChanged();
    emptyLayoutNote->hide();
    // No tab at all: the tab bar shows only tabs of which something is installed.
    if (_text.isNull()) {
        showEmptyLayoutNote();
        return;
    }
    if (!settings)
        return;
    for (const auto& category : settings->categories) {
        if (category->name != _text)
            continue;
        inFolder = false;
        currentContents = category->contents.get();
        folderPath.clear();
        folderName.clear();
        openFolderIds.clear();
        tabName = _text;
        upArrow->hide();
        showContents(category->background);
    }
}

void ContentsView::clearCells()
{
    current = nullptr;
    currentIndex = -1;
    if (reloading) {
        // The entries may be gone already: the cells know what they show.
        for (auto& [n, cell] : cells) {
            if (!cell->reuseIdentity().isEmpty())
                spareCells.emplace(cell->reuseIdentity(), std::move(cell));
        }
    }
    cells.clear();
}

void ContentsView::showContents(const QString& backgroundPath)
{
    clearCells();
    ++levelSerial;
    setFocus();
    if (currentContents) {
        findEntries();
        composePage(backgroundPath, int(entries.size()));
        resizeContents();
        populate();
    } else {
        entries.clear();
        composePage(backgroundPath, 0);
        resizeContents();
    }
    noteIfEmpty();
}

void ContentsView::noteIfEmpty()
{
    // Without a level (no tab at all) the layout's own note stays.
    if (!currentContents || search->isActive())
        return;
    if (!entries.empty()) {
        emptyLayoutNote->hide();
        return;
    }
    showNote(
        inFolder ? tr("There are no programs in this folder.") : tr("There are no programs on this tab."));
    announceFocus();
}

void ContentsView::announceFocus()
{
    if (current) {
        ViewItemAccessible::announceFocus(current);
    } else if (QAccessible::isActive() && hasFocus()) {
        QAccessibleEvent event(pageAccessible(), QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

QList<ViewItem*> ContentsView::shownCells() const
{
    QList<ViewItem*> shown;
    for (const auto& [n, cell] : cells)
        shown.append(cell.get());
    return shown;
}

QAccessibleInterface* ContentsView::pageAccessible()
{
    if (pageId && pageSerial == levelSerial) {
        if (QAccessibleInterface* page = QAccessible::accessibleInterface(pageId))
            return page;
    }
    // The page of the level left may be what the question that brought us
    // here is about: it goes only once that has been answered.
    if (const QAccessible::Id left = pageId)
        QTimer::singleShot(0, this, [left] { QAccessible::deleteAccessibleInterface(left); });
    auto* page = new GridPageAccessible(this);
    pageId = QAccessible::registerAccessibleInterface(page);
    pageSerial = levelSerial;
    return page;
}

bool ContentsView::isCurrentPage(const QAccessibleInterface* page) const
{
    return page && pageId && pageSerial == levelSerial && QAccessible::accessibleInterface(pageId) == page;
}

QString ContentsView::levelName() const
{
    if (search->isActive())
        return {};
    return inFolder ? folderName : tabName;
}

QString ContentsView::emptyNoteText() const
{
    return emptyLayoutNote->isHidden() ? QString() : emptyLayoutNote->text();
}

ContentsView* ContentsView::holding(const ViewItem* cell)
{
    for (QWidget* up = cell ? cell->parentWidget() : nullptr; up; up = up->parentWidget()) {
        if (auto* view = qobject_cast<ContentsView*>(up))
            return view->indexOfCell(cell) >= 0 ? view : nullptr;
    }
    return nullptr;
}

void ContentsView::resizeContents()
{
    const int gridWidth = page.columns() * ViewItem::cellSize + 6;
    const bool vertical = container->height() > height();
    const int visibleWidth = width() - (vertical ? verticalScrollBar()->sizeHint().width() : 0);
    if (gridWidth > visibleWidth) {
        container->resize(qMax(container->width(), gridWidth), container->height());
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    } else {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
}

void ContentsView::findEntries()
{
    // One pass over the level: what is available gets a place in the grid,
    // and every entry remembers whether it was shown, for the periodic check.
    entries.clear();
    if (shownFound) {
        // A reload's thread has just told every entry of the catalogue.
        for (const auto* list : { &currentContents->folders, &currentContents->items }) {
            for (const auto& item : *list) {
                if (item->shown)
                    entries.push_back(item.get());
            }
        }
        availabilityPoll->forget();
        return;
    }
    availability.refresh();
    const quint64 version = availability.version();
    // An entry told at this version, when no folder had changed since, has
    // the same answer now: a tab visited again is not looked up entry by
    // entry.
    const auto look = [this, stamp = version + 1](const std::vector<std::unique_ptr<CategoryItem>>& list) {
        for (const auto& item : list) {
            if (item->shownStamp != stamp) {
                item->shown = availability.isAvailable(*item);
                item->shownStamp = stamp;
            }
            if (item->shown)
                entries.push_back(item.get());
        }
    };
    look(currentContents->folders);
    look(currentContents->items);
    availabilityPoll->shown(*currentContents, version);
}

void ContentsView::populate()
{
    // Highlighting the first cell scrolls to it, and the cells around it are
    // made from there.
    if (ViewItem* first = makeCell(0))
        first->setSelected(true);
    else
        makeVisibleCells();
}

ViewItem* ContentsView::makeCell(int index)
{
    while (index >= 0 && index < int(entries.size())) {
        const auto made = cells.find(index);
        if (made != cells.end())
            return made->second.get();
        std::unique_ptr<ApplicationItem> record
            = makeApplicationItem(*entries[size_t(index)], settings->lang);
        if (!record) {
            // A desktop entry that is there but cannot be read leaves no gap:
            // the next entry takes its place.
            dropEntry(index);
            continue;
        }
        const CategoryItem& entry = *entries[size_t(index)];
        const bool markedNew = markingNew && !entry.isFolder
            && newPrograms.isNew(entry.shortcut, QDateTime::currentSecsSinceEpoch());
        QByteArray stamp = cellStamp(entry, *record);
        QString identity = cellIdentity(entry);
        std::unique_ptr<ViewItem> cell;
        if (!spareCells.empty()) {
            const auto [from, to] = spareCells.equal_range(identity);
            for (auto it = from; it != to; ++it) {
                if (it->second->reuseStamp() == stamp
                    && sameRecord(*it->second->applicationItem(), *record)) {
                    cell = std::move(it->second);
                    spareCells.erase(it);
                    break;
                }
            }
        }
        if (cell) {
            // Highlighted only where the new catalogue's place says so.
            if (cell->isSelected())
                cell->setSelected(false);
            cell->setMarkedNew(markedNew);
            cell->move(page.cellPosition(index));
            return cells.emplace(index, std::move(cell)).first->second.get();
        }
        const QString name = record->name;
        // A layout without a description of its own leaves it to the
        // desktop entry's comment.
        const QString desc = entries[size_t(index)]->desc.isEmpty() && !record->comment.isEmpty()
            ? record->comment
            : record->desc;
        const QString icon = record->icon;
        const QString selectedIcon = record->selectedIcon;
        cell = std::make_unique<ViewItem>(container, std::move(record), name, desc, icon, selectedIcon,
            settings->itemTextColor, settings->selItemTextColor, settings->iconBackground);
        cell->setReuseStamp(std::move(identity), std::move(stamp));
        if (markedNew)
            cell->setMarkedNew(true);
        connect(cell.get(), &ViewItem::activated, this, &ContentsView::slotItemActivated);
        connect(cell.get(), &ViewItem::launch, this, &ContentsView::slotLaunch);
        favoritesArranger->attach(cell.get());
        cell->move(page.cellPosition(index));
        cell->show();
        return cells.emplace(index, std::move(cell)).first->second.get();
    }
    return nullptr;
}

void ContentsView::dropEntry(int index)
{
    entries.erase(entries.begin() + index);
    std::map<int, std::unique_ptr<ViewItem>> moved;
    for (auto& [n, cell] : cells) {
        const int to = n > index ? n - 1 : n;
        if (to != n)
            cell->move(page.cellPosition(to));
        moved.emplace(to, std::move(cell));
    }
    cells.swap(moved);
    if (currentIndex > index)
        --currentIndex;
}

void ContentsView::makeVisibleCells()
{
    if (entries.empty())
        return;
    const int columns = page.columns();
    const int top = topMargin();
    const int y = verticalScrollBar()->value();
    const int firstRow = qMax(0, (y - top) / rowPitch);
    // The rows whose top lies in the viewport, and one more below them.
    const int lastRow = qMax(0, (y + viewport()->height() - top) / rowPitch) + 1;
    const int first = firstRow * columns;
    const int last = qMin(int(entries.size()) - 1, (lastRow + 1) * columns - 1);
    // A cell out of sight goes, unless it is highlighted or still holds its
    // launch lock: made again, it would launch at once.
    for (auto it = cells.begin(); it != cells.end();) {
        const ViewItem* cell = it->second.get();
        if ((it->first < first || it->first > last) && cell != current && !cell->isLaunchLocked())
            it = cells.erase(it);
        else
            ++it;
    }
    for (int n = first; n <= last && n < int(entries.size()); ++n)
        makeCell(n);
}

int ContentsView::topMargin() const
{
    return page.topMargin();
}

int ContentsView::indexOf(const ViewItem* cell) const
{
    for (const auto& [n, made] : cells) {
        if (made.get() == cell)
            return n;
    }
    return -1;
}

void ContentsView::slotItemActivated()
{
    auto* cell = qobject_cast<ViewItem*>(sender());
    if (!cell)
        return;
    if (current && current != cell)
        current->setSelected(false);
    current = cell;
    currentIndex = indexOf(cell);
    ensureCurrentVisible();
    // The cell highlighted before may be out of sight now.
    makeVisibleCells();
    ViewItemAccessible::announceFocus(cell);
}

void ContentsView::ensureCurrentVisible()
{
    if (!current)
        return;
    QScrollBar* bar = verticalScrollBar();
    const int y = current->y();
    const int cy = bar->value();
    const int vh = viewport()->height();
    const int ch = container->height();
    int newY;
    if (y < cy) {
        newY = qMax(0, y - 5);
    } else {
        const int bottom = y + rowPitch;
        if (bottom <= cy + vh)
            return;
        newY = qMin(bottom, ch) - vh;
    }
    // Holding the pointer while the cells slide under it keeps the scroll from
    // being taken as pointer movement over another cell.
    const bool grab = isVisible() && !QWidget::mouseGrabber();
    if (grab)
        grabMouse();
    bar->setValue(newY);
    if (grab)
        releaseMouse();
}

void ContentsView::highlight(int index)
{
    ViewItem* target = makeCell(index);
    if (target && target != current)
        target->setSelected(true);
}

void ContentsView::keyPressEvent(QKeyEvent* e)
{
    if (favoritesArranger->handleKey(e) || search->takeKey(e))
        return;
    const int count = int(entries.size());
    const int i = currentIndex;
    const int columns = page.columns();
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (current && current->tryLaunch())
            slotLaunch(current->applicationItem());
        break;
    case Qt::Key_Escape:
    case Qt::Key_Backspace:
        // Out of a folder the way the back button leads.
        if (inFolder)
            slotCloseFolder();
        break;
    case Qt::Key_Home:
        if (count > 0)
            highlight(0);
        break;
    case Qt::Key_End:
        // The last entry may turn out to be unreadable only now.
        while (!entries.empty() && !makeCell(int(entries.size()) - 1)) { }
        if (!entries.empty())
            highlight(int(entries.size()) - 1);
        break;
    case Qt::Key_Left:
        if (current)
            highlight(i - 1);
        break;
    case Qt::Key_Right:
        if (current)
            highlight(i + 1);
        break;
    case Qt::Key_Up:
        if (current && i >= columns)
            highlight(i - columns);
        break;
    case Qt::Key_Down:
        if (!current)
            break;
        if (i + columns < count)
            highlight(i + columns);
        else if (i % columns > (count - 1) % columns)
            highlight(count - 1);
        break;
    default:
        break;
    }
}

void ContentsView::contextMenuEvent(QContextMenuEvent* e)
{
    // The Menu key (the toolkit's keyboard context menu) opens the menu of
    // the highlighted cell; the pointer's reaches the cells themselves.
    if (e->reason() == QContextMenuEvent::Keyboard)
        favoritesArranger->openMenuOfHighlighted();
}

CategoryItem* ContentsView::entryAt(int index) const
{
    return index >= 0 && index < int(entries.size()) ? entries[size_t(index)] : nullptr;
}

ViewItem* ContentsView::cellAt(int index)
{
    return index >= 0 ? makeCell(index) : nullptr;
}

bool ContentsView::showsFavoritesTab() const
{
    if (inFolder || !settings || !currentContents)
        return false;
    for (const auto& category : settings->categories) {
        if (category->contents.get() == currentContents)
            return category->id == QLatin1String("Favorites");
    }
    return false;
}

void ContentsView::showChangedEntries(int highlightIndex)
{
    if (!currentContents || inFolder)
        return;
    QString background;
    for (const auto& category : settings->categories) {
        if (category->contents.get() == currentContents)
            background = category->background;
    }
    // All in one go, so the page is painted once, with the new cells.
    const int scrolled = verticalScrollBar()->value();
    clearCells();
    findEntries();
    composePage(background, int(entries.size()));
    resizeContents();
    verticalScrollBar()->setValue(scrolled);
    if (!entries.empty())
        highlight(qBound(0, highlightIndex, int(entries.size()) - 1));
    makeVisibleCells();
    noteIfEmpty();
}

QVariant ContentsView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImEnabled)
        return search->acceptsText();
    return QScrollArea::inputMethodQuery(query);
}

void ContentsView::inputMethodEvent(QInputMethodEvent* e)
{
    // A sequence still being composed shows nowhere: the grid has no text.
    if (!e->commitString().isEmpty() && search->takeText(e->commitString()))
        e->accept();
    else
        e->ignore();
}

bool ContentsView::event(QEvent* e)
{
    // Tab and F1 are taken before the toolkit uses Tab for focus changes.
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            switch (key->key()) {
            case Qt::Key_Backtab:
                tabKey(true);
                return true;
            case Qt::Key_Tab:
                tabKey(key->modifiers() & Qt::ShiftModifier);
                return true;
            case Qt::Key_F1:
                Q_EMIT launchHelp();
                return true;
            default:
                break;
            }
        }
    }
    return QScrollArea::event(e);
}

void ContentsView::tabKey(bool backward)
{
    if (inFolder)
        slotTabChanged(tabName);
    else
        Q_EMIT nextTab(backward);
}

void ContentsView::slotLaunch(ApplicationItem* item)
{
    if (!item || search->launching(item))
        return;
    if (!item->isFolder) {
        for (const auto& [n, cell] : cells) {
            if (markingNew && cell->applicationItem() == item) {
                cell->setMarkedNew(false);
                newPrograms.started(entries[size_t(n)]->shortcut);
                ++marksVersion;
            }
        }
        Q_EMIT launch(item);
        return;
    }
    pendingFolder = item->folderId;
    QTimer::singleShot(afterDoubleClick(), this, &ContentsView::slotOpenFolder);
}

void ContentsView::slotOpenFolder()
{
    if (!currentContents)
        return;
    for (const auto& folder : currentContents->folders) {
        if (folder->folderId != pendingFolder)
            continue;
        pendingFolder.clear();
        inFolder = true;
        if (!folderPath.isEmpty())
            folderPath += QLatin1Char('/');
        folderPath += folder->name;
        folderName = folder->name;
        openFolderIds.append(folder->folderId);
        currentContents = folder->contents.get();
        showContents(QString());
        return;
    }
}

bool ContentsView::openFolderPath(const QStringList& folderIds)
{
    if (tabName.isEmpty())
        return false;
    if (inFolder)
        slotTabChanged(tabName);
    for (const QString& id : folderIds) {
        const CategoryContents* before = currentContents;
        pendingFolder = id;
        slotOpenFolder();
        if (currentContents == before) {
            pendingFolder.clear();
            return false;
        }
    }
    return true;
}

void ContentsView::slotCloseFolder()
{
    returnTimer->start(afterDoubleClick());
}

void ContentsView::slotReturnToTab()
{
    slotTabChanged(tabName);
}

void ContentsView::slotUpdateView()
{
    Q_EMIT availabilityChecked();
    noticeInstalled();
    if (!isVisible())
        return;
    if (!currentContents || !availabilityPoll->needsRebuild(*currentContents))
        return;
    clearCells();
    setFocus();
    findEntries();
    populate();
    noteIfEmpty();
}

void ContentsView::focusInEvent(QFocusEvent* e)
{
    QScrollArea::focusInEvent(e);
    search->prepare();
    // The toolkit announces the view itself once this returns; what the user
    // is on is the highlighted cell, so that follows.
    QTimer::singleShot(0, this, [this] { announceFocus(); });
}

void ContentsView::resizeEvent(QResizeEvent* e)
{
    QScrollArea::resizeEvent(e);
    if (emptyLayoutNote->isVisible())
        placeEmptyLayoutNote();
    // Columns and margins follow the width, so any size change rebuilds the
    // tab. The scroll area also reports its viewport's resizes here (a scroll
    // bar appearing while the page is built); those are not size changes of
    // the view and must not rebuild it.
    if (!tabName.isEmpty() && size() != composedSize)
        slotTabChanged(tabName);
    else
        makeVisibleCells();
}

void ContentsView::composePage(const QString& backgroundPath, int entryCount)
{
    if (inFolder)
        composeFolderPage(entryCount);
    else
        composeTabPage(backgroundPath, entryCount);
    container->update();
    if (!page.isNull())
        Q_EMIT pageComposed(pageColor());
}

QColor ContentsView::pageColor() const
{
    return page.isNull() ? QColor() : page.bottomLeft();
}

void ContentsView::composeTabPage(const QString& backgroundPath, int entryCount)
{
    const QSize viewSize(qMax(width(), 1), qMax(height(), 1));
    composedSize = size();
    // A missing picture still gives a page of the view's size, in the colour
    // an empty widget would show.
    const BackgroundCache::Fitted& bg = backgrounds->fitted(
        backgroundPath, viewSize, devicePixelRatioF(), palette().color(QPalette::Window));
    page = PageComposition(bg.fit, size(), entryCount);
    pagePixmap = bg.pixmap;
    container->resize(page.width(), page.height());
    Q_EMIT tabBackgroundShown(backgroundPath, palette().color(QPalette::Window));
}

void ContentsView::composeFolderPage(int entryCount)
{
    const qreal ratio = devicePixelRatioF();
    if (page.isNull()) {
        const QSize viewSize(qMax(width(), 1), qMax(height(), 1));
        page = PageComposition(
            PageComposition::fit(QImage(), viewSize, palette().color(QPalette::Window), ratio), size(), 0);
    }
    folderBarImage = FolderBar::fitted(folderBarImage, page.width(), ratio);
    page = PageComposition::folder(page, folderBarImage, entryCount);
    const QSize barSize = logicalSize(folderBarImage);

    // The path goes only on the container's picture.
    pagePixmap = FolderBar::withPath(page.picture(), folderPath, settings->selItemTextColor, barSize);

    const QString label = tr("Back to %1 tab").arg(tabName);
    const int textWidth = upArrow->setLabel(label, width(), logicalSize(upNormImage).height());
    const FolderBar::ButtonPictures button = FolderBar::buttonPictures(upNormImage, upHighImage, textWidth);
    const QSize buttonSize(logicalSize(button.normal).width(), logicalSize(upNormImage).height());
    upArrow->setFixedSize(buttonSize);
    upArrow->move(FolderBar::buttonPosition(page, buttonSize, barSize.height()));
    upArrow->setHighlightTextColor(settings->selItemTextColor);
    upArrow->setNormalTextColor(settings->itemTextColor);
    upArrow->setHighlightPixmap(QPixmap::fromImage(button.highlighted));
    upArrow->setNormalPixmap(QPixmap::fromImage(button.normal));
    upArrow->show();

    container->resize(page.width(), page.height());
}

bool ContentsView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == container && event->type() == QEvent::Paint) {
        QPainter painter(container);
        const QRect area = static_cast<QPaintEvent*>(event)->rect();
        if (page.isNull())
            painter.fillRect(area, container->palette().window());
        else
            page.paint(painter, area, pagePixmap);
        return true;
    }
    return QScrollArea::eventFilter(watched, event);
}
