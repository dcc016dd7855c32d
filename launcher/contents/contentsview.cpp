#include "contentsview.h"

#include "applicationitem.h"
#include "catalogueops.h"
#include "categoryitem.h"
#include "desktopentry.h"
#include "launchable.h"
#include "simplesettings.h"
#include "uparrowviewitem.h"
#include "viewitem.h"
#include "viewitemaccessible.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>

namespace {

// The toolkit's double-click interval plus one: a folder opens (or closes) only
// once a double click on its cell could no longer be under way.
int afterDoubleClick()
{
    return QApplication::doubleClickInterval() + 1;
}

} // namespace

ContentsView::ContentsView(SimpleSettings* settings, QWidget* parent)
    : QScrollArea(parent)
    , settings(settings)
{
    ViewItemAccessible::install();
    loadBarImages();
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    // The page picture is as wide as the view while the grid is narrower, so a
    // horizontal bar would only ever scroll picture margin; it is offered only
    // when the grid itself does not fit (see resizeContents).
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    container = new QWidget;
    setWidget(container);
    container->show();

    upArrow = new UpArrowViewItem(container);
    upArrow->hide();
    connect(upArrow, &UpArrowViewItem::closeFolder, this, &ContentsView::slotCloseFolder);

    // The launcher's application object starts what the cells ask for; it is
    // not part of this library, so it is found by its slot.
    if (qApp && qApp->metaObject()->indexOfSlot("slotLaunch(ApplicationItem*)") >= 0)
        connect(this, SIGNAL(launch(ApplicationItem*)), qApp, SLOT(slotLaunch(ApplicationItem*)));

    returnTimer = new QTimer(this);
    returnTimer->setTimerType(Qt::PreciseTimer);
    connect(returnTimer, &QTimer::timeout, this, &ContentsView::slotReturnToTab);
    updateTimer = new QTimer(this);
    connect(updateTimer, &QTimer::timeout, this, &ContentsView::slotUpdateView);
    updateTimer->start(updateIntervalMs);
}

ContentsView::~ContentsView()
{
    current = nullptr;
    cells.clear();
}

void ContentsView::loadBarImages()
{
    folderBarImage = settings ? QImage(settings->folderBarBackground) : QImage();
    upHighImage = settings ? QImage(settings->upFolderHigh) : QImage();
    upNormImage = settings ? QImage(settings->upFolderNorm) : QImage();
}

void ContentsView::reload(SimpleSettings* newSettings, const QString& tabLabel)
{
    current = nullptr;
    settings = newSettings;
    // Pictures may have changed along with the settings.
    backgrounds.clear();
    rootColor.clear();
    ViewItem::clearPictureCache();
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
}

void ContentsView::showNothing()
{
    clearCells();
    currentContents = nullptr;
    inFolder = false;
    folderPath.clear();
    tabName.clear();
    pendingFolder.clear();
    upArrow->hide();
    pageImage = QImage();
    container->setPalette(QPalette());
    container->resize(viewport()->size());
}

void ContentsView::slotTabChanged(const QString& _text)
{
    returnTimer->stop();
    if (!settings)
        return;
    for (const auto& category : settings->categories) {
        if (category->name != _text)
            continue;
        inFolder = false;
        currentContents = category->contents.get();
        folderPath.clear();
        tabName = _text;
        upArrow->hide();
        showContents(category->background);
    }
}

void ContentsView::clearCells()
{
    current = nullptr;
    cells.clear();
}

void ContentsView::showContents(const QString& backgroundPath)
{
    clearCells();
    setFocus();
    if (currentContents) {
        composePage(backgroundPath, countAvailable(*currentContents));
        resizeContents();
        populate();
    } else {
        composePage(backgroundPath, 0);
        resizeContents();
    }
    rootColorProcess.wait();
}

void ContentsView::resizeContents()
{
    const int gridWidth = columns * ViewItem::cellSize + 6;
    const bool vertical = container->height() > height();
    const int visibleWidth = width() - (vertical ? verticalScrollBar()->sizeHint().width() : 0);
    if (gridWidth > visibleWidth) {
        container->resize(qMax(container->width(), gridWidth), container->height());
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    } else {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
}

void ContentsView::populate()
{
    for (const auto& folder : currentContents->folders)
        addCell(*folder);
    for (const auto& item : currentContents->items)
        addCell(*item);
    if (!cells.empty())
        cells.front()->setSelected(true);
}

void ContentsView::addCell(CategoryItem& item)
{
    if (!isAvailable(item)) {
        item.shown = false;
        return;
    }
    item.shown = true;

    std::unique_ptr<ApplicationItem> record = makeApplicationItem(item, settings->lang);
    if (!record)
        return;

    const QString iconFile = findIconFile(record->icon);
    const QString selectedIconFile = findIconFile(record->selectedIcon);
    const QString name = record->name;
    const QString desc = record->desc;
    auto cell = std::make_unique<ViewItem>(container, std::move(record), name, desc, iconFile,
        selectedIconFile, settings->itemTextColor, settings->selItemTextColor);
    connect(cell.get(), &ViewItem::activated, this, &ContentsView::slotItemActivated);
    connect(cell.get(), &ViewItem::launch, this, &ContentsView::slotLaunch);

    const int n = int(cells.size());
    const int x = (n % columns) * columnPitch + leftMargin;
    const int y = (n / columns) * rowPitch + topMargin();
    cell->move(x, y);

    // Cut from the page so the cell's transparent parts show exactly the page behind it.
    QPalette pal = cell->palette();
    pal.setBrush(
        QPalette::Window, QPixmap::fromImage(pageImage.copy(x, y, ViewItem::cellSize, ViewItem::cellSize)));
    cell->setPalette(pal);
    cell->setAutoFillBackground(true);

    cell->show();
    cells.push_back(std::move(cell));
}

int ContentsView::topMargin() const
{
    return inFolder ? 10 + folderBarImage.height() : 10;
}

int ContentsView::indexOf(const ViewItem* cell) const
{
    for (size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].get() == cell)
            return int(i);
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
    ensureCurrentVisible();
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
    if (index < 0 || index >= int(cells.size()))
        return;
    ViewItem* target = cells[size_t(index)].get();
    if (target != current)
        target->setSelected(true);
}

void ContentsView::keyPressEvent(QKeyEvent* e)
{
    const int count = int(cells.size());
    const int i = current ? indexOf(current) : -1;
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
        if (count > 0)
            highlight(count - 1);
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
                emit launchHelp();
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
        emit nextTab(backward);
}

void ContentsView::slotLaunch(ApplicationItem* item)
{
    if (!item)
        return;
    if (!item->isFolder) {
        emit launch(item);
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
    if (!isVisible())
        return;
    if (!currentContents || countAvailable(*currentContents) == 0)
        return;
    bool changed = false;
    for (const auto& folder : currentContents->folders)
        changed = changed || isAvailable(*folder) != folder->shown;
    for (const auto& item : currentContents->items)
        changed = changed || isAvailable(*item) != item->shown;
    if (!changed)
        return;
    clearCells();
    setFocus();
    populate();
}

void ContentsView::focusInEvent(QFocusEvent* e)
{
    QScrollArea::focusInEvent(e);
    // The toolkit announces the view itself once this returns; what the user
    // is on is the highlighted cell, so that follows.
    QTimer::singleShot(0, this, [this] { ViewItemAccessible::announceFocus(current); });
}

void ContentsView::resizeEvent(QResizeEvent* e)
{
    QScrollArea::resizeEvent(e);
    // Columns and margins follow the width, so any size change rebuilds the
    // tab. The scroll area also reports its viewport's resizes here (a scroll
    // bar appearing while the page is built); those are not size changes of
    // the view and must not rebuild it.
    if (!tabName.isEmpty() && size() != composedSize)
        slotTabChanged(tabName);
}
