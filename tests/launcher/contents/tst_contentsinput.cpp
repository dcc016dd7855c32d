// SPDX-License-Identifier: GPL-2.0-or-later
// Keyboard, pointer, launch lock, folders and reload of the contents view,
// driven by real X input.

#include "applicationitem.h"
#include "contentsfixture.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>

using namespace ContentsFixture;

class TestContentsInput : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void keyTable_data();
    void keyTable();
    void tabAndHelpKeys_data();
    void tabAndHelpKeys();
    void returnAndClickShareLaunchLock();
    void clicksLaunchOncePerLock();
    void pointerHighlightsAndScrolls();
    void tallTabMakesCellsOnlyWhereSeen_data();
    void tallTabMakesCellsOnlyWhereSeen();
    void launchLockOutlivesScrollingAway();
    void folderOpensAndClosesAfterDoubleClickInterval();
    void backKeysLeaveFolderLikeBackButton_data();
    void backKeysLeaveFolderLikeBackButton();
    void highlightIsTheAccessibleFocus();
    void reloadKeepsTabByLabel();
    void reloadToUnknownLabelForgetsOldCatalogue();
    void reloadKeepsCellsOfUnchangedEntries();

private:
    // A tab "Tab" with `folders` folders (each holding three entries) and `apps` entries, shown at 800 x 400.
    void showTab(int apps, int folders = 0);
    // The same without checking that every entry got a cell.
    void showTabOf(int apps, int folders = 0);
    QPoint cellCentre(int index) const;

    std::unique_ptr<SimpleSettings> settings;
    std::unique_ptr<ContentsView> view;
    QString background;
};

void TestContentsInput::initTestCase()
{
    qRegisterMetaType<ApplicationItem*>();
    background = savePicture(QStringLiteral("bg.png"), solid(QSize(800, 400), pageColor));
}

void TestContentsInput::init()
{
    XSupport::movePointer(QPoint(1020, 760));
}

void TestContentsInput::cleanup()
{
    view.reset();
    settings.reset();
}

void TestContentsInput::showTab(int apps, int folders)
{
    showTabOf(apps, folders);
    QCOMPARE(cellsOf(*view).size(), apps + folders);
}

void TestContentsInput::showTabOf(int apps, int folders)
{
    settings = makeSettings();
    auto* tab = addTab(*settings, QStringLiteral("Tab"), background);
    for (int f = 0; f < folders; ++f) {
        auto* folder
            = addFolder(*tab->contents, QStringLiteral("f%1").arg(f), QStringLiteral("Folder %1").arg(f));
        addApps(*folder->contents, 3, QStringLiteral("Inner "));
    }
    addApps(*tab->contents, apps);
    view = std::make_unique<ContentsView>(settings.get(), nullptr);
    QVERIFY(showAt(*view, QSize(800, 400)));
    view->slotTabChanged(QStringLiteral("Tab"));
    QVERIFY(view->hasFocus());
}

QPoint TestContentsInput::cellCentre(int index) const
{
    return onScreen(*view, cellsOf(*view)[index]->geometry().center());
}

// Seven cells in five columns: 0-4 in the first row, 5 and 6 in the second.
void TestContentsInput::keyTable_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("expected");

    QTest::newRow("downToCellBelow") << 0 << "Down" << 5;
    QTest::newRow("downRightOfLastCellGoesToLast") << 2 << "Down" << 6;
    QTest::newRow("downFromFarRightGoesToLast") << 4 << "Down" << 6;
    QTest::newRow("downAboveLastCellColumnGoesToIt") << 1 << "Down" << 6;
    QTest::newRow("downFromLastRowStays") << 5 << "Down" << 5;
    QTest::newRow("upToCellAbove") << 6 << "Up" << 1;
    QTest::newRow("upFromFirstRowStays") << 3 << "Up" << 3;
    QTest::newRow("leftFromFirstStays") << 0 << "Left" << 0;
    QTest::newRow("leftWrapsToRowAbove") << 5 << "Left" << 4;
    QTest::newRow("rightWrapsToNextRow") << 4 << "Right" << 5;
    QTest::newRow("rightFromLastStays") << 6 << "Right" << 6;
    QTest::newRow("homeGoesToFirst") << 4 << "Home" << 0;
    QTest::newRow("endGoesToLast") << 1 << "End" << 6;
    QTest::newRow("otherKeyDoesNothing") << 3 << "F5" << 3;
}

void TestContentsInput::keyTable()
{
    QFETCH(int, start);
    QFETCH(QString, key);
    QFETCH(int, expected);

    showTab(7);
    cellsOf(*view)[start]->setSelected(true);
    QCOMPARE(selectedIndex(*view), start);

    InputCounter counter(view.get());
    XSupport::pressKey(key.toLatin1().constData());
    QTRY_COMPARE(counter.keys, 1);
    QCOMPARE(selectedIndex(*view), expected);
}

void TestContentsInput::tabAndHelpKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("modifiers");
    QTest::addColumn<bool>("inFolder");
    QTest::addColumn<QVariantList>("nextTab");
    QTest::addColumn<int>("help");

    const QStringList none;
    QTest::newRow("tabStepsForward") << "Tab" << none << false << QVariantList { false } << 0;
    QTest::newRow("shiftTabStepsBack")
        << "Tab" << QStringList { "Shift_L" } << false << QVariantList { true } << 0;
    QTest::newRow("controlTabIgnored")
        << "Tab" << QStringList { "Control_L" } << false << QVariantList {} << 0;
    QTest::newRow("f1AsksForHelp") << "F1" << none << false << QVariantList {} << 1;
    QTest::newRow("tabInFolderReturnsToTab") << "Tab" << none << true << QVariantList {} << 0;
    QTest::newRow("shiftTabInFolderReturnsToTab")
        << "Tab" << QStringList { "Shift_L" } << true << QVariantList {} << 0;
}

void TestContentsInput::tabAndHelpKeys()
{
    QFETCH(QString, key);
    QFETCH(QStringList, modifiers);
    QFETCH(bool, inFolder);
    QFETCH(QVariantList, nextTab);
    QFETCH(int, help);

    showTab(2, 1);
    if (inFolder) {
        XSupport::pressKey("Return");
        QTRY_VERIFY(backButton(*view)->isVisible());
        QCOMPARE(cellsOf(*view).size(), 3);
    }
    QSignalSpy nextSpy(view.get(), &ContentsView::nextTab);
    QSignalSpy helpSpy(view.get(), &ContentsView::launchHelp);
    InputCounter counter(view.get());
    XSupport::pressKey(key.toLatin1().constData(), modifiers);
    QTRY_VERIFY(counter.keys >= 1);

    QCOMPARE(nextSpy.size(), nextTab.isEmpty() ? 0 : 1);
    if (!nextTab.isEmpty())
        QCOMPARE(nextSpy.at(0).at(0).toBool(), nextTab.at(0).toBool());
    QCOMPARE(helpSpy.size(), help);
    // Tab inside a folder goes straight back to the tab's top level.
    QCOMPARE(backButton(*view)->isVisible(), false);
    QCOMPARE(cellsOf(*view).size(), 3);
    QCOMPARE(selectedIndex(*view), 0);
}

void TestContentsInput::returnAndClickShareLaunchLock()
{
    showTab(3);
    QSignalSpy launched(view.get(), &ContentsView::launch);
    InputCounter counter(view.get());

    XSupport::pressKey("Return");
    QTRY_COMPARE(launched.size(), 1);
    auto* item = launched.at(0).at(0).value<ApplicationItem*>();
    QCOMPARE(item, cellsOf(*view)[0]->applicationItem());
    QCOMPARE(item->exec, QStringLiteral(" /bin/true App 0"));

    // Return again, then a click on the same cell: both within the lock.
    XSupport::pressKey("Return");
    XSupport::click(cellCentre(0));
    QTRY_COMPARE(counter.releases, 1);
    QTRY_COMPARE(counter.keys, 2);
    QCOMPARE(launched.size(), 1);

    // The reverse: a click, then the keypad Enter on the same cell.
    XSupport::click(cellCentre(1));
    QTRY_COMPARE(launched.size(), 2);
    QCOMPARE(selectedIndex(*view), 1);
    XSupport::pressKey("KP_Enter");
    QTRY_COMPARE(counter.keys, 3);
    QCOMPARE(launched.size(), 2);

    // Enter on a cell that was not launched starts it.
    XSupport::pressKey("Right");
    XSupport::pressKey("KP_Enter");
    QTRY_COMPARE(launched.size(), 3);
    QCOMPARE(launched.at(2).at(0).value<ApplicationItem*>(), cellsOf(*view)[2]->applicationItem());
}

void TestContentsInput::clicksLaunchOncePerLock()
{
    showTab(3);
    QSignalSpy launched(view.get(), &ContentsView::launch);
    InputCounter counter(view.get());
    QElapsedTimer clock;
    QList<qint64> launchTimes;
    connect(view.get(), &ContentsView::launch, this, [&] { launchTimes << clock.elapsed(); });
    clock.start();

    XSupport::click(cellCentre(0));
    XSupport::click(cellCentre(0));
    QTRY_COMPARE(counter.releases, 2);
    QCOMPARE(launched.size(), 1);

    // A double click asks once; the lock is per cell, so another cell launches at once.
    XSupport::doubleClick(cellCentre(1));
    QTRY_COMPARE(counter.releases, 4);
    QCOMPARE(launched.size(), 2);
    XSupport::click(cellCentre(2));
    QTRY_COMPARE(launched.size(), 3);
    QCOMPARE(launched.at(2).at(0).value<ApplicationItem*>(), cellsOf(*view)[2]->applicationItem());

    // Clicking the first cell over and over launches it again only once the lock has run out.
    const QPoint first = cellCentre(0);
    QTRY_VERIFY_WITH_TIMEOUT((XSupport::click(first), launched.size() == 4), 4000);
    QCOMPARE(launched.at(3).at(0).value<ApplicationItem*>(), cellsOf(*view)[0]->applicationItem());
    QVERIFY2(launchTimes[3] - launchTimes[0] >= 2000,
        qPrintable(QString::number(launchTimes[3] - launchTimes[0])));
}

void TestContentsInput::pointerHighlightsAndScrolls()
{
    showTab(12);
    QCOMPARE(selectedIndex(*view), 0);

    XSupport::movePointer(cellCentre(3));
    QTRY_COMPARE(selectedIndex(*view), 3);
    // Off the cells (into the gap between two columns) the highlight stays.
    InputCounter counter(view.get());
    XSupport::movePointer(onScreen(*view, QPoint(25 + 130 + 12, 70)));
    XSupport::movePointer(onScreen(*view, QPoint(25 + 130 + 10, 60)));
    QTRY_VERIFY(counter.moves >= 2);
    QCOMPARE(selectedIndex(*view), 3);
    QCOMPARE(view->verticalScrollBar()->value(), 0);

    // Cell 10 starts at y 280 and is cut off at 400: it scrolls fully into view, 280 + 135 - 400.
    XSupport::movePointer(onScreen(*view, QPoint(90, 300)));
    QTRY_COMPARE(selectedIndex(*view), 10);
    QTRY_COMPARE(view->verticalScrollBar()->value(), 15);

    // Home scrolls back up, to 5 above the first row.
    XSupport::pressKey("Home");
    QTRY_COMPARE(selectedIndex(*view), 0);
    QCOMPARE(view->verticalScrollBar()->value(), 5);
}

// A tab far longer than the view: cells exist for the rows that can be seen
// and one more, and for the highlighted entry; keys, the scroll bar and the
// pointer reach every entry all the same.
void TestContentsInput::tallTabMakesCellsOnlyWhereSeen_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("scrollToEnd");
    QTest::addColumn<int>("expected");

    QTest::newRow("endGoesToLastEntry") << QStringList { "End" } << false << 199;
    QTest::newRow("downWalksPastMadeRows") << QStringList(8, QStringLiteral("Down")) << false << 40;
    QTest::newRow("upFromEndComesBack") << QStringList { "End", "Up", "Up" } << false << 189;
    QTest::newRow("leftFromEndStepsBack") << QStringList { "End", "Left" } << false << 198;
    QTest::newRow("homeAfterEndReturnsToFirst") << QStringList { "End", "Home" } << false << 0;
    // Rows 38 and 39 are the last; the pointer rests on entry 192.
    QTest::newRow("pointerAfterScrollBar") << QStringList() << true << 192;
}

void TestContentsInput::tallTabMakesCellsOnlyWhereSeen()
{
    QFETCH(QStringList, keys);
    QFETCH(bool, scrollToEnd);
    QFETCH(int, expected);

    showTabOf(200);
    // 400 high: four rows meet the viewport, one more is made.
    QCOMPARE(cellsOf(*view).size(), 20);
    const auto gridPos = [](int n) { return QPoint((n % 5) * 155 + 25, (n / 5) * 135 + 10); };
    InputCounter counter(view.get());
    for (const QString& key : keys)
        XSupport::pressKey(key.toLatin1().constData());
    QTRY_COMPARE(counter.keys, int(keys.size()));
    if (scrollToEnd) {
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        XSupport::movePointer(onScreen(*view, gridPos(expected) + QPoint(65, 65)));
        QTRY_VERIFY(selectedIndex(*view) >= 0
            && cellsOf(*view)[selectedIndex(*view)]->applicationItem()->name == QStringLiteral("App 192"));
    }

    const QList<ViewItem*> cells = cellsOf(*view);
    QVERIFY2(cells.size() <= 26, qPrintable(QString::number(cells.size())));
    for (const ViewItem* cell : cells) {
        const int n = cell->applicationItem()->name.mid(4).toInt();
        QCOMPARE(cell->pos(), gridPos(n));
    }
    const int selected = selectedIndex(*view);
    QVERIFY(selected >= 0);
    QCOMPARE(cells[selected]->applicationItem()->name, QStringLiteral("App %1").arg(expected));
    QVERIFY(screenShows(*view, gridPos(expected) + QPoint(10, 40), selectedIconColor));
    // Its neighbours in sight are there too.
    const int neighbour = expected % 5 == 4 ? expected - 1 : expected + 1;
    if (neighbour < 200)
        QVERIFY(screenShows(*view, gridPos(neighbour) + QPoint(10, 40), iconColor));

    QSignalSpy launched(view.get(), &ContentsView::launch);
    XSupport::pressKey("Return");
    QTRY_COMPARE(launched.size(), 1);
    QCOMPARE(launched.at(0).at(0).value<ApplicationItem*>()->exec,
        QStringLiteral(" /bin/true App %1").arg(expected));
}

// A cell scrolled out of sight and back keeps its two-second launch lock.
void TestContentsInput::launchLockOutlivesScrollingAway()
{
    showTabOf(200);
    QSignalSpy launched(view.get(), &ContentsView::launch);
    InputCounter counter(view.get());
    XSupport::pressKey("Return");
    QTRY_COMPARE(launched.size(), 1);
    XSupport::pressKey("End");
    XSupport::pressKey("Home");
    XSupport::pressKey("Return");
    QTRY_COMPARE(counter.keys, 4);
    QCOMPARE(launched.size(), 1);
    // Once the lock has run out, it launches again.
    QTRY_VERIFY_WITH_TIMEOUT((XSupport::pressKey("Return"), launched.size() == 2), 4000);
}

void TestContentsInput::folderOpensAndClosesAfterDoubleClickInterval()
{
    settings = makeSettings();
    auto* tab = addTab(*settings, QStringLiteral("Tab"), background);
    auto* outer = addFolder(*tab->contents, QStringLiteral("outer"), QStringLiteral("Outer"));
    addApps(*addFolder(*outer->contents, QStringLiteral("inner"), QStringLiteral("Inner"))->contents, 2);
    addApps(*outer->contents, 1);
    addApps(*tab->contents, 2);
    view = std::make_unique<ContentsView>(settings.get(), nullptr);
    QVERIFY(showAt(*view, QSize(800, 400)));
    view->slotTabChanged(QStringLiteral("Tab"));
    QSignalSpy launched(view.get(), &ContentsView::launch);
    const int delay = QApplication::doubleClickInterval() + 1;
    UpArrowViewItem* button = backButton(*view);

    QElapsedTimer clock;
    XSupport::click(cellCentre(0));
    clock.start();
    QCOMPARE(cellsOf(*view).size(), 3);
    QTRY_VERIFY(button->isVisible());
    QVERIFY(clock.elapsed() >= delay - 1);
    QCOMPARE(cellsOf(*view).size(), 2);
    QCOMPARE(launched.size(), 0);

    // A folder inside the folder: opened the same way, the path grows.
    XSupport::click(cellCentre(0));
    QTRY_COMPARE(cellsOf(*view).size(), 2);
    QTRY_VERIFY(cellsOf(*view)[0]->applicationItem()->name.startsWith(QLatin1String("Inner")));
    QVERIFY(button->isVisible());

    // The back button goes to the tab's top level, not one level up.
    XSupport::click(onScreen(*view, button->geometry().center()));
    clock.restart();
    QCOMPARE(button->isVisible(), true);
    QTRY_VERIFY(!button->isVisible());
    QVERIFY(clock.elapsed() >= delay - 1);
    QCOMPARE(cellsOf(*view).size(), 3);
    QCOMPARE(selectedIndex(*view), 0);
    QCOMPARE(launched.size(), 0);
}

void TestContentsInput::backKeysLeaveFolderLikeBackButton_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("inFolder");

    QTest::newRow("escapeInFolder") << "Escape" << true;
    QTest::newRow("backspaceInFolder") << "BackSpace" << true;
    QTest::newRow("escapeAtTopLevel") << "Escape" << false;
    QTest::newRow("backspaceAtTopLevel") << "BackSpace" << false;
}

void TestContentsInput::backKeysLeaveFolderLikeBackButton()
{
    QFETCH(QString, key);
    QFETCH(bool, inFolder);

    showTab(2, 1);
    if (inFolder) {
        XSupport::pressKey("Return");
        QTRY_VERIFY(backButton(*view)->isVisible());
        QCOMPARE(cellsOf(*view).size(), 3);
    }
    cellsOf(*view)[1]->setSelected(true);
    QSignalSpy nextSpy(view.get(), &ContentsView::nextTab);
    QSignalSpy launched(view.get(), &ContentsView::launch);
    InputCounter counter(view.get());
    QElapsedTimer clock;
    XSupport::pressKey(key.toLatin1().constData());
    clock.start();
    QTRY_COMPARE(counter.keys, 1);
    if (inFolder) {
        // After the same delay as a click on the back button, to the tab's top level.
        QTRY_VERIFY(!backButton(*view)->isVisible());
        QVERIFY(clock.elapsed() >= QApplication::doubleClickInterval());
        QCOMPARE(cellsOf(*view).size(), 3);
        QCOMPARE(cellsOf(*view)[0]->applicationItem()->isFolder, true);
        QCOMPARE(selectedIndex(*view), 0);
    } else {
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QCOMPARE(cellsOf(*view).size(), 3);
        QCOMPARE(selectedIndex(*view), 1);
    }
    QCOMPARE(nextSpy.size(), 0);
    QCOMPARE(launched.size(), 0);
}

// What assistive technology is told of the cells (tests/launcher/shell's
// screen reader test hears it through a real bus): buttons named after their
// entries, the highlighted one focused while the view has the keyboard focus.
void TestContentsInput::highlightIsTheAccessibleFocus()
{
    settings = makeSettings();
    auto* tab = addTab(*settings, QStringLiteral("Tab"), background);
    addApps(*tab->contents, 3);
    tab->contents->items[1]->desc = QStringLiteral("The second one");
    view = std::make_unique<ContentsView>(settings.get(), nullptr);
    QVERIFY(showAt(*view, QSize(800, 400)));
    view->slotTabChanged(QStringLiteral("Tab"));
    QVERIFY(view->hasFocus());

    const QList<ViewItem*> cells = cellsOf(*view);
    const auto focused = [&cells] {
        QList<int> which;
        for (int i = 0; i < cells.size(); ++i)
            if (QAccessible::queryAccessibleInterface(cells[i])->state().focused)
                which << i;
        return which;
    };
    const QStringList descriptions { QString(), QStringLiteral("The second one"), QString() };
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(cells[i]);
        QCOMPARE(cell->role(), QAccessible::Button);
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("App %1").arg(i));
        // A description that only repeats the name is not read out twice.
        QCOMPARE(cell->text(QAccessible::Description), descriptions[i]);
        QVERIFY(cell->state().focusable);
    }
    QCOMPARE(focused(), QList<int> { 0 });

    // The keys and the pointer move it with the highlight.
    XSupport::pressKey("Right");
    QTRY_COMPARE(focused(), QList<int> { 1 });
    XSupport::movePointer(cellCentre(2));
    XSupport::movePointer(cellCentre(2) + QPoint(2, 2));
    QTRY_COMPARE(focused(), QList<int> { 2 });

    // Without the keyboard focus the view's highlight is nobody's focus.
    QLineEdit elsewhere(view.get());
    elsewhere.show();
    elsewhere.setFocus();
    QTRY_VERIFY(!view->hasFocus());
    QCOMPARE(focused(), QList<int> {});
    view->setFocus();
    QTRY_COMPARE(focused(), QList<int> { 2 });
}

void TestContentsInput::reloadKeepsTabByLabel()
{
    showTab(2, 1);
    XSupport::pressKey("Return");
    QTRY_VERIFY(backButton(*view)->isVisible());

    auto next = makeSettings();
    addApps(*addTab(*next, QStringLiteral("Other"), background)->contents, 1);
    addApps(*addTab(*next, QStringLiteral("Tab"), background)->contents, 5);
    // The main window destroys the old catalogue before it hands over the new one.
    settings = std::move(next);
    view->reload(settings.get(), QStringLiteral("Tab"));
    QCOMPARE(cellsOf(*view).size(), 5);
    QVERIFY(!backButton(*view)->isVisible());
    QCOMPARE(selectedIndex(*view), 0);
}

void TestContentsInput::reloadToUnknownLabelForgetsOldCatalogue()
{
    showTab(2, 1);
    QSignalSpy launched(view.get(), &ContentsView::launch);
    InputCounter counter(view.get());
    // A folder about to open when the catalogue is replaced.
    XSupport::pressKey("Return");
    QTRY_COMPARE(counter.keys, 1);

    auto next = makeSettings();
    addApps(*addTab(*next, QStringLiteral("Other"), background)->contents, 4);
    settings = std::move(next);
    view->reload(settings.get(), QStringLiteral("Gone"));
    QCOMPARE(cellsOf(*view).size(), 0);
    QVERIFY(!backButton(*view)->isVisible());

    // Nothing of the destroyed catalogue is reached again: not by the pending
    // folder, the availability check, keys, or a resize.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QMetaObject::invokeMethod(view.get(), "slotUpdateView");
    XSupport::pressKey("Return");
    XSupport::pressKey("Down");
    QTRY_COMPARE(counter.keys, 3);
    view->resize(700, 400);
    QTRY_COMPARE(view->width(), 700);
    QCOMPARE(cellsOf(*view).size(), 0);
    QCOMPARE(launched.size(), 0);

    // The next tab change shows the new catalogue.
    view->slotTabChanged(QStringLiteral("Other"));
    QCOMPARE(cellsOf(*view).size(), 4);
}

QTEST_MAIN(TestContentsInput)
void TestContentsInput::reloadKeepsCellsOfUnchangedEntries()
{
    // Three entries: one stays, one is renamed, the picture of one is replaced.
    const QString picture = savePicture(QStringLiteral("own.png"), solid(QSize(130, 130), Qt::red));
    const auto fill = [&picture](SimpleSettings& catalogue, const QString& renamed) {
        auto* tab = addTab(catalogue, QStringLiteral("Tab"), QString());
        addApp(*tab->contents, QStringLiteral("Stays"));
        addApp(*tab->contents, renamed)->extraArgs = QStringLiteral("/bin/true Renamed");
        addApp(*tab->contents, QStringLiteral("Repainted"))->icon = picture;
    };
    // Both made first: each writes the skin's pictures anew.
    settings = makeSettings();
    fill(*settings, QStringLiteral("Old name"));
    auto next = makeSettings();
    fill(*next, QStringLiteral("New name"));
    view = std::make_unique<ContentsView>(settings.get(), nullptr);
    QVERIFY(showAt(*view, QSize(800, 400)));
    view->slotTabChanged(QStringLiteral("Tab"));
    QList<QPointer<ViewItem>> before;
    for (int i = 0; i < 3; ++i)
        before << view->cellAt(i);
    // A start of the entry that stays holds its launch lock across the reload.
    QVERIFY(before[0]->tryLaunch());

    QVERIFY(savePicture(QStringLiteral("own.png"), solid(QSize(130, 130), Qt::blue)) == picture);
    // As the main window does on every reload.
    ViewItem::clearPictureCache();
    view->reload(next.get(), QStringLiteral("Tab"));
    settings = std::move(next);

    QCOMPARE(view->cellAt(0), before[0].data());
    QVERIFY(before[0]->isLaunchLocked());
    QVERIFY(!before[1] && !before[2]);
    QCOMPARE(view->cellAt(1)->shownName(), QStringLiteral("New name"));
    QCOMPARE(view->cellAt(2)->pixmap().toImage().pixelColor(65, 65), QColor(Qt::blue));
    // The highlight is where a fresh page puts it, on one cell.
    QCOMPARE(view->highlightedIndex(), 0);
    QVERIFY(view->cellAt(0)->isSelected());
    QVERIFY(selectedIndex(*view) >= 0);
    QCOMPARE(cellsOf(*view).size(), 3);
}

#include "tst_contentsinput.moc"
