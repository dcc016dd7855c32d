// SPDX-License-Identifier: GPL-2.0-or-later
// Finding a program by typing into the grid, with real X key presses: the
// results in the view's own cells, Return on exactly the text typed, the way
// back to where the user was, folders and favourites among the results.

#include "applicationitem.h"
#include "contentsfixture.h"
#include "launchcounts.h"
#include "searchline.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QToolButton>
#include <QWindow>

#include <algorithm>

using namespace ContentsFixture;

namespace {

// The names the grid shows, in grid order.
QStringList shownNames(const ContentsView& view)
{
    QList<ViewItem*> cells = cellsOf(view);
    std::sort(cells.begin(), cells.end(), [](const ViewItem* a, const ViewItem* b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    QStringList names;
    for (const ViewItem* cell : cells)
        names << cell->applicationItem()->name;
    return names;
}

QString highlightedName(const ContentsView& view)
{
    for (const ViewItem* cell : cellsOf(view)) {
        if (cell->isSelected())
            return cell->applicationItem()->name;
    }
    return {};
}

// Each character as the keyboard sends it, without waiting for the
// launcher: as fast as a person types, and faster.
void type(const QString& text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char(' '))
            XSupport::pressKey("space");
        else if (c.isUpper())
            XSupport::pressKey(QString(c.toLower()).toLatin1().constData(), { QStringLiteral("Shift_L") });
        else
            XSupport::pressKey(QString(c).toLatin1().constData());
    }
}

// The keys whose release reached a window, in order.
class KeyLog : public QObject {
public:
    explicit KeyLog(QWidget* window) { window->windowHandle()->installEventFilter(this); }
    QList<int> released;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyRelease)
            released << static_cast<QKeyEvent*>(e)->key();
        return false;
    }
};

} // namespace

class TestContentsSearch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void returnStartsFirstResultOfTextTyped_data();
    void returnStartsFirstResultOfTextTyped();
    void goesBackToWhereTheUserWas_data();
    void goesBackToWhereTheUserWas();
    void resultsWorkAsATab();
    void folderAmongResultsOpensInPlace();
    void favouritesAndEveryTabOnce();
    void startsCountedFirstAmongEquals();
    void switchedOffTypingDoesNothing_data();
    void switchedOffTypingDoesNothing();
    void aComposedCharacterStartsTheSearch_data();
    void aComposedCharacterStartsTheSearch();

private:
    void show();
    SearchLine* line() const { return view->findChild<SearchLine*>(); }

    std::unique_ptr<SimpleSettings> settings;
    std::unique_ptr<ContentsView> view;
    QStringList launched;
    QString background;
};

void TestContentsSearch::initTestCase()
{
    background = savePicture(QStringLiteral("bg.png"), solid(QSize(800, 400), pageColor));
}

void TestContentsSearch::init()
{
    XSupport::movePointer(QPoint(1020, 760));
    QFile::remove(LaunchCounts::filePath());
    launched.clear();
    // Three tabs: the favourites, "Office" with a folder two deep, "Play".
    settings = makeSettings();
    auto* favorites = addTab(*settings, QStringLiteral("Favorites"), background);
    addApp(*favorites->contents, QStringLiteral("Mousepad"))->isFavorite = true;
    addApp(*favorites->contents, QStringLiteral("Pinned Notes"))->isFavorite = true;
    auto* office = addTab(*settings, QStringLiteral("Office"), background);
    auto* letters = addFolder(*office->contents, QStringLiteral("letters"), QStringLiteral("Letters"));
    auto* drafts = addFolder(*letters->contents, QStringLiteral("drafts"), QStringLiteral("Drafts"));
    addApp(*drafts->contents, QStringLiteral("Draft Writer"));
    addApps(*letters->contents, 3, QStringLiteral("Letter "));
    for (const char* name : { "Mousepad", "Calendar", "Galculator", "Gallery", "Notes" })
        addApp(*office->contents, QLatin1String(name));
    auto* play = addTab(*settings, QStringLiteral("Play"), background);
    addApps(*play->contents, 12, QStringLiteral("Game "));
    addApp(*play->contents, QStringLiteral("Galculator"));
}

void TestContentsSearch::cleanup()
{
    view.reset();
    settings.reset();
}

void TestContentsSearch::show()
{
    view = std::make_unique<ContentsView>(settings.get(), nullptr);
    connect(
        view.get(), &ContentsView::launch, this, [this](ApplicationItem* item) { launched << item->name; });
    QVERIFY(showAt(*view, QSize(800, 400)));
    view->slotTabChanged(QStringLiteral("Office"));
    QVERIFY(view->hasFocus());
}

void TestContentsSearch::returnStartsFirstResultOfTextTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<QStringList>("started");

    QTest::newRow("what the highlight was on is not started")
        << "gal" << QStringList { "Galculator", "Gallery" } << QStringList { "Galculator" };
    QTest::newRow("the last letter counts")
        << "gall" << QStringList { "Gallery", "Galculator" } << QStringList { "Gallery" };
    QTest::newRow("capitals and an abbreviation")
        << "DW" << QStringList { "Draft Writer" } << QStringList { "Draft Writer" };
    QTest::newRow("no result, nothing started") << "galz" << QStringList {} << QStringList {};
}

void TestContentsSearch::returnStartsFirstResultOfTextTyped()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, results);
    QFETCH(QStringList, started);

    show();
    // The highlight is on the first cell of the tab, a folder.
    InputCounter counter(view.get());
    type(typed);
    XSupport::pressKey("Return");
    const auto capitals = std::count_if(typed.begin(), typed.end(), [](QChar c) { return c.isUpper(); });
    QTRY_COMPARE(counter.keys, int(typed.size() + capitals) + 1);
    QCOMPARE(line()->text(), typed);
    QVERIFY(line()->isVisible());
    QCOMPARE(shownNames(*view), results);
    QCOMPARE(launched, started);
    const QString count = results.isEmpty() ? QStringLiteral("No results")
        : results.size() == 1               ? QStringLiteral("1 result")
                                            : QStringLiteral("%1 results").arg(results.size());
    QCOMPARE(line()->accessibleDescription(), count);
}

void TestContentsSearch::goesBackToWhereTheUserWas_data()
{
    QTest::addColumn<bool>("inFolder");
    QTest::addColumn<QString>("leave"); // the keys that end the search

    QTest::newRow("tab, Escape") << false << "Escape";
    QTest::newRow("tab, line emptied") << false << "BackSpace";
    QTest::newRow("folder, Escape") << true << "Escape";
    QTest::newRow("folder, line emptied") << true << "BackSpace";
    QTest::newRow("folder, clear button") << true << "clear";
}

void TestContentsSearch::goesBackToWhereTheUserWas()
{
    QFETCH(bool, inFolder);
    QFETCH(QString, leave);

    show();
    if (inFolder) {
        XSupport::pressKey("Return");
        QTRY_VERIFY(backButton(*view)->isVisible());
    }
    XSupport::pressKey("Right");
    XSupport::pressKey("Right");
    const QStringList before = shownNames(*view);
    QTRY_COMPARE(highlightedName(*view), before.value(2));
    const QString highlighted = highlightedName(*view);

    type(QStringLiteral("ga"));
    QTRY_COMPARE(line()->text(), QStringLiteral("ga"));
    QVERIFY(shownNames(*view) != before);
    // Leaving from the grid works as well as from the line.
    XSupport::pressKey("Down");
    QTRY_VERIFY(view->hasFocus());
    if (leave == QLatin1String("clear")) {
        const QList<QToolButton*> buttons = line()->findChildren<QToolButton*>();
        QCOMPARE(buttons.size(), 1);
        XSupport::click(buttons.front()->mapToGlobal(buttons.front()->rect().center()));
    } else {
        const int presses = leave == QLatin1String("Escape") ? 1 : 2;
        for (int i = 0; i < presses; ++i)
            XSupport::pressKey(leave.toLatin1().constData());
    }

    QTRY_VERIFY(!line()->isVisible());
    QCOMPARE(shownNames(*view), before);
    QCOMPARE(highlightedName(*view), highlighted);
    QCOMPARE(backButton(*view)->isVisible(), inFolder);
    QVERIFY(view->hasFocus());
    QCOMPARE(line()->text(), QString());
}

void TestContentsSearch::resultsWorkAsATab()
{
    show();
    type(QStringLiteral("game"));
    QTRY_COMPARE(shownNames(*view).size(), 12);
    QCOMPARE(highlightedName(*view), QStringLiteral("Game 0"));
    // Three rows below the 40-row bar need a page taller than the view.
    QCOMPARE(view->widget()->height(), 50 + 3 * ContentsView::rowPitch + PageComposition::spareHeight);
    // Arrows move the highlight as in a tab; Return starts what it is on.
    XSupport::pressKey("Down");
    QTRY_COMPARE(highlightedName(*view), QStringLiteral("Game 5"));
    XSupport::pressKey("Right");
    QTRY_COMPARE(highlightedName(*view), QStringLiteral("Game 6"));
    XSupport::pressKey("Return");
    QTRY_COMPARE(launched, QStringList { "Game 6" });
    // The launch lock holds for Return in the results as in a tab: once the
    // Shift pressed after them has arrived, both Returns have been handled.
    KeyLog keys(view.get());
    XSupport::pressKey("Return");
    XSupport::pressKey("Return");
    XSupport::pressKey("Shift_L");
    QTRY_VERIFY(keys.released.contains(Qt::Key_Shift));
    QCOMPARE(launched, QStringList { "Game 6" });

    // Typing goes on in the line, from the grid.
    type(QStringLiteral(" 1"));
    QTRY_COMPARE(line()->text(), QStringLiteral("game 1"));
    QTRY_COMPARE(shownNames(*view), (QStringList { "Game 1", "Game 10", "Game 11" }));
    QVERIFY(line()->hasFocus());
    // Fewer results, a page no taller than the view.
    QCOMPARE(view->widget()->height(), 400);

    // The pointer highlights; a click starts.
    const QList<ViewItem*> cells = cellsOf(*view);
    ViewItem* third = *std::find_if(cells.begin(), cells.end(),
        [](const ViewItem* c) { return c->applicationItem()->name == QLatin1String("Game 11"); });
    XSupport::movePointer(onScreen(*view, third->geometry().center()));
    XSupport::movePointer(onScreen(*view, third->geometry().center() + QPoint(2, 2)));
    QTRY_COMPARE(highlightedName(*view), QStringLiteral("Game 11"));
    XSupport::click(onScreen(*view, third->geometry().center()));
    QTRY_COMPARE(launched, (QStringList { "Game 6", "Game 11" }));
}

void TestContentsSearch::folderAmongResultsOpensInPlace()
{
    show();
    type(QStringLiteral("drafts"));
    QTRY_COMPARE(shownNames(*view), QStringList { "Drafts" });
    XSupport::pressKey("Return");
    // Opened where it lives, two deep in "Office", once a double click is over.
    QTRY_COMPARE(shownNames(*view), QStringList { "Draft Writer" });
    QVERIFY(!line()->isVisible());
    QVERIFY(backButton(*view)->isVisible());
    QVERIFY(launched.isEmpty());
    // The back button's way: to the tab.
    XSupport::pressKey("Escape");
    QTRY_VERIFY(!backButton(*view)->isVisible());
    QCOMPARE(shownNames(*view).value(0), QStringLiteral("Letters"));
}

void TestContentsSearch::favouritesAndEveryTabOnce()
{
    show();
    // Only in the favourites; in two tabs and the favourites.
    type(QStringLiteral("pinned"));
    QTRY_COMPARE(shownNames(*view), QStringList { "Pinned Notes" });
    XSupport::pressKey("Escape");
    QTRY_VERIFY(!line()->isVisible());
    type(QStringLiteral("galcu"));
    QTRY_COMPARE(shownNames(*view), QStringList { "Galculator" });
    type(QStringLiteral("x"));
    QTRY_COMPARE(line()->accessibleDescription(), QStringLiteral("No results"));
    QCOMPARE(shownNames(*view), QStringList {});
}

void TestContentsSearch::startsCountedFirstAmongEquals()
{
    show();
    type(QStringLiteral("gall"));
    XSupport::pressKey("Return");
    QTRY_COMPARE(launched, QStringList { "Gallery" });
    XSupport::pressKey("Escape");
    QTRY_VERIFY(!line()->isVisible());
    LaunchCounts counts;
    counts.load();
    QVERIFY(!counts.isEmpty());

    // A new catalogue reads the counts again.
    view->reload(settings.get(), QStringLiteral("Office"));
    type(QStringLiteral("gal"));
    QTRY_COMPARE(shownNames(*view), (QStringList { "Gallery", "Galculator" }));
}

void TestContentsSearch::switchedOffTypingDoesNothing_data()
{
    QTest::addColumn<bool>("byLayout");
    QTest::newRow("by the layout") << true;
    QTest::newRow("by the site") << false;
}

void TestContentsSearch::switchedOffTypingDoesNothing()
{
    QFETCH(bool, byLayout);
    (byLayout ? settings->searchEnabled : settings->site.search) = false;
    show();
    InputCounter counter(view.get());
    type(QStringLiteral("gal"));
    XSupport::pressKey("Return");
    QTRY_COMPARE(counter.keys, 4);
    QVERIFY(!line()->isVisible());
    // Return acted on the tab as always: the folder it was on opens.
    QTRY_VERIFY(backButton(*view)->isVisible());
    QVERIFY(launched.isEmpty());
}

void TestContentsSearch::aComposedCharacterStartsTheSearch_data()
{
    QTest::addColumn<QStringList>("keys"); // as xdotool names them
    QTest::addColumn<QString>("typed");
    QTest::newRow("dead acute, e") << QStringList { "dead_acute", "e" } << QStringLiteral("é");
    QTest::newRow("dead circumflex, o, then a")
        << QStringList { "dead_circumflex", "o", "a" } << QStringLiteral("ôa");
    QTest::newRow("compose, a, e") << QStringList { "Multi_key", "a", "e" } << QStringLiteral("æ");
}

// The very first key of a search may be a dead key or a compose sequence, as
// on a German keyboard: the character they make opens the search as any
// typed one, and what follows goes on in the line.
void TestContentsSearch::aComposedCharacterStartsTheSearch()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, typed);
    // A German keyboard with a compose key (right Alt on this one).
    QCOMPARE(
        QProcess::execute(QStringLiteral("setxkbmap"), { "-layout", "de", "-option", "compose:ralt" }), 0);
    const auto restore = qScopeGuard([] {
        QProcess::execute(QStringLiteral("setxkbmap"), { "-layout", "us", "-option", "" });
    });
    show();
    // The toolkit takes the new keyboard up once the server's notice has
    // reached it: until then the keys mean what they meant before, so they
    // are sent again, on a closed line, until they make the character. Each
    // round is written out here, not left to QTRY_VERIFY, which evaluates its
    // condition more than once and would type the keys twice.
    const auto shown = [&] { return line() && line()->isVisible() ? line()->text() : QString(); };
    bool composed = false;
    for (QDeadlineTimer deadline(10000); !composed && !deadline.hasExpired();) {
        QProcess::execute(QStringLiteral("xdotool"), QStringList { "key", "--delay", "20" } + keys);
        composed = QTest::qWaitFor([&] { return shown() == typed; }, 1000);
        if (!composed) {
            XSupport::pressKey("Escape");
            QTRY_VERIFY(shown().isEmpty());
        }
    }
    QVERIFY2(composed, qPrintable(shown()));
    QVERIFY(view->hasFocus() || line()->hasFocus());
}

QTEST_MAIN(TestContentsSearch)
#include "tst_contentssearch.moc"
