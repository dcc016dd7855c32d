// SPDX-License-Identifier: GPL-2.0-or-later
#include "contentsview.h"

#include "applicationitem.h"
#include "catalogueops.h"
#include "categoryitem.h"
#include "densepicture.h"
#include "launchable.h"
#include "paths.h"
#include "simplesettings.h"
#include "uparrowviewitem.h"
#include "viewitem.h"
#include "viewitemaccessible.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <future>

namespace {

// The toolkit's double-click interval plus one: a folder opens (or closes) only
// once a double click on its cell could no longer be under way.
int afterDoubleClick()
{
    return QApplication::doubleClickInterval() + 1;
}

// The background being read ahead by prefetchBackground(), for one use.
struct Prefetch {
    QString path;
    std::future<QImage> picture;
};

Prefetch& prefetched()
{
    static Prefetch prefetch;
    return prefetch;
}

QImage readBackground(const QString& path)
{
    Prefetch& ahead = prefetched();
    if (ahead.picture.valid()) {
        QImage picture = ahead.picture.get();
        if (ahead.path == path)
            return picture;
    }
    return QImage(path);
}

constexpr int folderPathInset = 3;
// The back button stretches between a fixed left part (38 columns) and a
// fixed right part (6 columns).
constexpr int buttonLeftPart = UpArrowViewItem::textLeft;
constexpr int buttonRightPart = 6;
constexpr int buttonFixedPart = buttonLeftPart + buttonRightPart;
constexpr int buttonRightInset = 25;
constexpr int textFlags = Qt::AlignLeft | Qt::TextSingleLine;

QFont textFont()
{
    QFont font(QStringLiteral("Sans"), 10);
    font.setWeight(QFont::Bold);
    return font;
}

// The back button picture widened to `textWidth` + 44 columns: the left part
// as it is, column 38 repeated under the text, then the source's last six
// columns. The result is opaque. Columns are logical: a picture for a dense
// screen keeps as many of its own columns per logical one as it has.
QImage stretchButton(const QImage& source, int textWidth, int height)
{
    const qreal ratio = source.isNull() ? 1.0 : source.devicePixelRatio();
    const int leftPart = qRound(buttonLeftPart * ratio);
    const int rightPart = qRound(buttonRightPart * ratio);
    const int middle = qRound(textWidth * ratio);
    const int pixelHeight = qRound(height * ratio);
    QImage result(leftPart + middle + rightPart, pixelHeight, QImage::Format_RGB32);
    result.setDevicePixelRatio(ratio);
    result.fill(Qt::black);
    if (source.isNull() || height <= 0)
        return result;
    const QImage src = source.convertToFormat(QImage::Format_ARGB32);
    const int srcWidth = src.width();
    const int rows = qMin(pixelHeight, src.height());
    for (int y = 0; y < rows; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < qMin(leftPart, srcWidth); ++x)
            out[x] = in[x] | 0xff000000u;
        if (srcWidth > leftPart) {
            for (int x = 0; x < middle; ++x)
                out[leftPart + x] = in[leftPart] | 0xff000000u;
        }
        for (int x = 0; x < rightPart; ++x) {
            const int from = srcWidth - rightPart + x;
            if (from >= 0)
                out[middle + leftPart + x] = in[from] | 0xff000000u;
        }
    }
    return result;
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
    // The container paints the page itself (see eventFilter): the page is
    // mostly plain colour below a picture of the view's size, and the cells
    // show it through their transparent parts.
    container->setAttribute(Qt::WA_OpaquePaintEvent);
    container->installEventFilter(this);
    setWidget(container);
    container->setAutoFillBackground(false);
    container->show();

    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ContentsView::makeVisibleCells);

    upArrow = new UpArrowViewItem(container);
    upArrow->hide();
    connect(upArrow, &UpArrowViewItem::closeFolder, this, &ContentsView::slotCloseFolder);

    returnTimer = new QTimer(this);
    returnTimer->setTimerType(Qt::PreciseTimer);
    connect(returnTimer, &QTimer::timeout, this, &ContentsView::slotReturnToTab);
    updateTimer = new QTimer(this);
    connect(updateTimer, &QTimer::timeout, this, &ContentsView::slotUpdateView);
    updateTimer->start(updateIntervalMs);
}

void ContentsView::prefetchBackground(const QString& path)
{
    Prefetch& ahead = prefetched();
    if (ahead.picture.valid())
        ahead.picture.wait();
    ahead.path = path;
    // Into the format the page is composed in, while still off the GUI thread.
    ahead.picture
        = std::async(std::launch::async, [path] { return PageComposition::paintable(QImage(path)); });
}

ContentsView::~ContentsView()
{
    clearCells();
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

void ContentsView::reload(SimpleSettings* newSettings, const QString& tabLabel)
{
    current = nullptr;
    settings = newSettings;
    // Pictures may have changed along with the settings; fitted backgrounds
    // whose files are as they were are kept, since decoding and scaling a
    // picture of the screen's size is most of what a reload would cost.
    for (auto it = backgrounds.begin(); it != backgrounds.end();) {
        const QFileInfo file(it.key());
        if (file.lastModified() != it->modified || (file.exists() ? file.size() : -1) != it->bytes)
            it = backgrounds.erase(it);
        else
            ++it;
    }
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
    entries.clear();
    currentContents = nullptr;
    inFolder = false;
    folderPath.clear();
    tabName.clear();
    pendingFolder.clear();
    upArrow->hide();
    page = PageComposition();
    pagePixmap = QPixmap();
    container->resize(viewport()->size());
    container->update();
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
    currentIndex = -1;
    cells.clear();
}

void ContentsView::showContents(const QString& backgroundPath)
{
    clearCells();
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
    rootColorProcess.wait();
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
    availability.begin();
    const auto look = [this](const std::vector<std::unique_ptr<CategoryItem>>& list) {
        for (const auto& item : list) {
            item->shown = availability.isAvailable(*item);
            if (item->shown)
                entries.push_back(item.get());
        }
    };
    look(currentContents->folders);
    look(currentContents->items);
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
        const QString name = record->name;
        const QString desc = record->desc;
        const QString icon = record->icon;
        const QString selectedIcon = record->selectedIcon;
        auto cell = std::make_unique<ViewItem>(container, std::move(record), name, desc, icon, selectedIcon,
            settings->itemTextColor, settings->selItemTextColor, settings->iconBackground);
        connect(cell.get(), &ViewItem::activated, this, &ContentsView::slotItemActivated);
        connect(cell.get(), &ViewItem::launch, this, &ContentsView::slotLaunch);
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
    if (!currentContents)
        return;
    availability.begin();
    // One walk answers both: is anything here available, and has any entry changed.
    bool anyAvailable = false;
    bool changed = false;
    const auto look = [&](const CategoryItem& entry) {
        const bool now = availability.isAvailable(entry);
        anyAvailable = anyAvailable || now;
        changed = changed || now != entry.shown;
    };
    for (const auto& folder : currentContents->folders)
        look(*folder);
    for (const auto& item : currentContents->items)
        look(*item);
    if (!anyAvailable || !changed)
        return;
    clearCells();
    setFocus();
    findEntries();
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
    setRootColor();
}

void ContentsView::composeTabPage(const QString& backgroundPath, int entryCount)
{
    const QSize viewSize(qMax(width(), 1), qMax(height(), 1));
    composedSize = size();
    const qreal ratio = devicePixelRatioF();
    Background& bg = backgrounds[backgroundPath];
    if (!bg.loaded || bg.fittedSize != viewSize || bg.fittedRatio != ratio) {
        // A picture that could not be loaded is not tried again before a reload.
        QImage picture;
        if (!bg.loaded || !bg.missing) {
            const QFileInfo file(backgroundPath);
            bg.modified = file.lastModified();
            bg.bytes = file.exists() ? file.size() : -1;
            picture = readBackground(backgroundPath);
        }
        bg.loaded = true;
        bg.missing = picture.isNull();
        bg.fittedSize = viewSize;
        bg.fittedRatio = ratio;
        // A missing picture still gives a page of the view's size, in the
        // colour an empty widget would show.
        bg.fit = PageComposition::fit(std::move(picture), viewSize, palette().color(QPalette::Window), ratio);
        bg.pixmap = QPixmap();
    }
    if (bg.pixmap.isNull())
        bg.pixmap = QPixmap::fromImage(bg.fit.fitted);
    page = PageComposition(bg.fit, size(), entryCount);
    pagePixmap = bg.pixmap;
    container->resize(page.width(), page.height());
}

void ContentsView::composeFolderPage(int entryCount)
{
    const qreal ratio = devicePixelRatioF();
    if (page.isNull()) {
        const QSize viewSize(qMax(width(), 1), qMax(height(), 1));
        page = PageComposition(
            PageComposition::fit(QImage(), viewSize, palette().color(QPalette::Window), ratio), size(), 0);
    }
    // The bar keeps its own height and spans the page, in the screen's pixels.
    const int barHeight = qRound(folderBarImage.deviceIndependentSize().height());
    const QSize barPixels = (QSizeF(page.width(), barHeight) * ratio).toSize();
    if (!folderBarImage.isNull() && !page.isNull() && folderBarImage.size() != barPixels) {
        folderBarImage = folderBarImage.scaled(barPixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        folderBarImage.setDevicePixelRatio(ratio);
    }
    page = PageComposition::folder(page, folderBarImage, entryCount);
    const int barWidth = qRound(folderBarImage.deviceIndependentSize().width());

    // The path goes only on the container's picture.
    pagePixmap = QPixmap::fromImage(page.picture());
    {
        QPainter painter(&pagePixmap);
        painter.setBrush(Qt::NoBrush);
        painter.setFont(textFont());
        painter.setPen(settings->selItemTextColor);
        const QRect bounds = painter.boundingRect(QRect(0, 0, barWidth, barHeight), textFlags, folderPath);
        painter.drawText(
            QRect(folderPathInset, (barHeight - bounds.height()) / 2, bounds.width(), bounds.height()),
            textFlags, folderPath);
    }

    const QString label = tr("Back to %1 tab").arg(tabName);
    const QSize buttonSize = logicalSize(upNormImage);
    const int buttonHeight = buttonSize.height();
    const int textWidth = upArrow->setLabel(label, width(), buttonHeight);
    QImage normal = upNormImage;
    QImage high = upHighImage;
    if (buttonSize.width() - buttonFixedPart < textWidth) {
        normal = stretchButton(upNormImage, textWidth, buttonHeight);
        high = stretchButton(upHighImage, textWidth, buttonHeight);
    }
    const int buttonWidth = logicalSize(normal).width();
    upArrow->setFixedSize(buttonWidth, buttonHeight);
    upArrow->move(page.columns() * columnPitch + page.leftMargin() - buttonWidth - buttonRightInset,
        (barHeight - buttonHeight) / 2);
    upArrow->setHighlightTextColor(settings->selItemTextColor);
    upArrow->setNormalTextColor(settings->itemTextColor);
    upArrow->setHighlightPixmap(QPixmap::fromImage(high));
    upArrow->setNormalPixmap(QPixmap::fromImage(normal));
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

void ContentsView::setRootColor()
{
    if (!rootColorEnabled || page.isNull())
        return;
    const QColor corner = page.bottomLeft();
    const QString color = QString::asprintf("#%02x%02x%02x", corner.red(), corner.green(), corner.blue());
    // Most tab changes keep the colour; running the program again would only
    // block the interface for the same result.
    if (color == rootColor)
        return;
    const QByteArray colorArgument = color.toLatin1();
    const char* const argv[] = { Paths::xsetroot, "-solid", colorArgument.constData(), nullptr };
    if (rootColorProcess.start(Paths::xsetroot, argv, true))
        rootColor = color;
}
