// SPDX-License-Identifier: GPL-2.0-or-later
#include "contentssearch.h"

#include "applicationitem.h"
#include "categoryitem.h"
#include "contentsview.h"
#include "folderbar.h"
#include "searchindex.h"
#include "searchline.h"
#include "simplecategory.h"
#include "simplesettings.h"
#include "uparrowviewitem.h"
#include "viewitem.h"

#include <QApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QScrollBar>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

// Where the line sits on the bar: as far in as the folder path is drawn,
// clear of the back button.
constexpr int lineInset = FolderBar::pathInset;
constexpr int lineGap = 12;
constexpr int lineMinimumHeight = 24;

// Characters a person types. White space only goes on with a search.
bool isTypedText(const QString& text, bool blankToo)
{
    if (text.isEmpty() || (!blankToo && text.trimmed().isEmpty()))
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

// A key that types, not a shortcut.
bool isTypedText(const QKeyEvent* e, bool blankToo)
{
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    return isTypedText(e->text(), blankToo);
}

// The folders leading from `contents` down to `target`, depth first.
bool folderPath(const CategoryContents* contents, const CategoryContents* target, QStringList* ids)
{
    if (contents == target)
        return true;
    // A stack of its own, as folders may nest deeply.
    struct Step {
        const CategoryContents* contents;
        size_t next;
    };
    std::vector<Step> stack { { contents, 0 } };
    ids->clear();
    while (!stack.empty()) {
        Step& top = stack.back();
        if (top.next == top.contents->folders.size()) {
            stack.pop_back();
            if (!ids->isEmpty())
                ids->removeLast();
            continue;
        }
        const CategoryItem& folder = *top.contents->folders[top.next++];
        ids->append(folder.folderId);
        if (folder.contents.get() == target)
            return true;
        stack.push_back({ folder.contents.get(), 0 });
    }
    return false;
}

} // namespace

struct ContentsSearch::Build {
    std::vector<SearchIndex::Candidate> candidates;
    QString lang;
    std::shared_ptr<const SearchIndex> index;
};

ContentsSearch::ContentsSearch(ContentsView* contentsView)
    : QObject(contentsView)
    , view(contentsView)
{
    searchLine = new SearchLine(view->container);
    searchLine->hide();
    connect(searchLine, &QLineEdit::textChanged, this, &ContentsSearch::slotTextChanged);
    connect(searchLine, &SearchLine::accepted, this, &ContentsSearch::slotAccepted);
    connect(searchLine, &SearchLine::cancelled, this, [this] { close(true); });
    connect(searchLine, &SearchLine::gridKey, this, &ContentsSearch::slotGridKey);
    counts.load();
}

ContentsSearch::~ContentsSearch()
{
    // The worker touches only its own copies; it just must not outlive them.
    if (builder)
        builder->wait();
}

namespace {

bool searchesIn(const SimpleSettings& settings)
{
    // Off when the layout says so, or the site's administrator for this user.
    return settings.searchEnabled && settings.site.search;
}

} // namespace

bool ContentsSearch::isEnabled() const
{
    return settings && searchesIn(*settings);
}

std::shared_ptr<const SearchIndex> ContentsSearch::indexFor(const SimpleSettings& settings)
{
    if (!searchesIn(settings))
        return nullptr;
    return std::make_shared<const SearchIndex>(SearchIndex::collect(settings), settings.lang);
}

void ContentsSearch::reload(SimpleSettings* newSettings, std::shared_ptr<const SearchIndex> built)
{
    if (active)
        close(false);
    settings = newSettings;
    ++generation;
    index = isEnabled() ? std::move(built) : nullptr;
    if (builder) {
        // One build at a time; the one for the old catalogue is of no use now.
        builder->wait();
        builder.reset();
    }
    build.reset();
    counts.load();
    if (view->hasFocus()) {
        // The layout or the site may have switched typing on or off.
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
        prepare();
    }
}

void ContentsSearch::prepare()
{
    if (index || builder || buildPending)
        return;
    // Not before the page the grid came up with is on the screen: the first
    // frame is what the user waits for, and a search typed sooner waits for
    // the index itself.
    buildPending = true;
    QTimer::singleShot(buildDelayMs, this, [this] {
        buildPending = false;
        // For whatever catalogue is in use by then.
        if (!index && !builder)
            startBuilding();
    });
}

void ContentsSearch::startBuilding()
{
    if (!isEnabled())
        return;
    auto job = std::make_shared<Build>();
    // Copied here, on the thread that owns the catalogue.
    job->candidates = SearchIndex::collect(*settings);
    job->lang = settings->lang;
    build = job;
    builder.reset(QThread::create(
        [job] { job->index = std::make_shared<const SearchIndex>(std::move(job->candidates), job->lang); }));
    const int built = generation;
    connect(builder.get(), &QThread::finished, this, [this, built] {
        if (built != generation || !builder)
            return;
        // Sent just before the thread ends; it may be deleted only once it has.
        builder->wait();
        builder.reset();
        index = build ? build->index : nullptr;
        build.reset();
        // Text typed while the index was being built has waited for it.
        if (active && searchLine->text() != resultsText)
            showResults(searchLine->text());
    });
    builder->start(QThread::LowPriority);
}

const SearchIndex* ContentsSearch::readyIndex()
{
    if (!index && builder) {
        builder->wait();
        builder.reset();
        index = build ? build->index : nullptr;
        build.reset();
    }
    if (!index && isEnabled())
        index = std::make_shared<const SearchIndex>(SearchIndex::collect(*settings), settings->lang);
    return index.get();
}

bool ContentsSearch::takeKey(QKeyEvent* e)
{
    if (!active) {
        if (!isEnabled() || !isTypedText(e, false) || !view->isVisible())
            return false;
        open(e->text());
        return true;
    }
    if (e->key() == Qt::Key_Escape) {
        close(true);
        return true;
    }
    if (e->key() == Qt::Key_Backspace) {
        searchLine->setFocus();
        searchLine->backspace();
        return true;
    }
    if (isTypedText(e, true)) {
        searchLine->setFocus();
        searchLine->insert(e->text());
        return true;
    }
    return false;
}

bool ContentsSearch::acceptsText() const
{
    return active || (isEnabled() && view->isVisible());
}

bool ContentsSearch::takeText(const QString& text)
{
    if (!isTypedText(text, active) || !acceptsText())
        return false;
    if (!active) {
        open(text);
        return true;
    }
    searchLine->setFocus();
    searchLine->insert(text);
    return true;
}

void ContentsSearch::open(const QString& text)
{
    saved = Level();
    saved.tab = view->tabName;
    if (view->inFolder && settings) {
        for (const auto& category : settings->categories) {
            if (category->name == view->tabName
                && folderPath(category->contents.get(), view->currentContents, &saved.folderIds))
                break;
        }
    }
    saved.highlighted = view->currentIndex;
    saved.scrolled = view->verticalScrollBar()->value();

    active = true;
    {
        const QSignalBlocker quiet(searchLine);
        searchLine->setText(text);
    }
    searchLine->setColors(settings->selItemTextColor, settings->itemTextColor);
    showResults(text);
    searchLine->show();
    searchLine->setFocus();
}

void ContentsSearch::close(bool goBack)
{
    if (!active)
        return;
    active = false;
    resultsText.clear();
    resultsPage = PageComposition();
    const bool hadFocus = searchLine->hasFocus();
    searchLine->hide();
    {
        const QSignalBlocker quiet(searchLine);
        searchLine->clear();
    }
    if (!goBack) {
        if (hadFocus)
            view->setFocus();
        return;
    }
    goingBack = true;
    if (saved.tab.isEmpty())
        view->showNothing();
    view->slotTabChanged(saved.tab);
    if (!saved.folderIds.isEmpty())
        view->openFolderPath(saved.folderIds);
    view->verticalScrollBar()->setValue(saved.scrolled);
    if (saved.highlighted >= 0)
        view->highlight(saved.highlighted);
    view->setFocus();
    goingBack = false;
}

void ContentsSearch::levelChanged()
{
    if (active && !goingBack)
        close(false);
}

void ContentsSearch::slotTextChanged(const QString& text)
{
    if (!active)
        return;
    if (text.isEmpty()) {
        close(true);
        return;
    }
    showResults(text);
}

void ContentsSearch::showResults(const QString& text)
{
    const SearchIndex* searched = readyIndex();
    std::vector<CategoryItem*> found
        = searched ? searched->search(text, &counts) : std::vector<CategoryItem*>();
    // What cannot be started right now is not offered, as in a tab.
    view->availability.begin();
    found.erase(std::remove_if(found.begin(), found.end(),
                    [this](const CategoryItem* entry) { return !view->availability.isAvailable(*entry); }),
        found.end());
    resultsText = text;

    // A page like an open folder's: the tab's picture with the bar across the
    // top, on which the line sits, and the way back to the tab.
    view->clearCells();
    view->entries = std::move(found);
    const int count = int(view->entries.size());
    if (resultsPage.isNull()) {
        // A page of its own for assistive technology too.
        ++view->levelSerial;
        view->inFolder = true;
        view->folderPath.clear();
        view->currentContents = nullptr;
        view->composePage(QString(), count);
        resultsPage = view->page;
    }
    // The bar, the back button and the picture stay from the first key on;
    // only the page's height follows the number of results.
    view->page = resultsPage.withEntryCount(count);
    view->container->resize(view->page.width(), view->page.height());
    view->container->update();
    view->resizeContents();
    view->verticalScrollBar()->setValue(0);
    view->populate();
    placeLine();
    searchLine->setResultCount(int(view->entries.size()));
}

void ContentsSearch::placeLine()
{
    const int barHeight = view->topMargin() - 10;
    const int height = qMax(lineMinimumHeight, qMin(barHeight - 4, searchLine->sizeHint().height() + 4));
    const int right = view->upArrow->isVisible() ? view->upArrow->x() - lineGap
                                                 : view->page.columns() * ContentsView::columnPitch;
    searchLine->setGeometry(lineInset, qMax(0, (barHeight - height) / 2), qMax(0, right - lineInset), height);
    searchLine->raise();
}

void ContentsSearch::slotAccepted()
{
    // Exactly the text on the line now, however fast it was typed.
    const QString text = searchLine->text();
    if (text != resultsText)
        showResults(text);
    ViewItem* first = view->makeCell(0);
    if (first && first->tryLaunch())
        view->slotLaunch(first->applicationItem());
}

void ContentsSearch::slotGridKey(QKeyEvent* e)
{
    view->setFocus();
    QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->text(), e->isAutoRepeat(), ushort(e->count()));
    QApplication::sendEvent(view, &copy);
}

bool ContentsSearch::launching(const ApplicationItem* item)
{
    const CategoryItem* entry = nullptr;
    for (const auto& [n, cell] : view->cells) {
        if (cell->applicationItem() == item) {
            entry = view->entries[size_t(n)];
            break;
        }
    }
    if (!entry)
        return false;
    if (!entry->isFolder) {
        counts.record(entry->shortcut, entry->extraArgs);
        return false;
    }
    if (!active)
        return false;
    openFolder(*entry);
    return true;
}

bool ContentsSearch::locate(const CategoryContents* target, QString* tab, QStringList* folderIds) const
{
    if (!settings)
        return false;
    for (const auto& category : settings->categories) {
        if (folderPath(category->contents.get(), target, folderIds)) {
            *tab = category->name;
            return true;
        }
    }
    return false;
}

void ContentsSearch::openFolder(const CategoryItem& folder)
{
    const CategoryContents* target = folder.contents.get();
    const int asked = generation;
    QTimer::singleShot(QApplication::doubleClickInterval() + 1, this, [this, target, asked] {
        QString tab;
        QStringList ids;
        // Still the catalogue and the results the folder was chosen in.
        if (asked != generation || !active || !locate(target, &tab, &ids))
            return;
        close(false);
        view->slotTabChanged(tab);
        view->openFolderPath(ids);
    });
}
