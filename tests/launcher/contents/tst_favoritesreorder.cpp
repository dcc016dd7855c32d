// SPDX-License-Identifier: GPL-2.0-or-later
// Reordering the favourites of the Favorites tab with the real pointer and
// real keys: a drag with its drop indicator, Escape, Ctrl+arrows; each new
// order written at once; a drag never launches, a click still does.

#include "arrangefixture.h"
#include "favoritesdrag.h"

#include <QScopeGuard>
#include <QSignalSpy>

using namespace ArrangeFixture;

// Drives a shown ContentsView with X pointer and key events and checks what reaches the view, the
// screen and the favourites on disk. Each test builds its catalogue and view through `show`; the
// drag tests then go through `dragTo`, which leaves the button down so that the state in mid-drag
// can be examined before the release. Cell 0 of the Favorites tab is the layout's own entry
// "Pinned", so the favourites count from cell 1. Checks that nothing happened first wait for a
// sign that the input was handled, since events arrive asynchronously.
class TestFavoritesReorder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void dragMovesWithIndicator_data();
    void dragMovesWithIndicator();
    void escapeEndsDragWithoutMove();
    void dragNeverLaunchesClickDoes();
    void ctrlArrowsMove_data();
    void ctrlArrowsMove();

private:
    void show(const QString& tab, const QStringList& favorites);
    // Presses on cell `from`, moves in steps to `to` (a page position).
    void dragTo(int from, const QPoint& to);

    // Declared before the view, which holds a raw pointer to it, so that it also outlives the view
    // on destruction.
    std::unique_ptr<SimpleSettings> settings;
    std::unique_ptr<ContentsView> view;
    QString background;
};

void TestFavoritesReorder::initTestCase()
{
    // QSignalSpy can record the argument of `launch` only when its type is known to the meta-type
    // system.
    qRegisterMetaType<ApplicationItem*>();
    // The picture has the size `show` gives the view.
    background = savePicture(QStringLiteral("bg.png"), solid(QSize(800, 600), pageColor));
}

void TestFavoritesReorder::init()
{
    // Puts the pointer at the same spot before each data row, wherever the previous one left it.
    XSupport::movePointer(QPoint(1020, 760));
}

void TestFavoritesReorder::cleanup()
{
    // The view goes first because it still points to the settings.
    view.reset();
    settings.reset();
}

void TestFavoritesReorder::show(const QString& tab, const QStringList& favorites)
{
    settings = makeCatalogue(background, favorites);
    view = std::make_unique<ContentsView>(settings.get(), nullptr);
    QVERIFY(showAt(*view, QSize(800, 600)));
    view->slotTabChanged(tab);
    // Waits until the tab has entries and its first cell exists; the tests go on to use cells
    // directly.
    QTRY_VERIFY(view->entryCount() > 0 && view->cellAt(0));
    // The expected orders and drop places count on rows of five: with six entries, the last one
    // stands alone on the second row.
    QCOMPARE(view->pageGeometry().columns(), 5);
}

void TestFavoritesReorder::dragTo(int from, const QPoint& to)
{
    const QPoint start = cellCentre(*view, from);
    XSupport::pressButton(start);
    // The target is given in page coordinates, while the pointer moves in screen coordinates.
    const QPoint end = view->widget()->mapToGlobal(to);
    // Multiplying before dividing makes the eighth step land exactly on the target.
    for (int step = 1; step <= 8; ++step)
        XSupport::movePointer(start + (end - start) * step / 8);
}

void TestFavoritesReorder::dragMovesWithIndicator_data()
{
    QTest::addColumn<int>("from");
    // Where it is dropped: in front of this cell's left edge (-1: behind the last cell).
    QTest::addColumn<int>("before");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("forward within the row") << 1 << 4 << QStringList { "Pad", "Web", "Calc", "Mail", "Chat" };
    QTest::newRow("back to the first favourite")
        << 4 << 1 << QStringList { "Mail", "Calc", "Pad", "Web", "Chat" };
    // Cell 0 cannot be displaced, so a drop in front of it puts Web at cell 1, ahead of Calc.
    QTest::newRow("onto the layout's entry: first of the favourites")
        << 3 << 0 << QStringList { "Web", "Calc", "Pad", "Mail", "Chat" };
    QTest::newRow("behind the last, on the next row")
        << 2 << -1 << QStringList { "Calc", "Web", "Mail", "Chat", "Pad" };
}

void TestFavoritesReorder::dragMovesWithIndicator()
{
    QFETCH(int, from);
    QFETCH(int, before);
    QFETCH(QStringList, order);
    show(QStringLiteral("Favorites"), { "Calc", "Pad", "Web", "Mail", "Chat" });
    QSignalSpy launched(view.get(), &ContentsView::launch);
    const PageComposition& geometry = view->pageGeometry();
    const int last = view->entryCount() - 1;
    // Read before the drag, as the drop changes which favourite stands at `from`.
    const QString moved = view->cellAt(from)->applicationItem()->name;
    // The gap in front of the cell, or behind the last one.
    const QPoint gap = before < 0 ? geometry.cellPosition(last) + QPoint(ViewItem::cellSize + 10, 60)
                                  : geometry.cellPosition(before) + QPoint(-8, 60);
    dragTo(from, gap);
    // A failing check returns from the test at once; the guard then lets go of the button, which
    // would otherwise stay pressed for the next test.
    auto released = qScopeGuard([] { XSupport::releaseButton(); });
    FavoritesDrag* drag = view->arranger()->drag();
    QTRY_VERIFY(drag->isActive());
    // The bar stands in the gap the favourite will go to.
    const int expectedX = before < 0 ? geometry.cellPosition(last).x() + ViewItem::cellSize + 12
                                     : geometry.cellPosition(qMax(before, 1)).x() - 12;
    // The indicator may not exist yet, so the null check comes first and is repeated on each try.
    // In front of a cell, the pointer is 8 pixels left of its edge and the bar is expected at 12,
    // give or take 3. For a drop before cell 0, it is expected in front of cell 1.
    QTRY_VERIFY(drag->indicator() && drag->indicator()->isVisible()
        && qAbs(drag->indicator()->geometry().center().x() - expectedX) <= 3);
    QWidget* bar = drag->indicator();
    QVERIFY(screenShows(*view, bar->geometry().center(), selItemText));
    // Dismissed so that the explicit release below is not followed by a second one.
    released.dismiss();
    XSupport::releaseButton();
    QTRY_VERIFY(!drag->isActive());
    QTRY_COMPARE(favoritesOnDisk(), order);
    QStringList shown { "Pinned" };
    shown += order;
    QCOMPARE(cellNames(*view), shown);
    // The moved favourite stays highlighted where it landed.
    QCOMPARE(view->cellAt(view->highlightedIndex())->applicationItem()->name, moved);
    QCOMPARE(launched.size(), 0);
}

void TestFavoritesReorder::escapeEndsDragWithoutMove()
{
    show(QStringLiteral("Favorites"), { "Calc", "Pad", "Web" });
    QSignalSpy launched(view.get(), &ContentsView::launch);
    // Taken before the drag, to show that the cell is back in its place after Escape.
    const QPoint home = view->cellAt(1)->pos();
    dragTo(1, view->pageGeometry().cellPosition(3) + QPoint(60, 60));
    // The button stays down through Escape and the checks, and is released when the test returns.
    const auto released = qScopeGuard([] { XSupport::releaseButton(); });
    QTRY_VERIFY(view->arranger()->drag()->isActive());
    XSupport::pressKey("Escape");
    QTRY_VERIFY(!view->arranger()->drag()->isActive());
    QCOMPARE(view->cellAt(1)->pos(), home);
    QCOMPARE(favoritesOnDisk(), (QStringList { "Calc", "Pad", "Web" }));
    QCOMPARE(launched.size(), 0);
}

// A press that moves on is a drag wherever it starts; a click launches, and
// the launch lock holds against the click after it.
void TestFavoritesReorder::dragNeverLaunchesClickDoes()
{
    show(QStringLiteral("Apps"), { "Calc" });
    QSignalSpy launched(view.get(), &ContentsView::launch);
    ContentsFixture::InputCounter counter(view.get());
    // Ends inside the cell it started from, so leaving the cell is not what makes it a drag.
    dragTo(2, view->pageGeometry().cellPosition(2) + QPoint(100, 70));
    XSupport::releaseButton();
    // Once the release has been counted, a launch count of zero means something.
    QTRY_COMPARE(counter.releases, 1);
    QCOMPARE(launched.size(), 0);
    XSupport::click(cellCentre(*view, 4));
    QTRY_COMPARE(launched.size(), 1);
    QCOMPARE(launched.at(0).at(0).value<ApplicationItem*>(), view->cellAt(4)->applicationItem());
    XSupport::click(cellCentre(*view, 4));
    // One release from the drag and two from the clicks; the second click has arrived, yet the
    // launch count stays at 1.
    QTRY_COMPARE(counter.releases, 3);
    QCOMPARE(launched.size(), 1);
    QCOMPARE(favoritesOnDisk(), QStringList { "Calc" });
}

void TestFavoritesReorder::ctrlArrowsMove_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<int>("highlighted");
    const QStringList all { "Calc", "Pad", "Web", "Mail", "Chat", "Game", "Draw" };
    QTest::newRow("right") << 1 << "Right"
                           << QStringList { "Pad", "Calc", "Web", "Mail", "Chat", "Game", "Draw" } << 2;
    QTest::newRow("left") << 3 << "Left"
                          << QStringList { "Calc", "Web", "Pad", "Mail", "Chat", "Game", "Draw" } << 2;
    QTest::newRow("left of the first favourite stays") << 1 << "Left" << all << 1;
    QTest::newRow("right of the last stays") << 7 << "Right" << all << 7;
    // Down adds a row of five: cell 1 goes to 6, and the favourites between move up by one.
    QTest::newRow("down a row") << 1 << "Down"
                                << QStringList { "Pad", "Web", "Mail", "Chat", "Game", "Calc", "Draw" } << 6;
    // 3 + 5 = 8 is beyond the last cell, so the move ends at 7.
    QTest::newRow("down past the last goes last")
        << 3 << "Down" << QStringList { "Calc", "Pad", "Mail", "Chat", "Game", "Draw", "Web" } << 7;
    QTest::newRow("up a row") << 7 << "Up"
                              << QStringList { "Calc", "Draw", "Pad", "Web", "Mail", "Chat", "Game" } << 2;
    // 5 - 5 = 0 is the layout's entry, so the move ends at 1.
    QTest::newRow("up past the first favourite goes first")
        << 5 << "Up" << QStringList { "Chat", "Calc", "Pad", "Web", "Mail", "Game", "Draw" } << 1;
}

void TestFavoritesReorder::ctrlArrowsMove()
{
    QFETCH(int, start);
    QFETCH(QString, key);
    QFETCH(int, highlighted);
    show(QStringLiteral("Favorites"), { "Calc", "Pad", "Web", "Mail", "Chat", "Game", "Draw" });
    // The highlight starts at cell 0, so `start` presses bring it to `start`.
    for (int i = 0; i < start; ++i)
        XSupport::pressKey("Right");
    QTRY_COMPARE(view->highlightedIndex(), start);
    const QString moved = view->cellAt(start)->applicationItem()->name;
    // Created after the highlight has arrived, to count Ctrl and the arrow rather than the steps
    // before.
    ContentsFixture::InputCounter counter(view.get());
    XSupport::pressKey(key.toLatin1().constData(), { "Control_L" });
    // In the rows where the order stays, no change could be waited for, so the key count is.
    QTRY_VERIFY(counter.keys >= 2);
    // Compared without retrying: the order must be on disk once the keys are handled.
    QTEST(favoritesOnDisk(), "order");
    QCOMPARE(view->highlightedIndex(), highlighted);
    QCOMPARE(view->cellAt(highlighted)->applicationItem()->name, moved);
}

QTEST_MAIN(TestFavoritesReorder)
#include "tst_favoritesreorder.moc"
