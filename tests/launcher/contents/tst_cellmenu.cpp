// SPDX-License-Identifier: GPL-2.0-or-later
// The menu of an application cell, driven by real X input: every way to open
// it, what it offers where, adding and removing favourites in place (the
// file written at once, the Favorites tab shown anew without a reload),
// desktop actions and the editor started through the view's launch, locked
// favourites, the mode's colours, German texts and what a screen reader is
// told.

#include "arrangefixture.h"
#include "favorites.h"
#include "fixture.h"
#include "paths.h"
#include "siteconfig.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTranslator>

#include <sys/mount.h>

using namespace ArrangeFixture;

class TestCellMenu : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void opensEveryWay_data();
    void opensEveryWay();
    void offersWhatApplies_data();
    void offersWhatApplies();
    void keyboardChoosesAnEntry();
    void addShowsOnFavoritesAtOnce();
    void removeOnFavoritesTabInPlace();
    void desktopActionAndEditorLaunch();
    void lockedFavoritesOfferNoChange_data();
    void lockedFavoritesOfferNoChange();
    void favoritesFixedBySiteOfferNothingOfThem();
    void drawnInTheModesColours();
    void germanTexts();
    void screenReaderSeesTheMenu();

private:
    void show(const QString& tab, const QStringList& favorites = { "Calc" });

    std::unique_ptr<SimpleSettings> settings;
    std::unique_ptr<ContentsView> view;
    QString background;
};

void TestCellMenu::initTestCase()
{
    qRegisterMetaType<ApplicationItem*>();
    background = savePicture(QStringLiteral("bg.png"), solid(QSize(800, 400), pageColor));
}

void TestCellMenu::init()
{
    XSupport::movePointer(QPoint(1020, 760));
}

void TestCellMenu::cleanup()
{
    view.reset();
    settings.reset();
}

void TestCellMenu::show(const QString& tab, const QStringList& favorites)
{
    settings = makeCatalogue(background, favorites);
    view = std::make_unique<ContentsView>(settings.get(), nullptr);
    QVERIFY(showAt(*view, QSize(800, 400)));
    view->slotTabChanged(tab);
    QTRY_VERIFY(view->entryCount() > 0 && view->cellAt(0));
}

void TestCellMenu::opensEveryWay_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("right button") << "button";
    QTest::newRow("Menu key") << "Menu";
    QTest::newRow("Shift+F10") << "F10";
}

void TestCellMenu::opensEveryWay()
{
    QFETCH(QString, how);
    show(QStringLiteral("Apps"));
    // The second cell: the pointer's and the keyboard's way both reach it.
    XSupport::pressKey("Right");
    QTRY_COMPARE(view->highlightedIndex(), 1);
    if (how == "button")
        XSupport::click(cellCentre(*view, 1), 3);
    else if (how == "Menu")
        XSupport::pressKey("Menu");
    else
        XSupport::pressKey("F10", { "Shift_L" });
    CellMenu* menu = waitForMenu(*view);
    QVERIFY(menu);
    QCOMPARE(menu->accessibleName(), QStringLiteral("Menu of Calc"));
    QCOMPARE(view->highlightedIndex(), 1);
    // It opens on the cell.
    const QRect cell(
        view->cellAt(1)->mapToGlobal(QPoint(0, 0)), QSize(ViewItem::cellSize, ViewItem::cellSize));
    QVERIFY(cell.contains(menu->geometry().topLeft()));
    XSupport::pressKey("Escape");
    QTRY_VERIFY(!view->arranger()->openMenu());
    QVERIFY(view->hasFocus());
}

void TestCellMenu::offersWhatApplies_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("texts");
    const QString edit = QStringLiteral("Edit favourites...");
    QTest::newRow("not a favourite") << "Apps" << 3 << QStringList { "Add to Favorites", "-", edit };
    QTest::newRow("a favourite elsewhere, with actions")
        << "Apps" << 0
        << QStringList { "Remove from Favorites", "-", "New Window", "Preferences", "-", edit };
    QTest::newRow("placed by the layout")
        << "Favorites" << 0 << QStringList { "[Always on Favorites: the layout puts it there]", "-", edit };
    QTest::newRow("first favourite of the tab")
        << "Favorites" << 1 << QStringList { "Remove from Favorites", "Move Right", "-", edit };
    QTest::newRow("a favourite between two")
        << "Favorites" << 2
        << QStringList { "Remove from Favorites", "Move Left", "Move Right", "-", "New Window", "Preferences",
               "-", edit };
    QTest::newRow("last favourite of the tab")
        << "Favorites" << 3 << QStringList { "Remove from Favorites", "Move Left", "-", edit };
}

void TestCellMenu::offersWhatApplies()
{
    QFETCH(QString, tab);
    QFETCH(int, index);
    show(tab, { "Calc", "Pad", "Web" });
    XSupport::click(cellCentre(*view, index), 3);
    CellMenu* menu = waitForMenu(*view);
    QVERIFY(menu);
    QTEST(menuTexts(menu), "texts");
    // Shortcuts of the moves are shown beside them.
    if (QAction* left = menuAction(menu, QStringLiteral("Move Left")))
        QCOMPARE(left->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Left));
    XSupport::pressKey("Escape");
    QTRY_VERIFY(!view->arranger()->openMenu());
}

void TestCellMenu::keyboardChoosesAnEntry()
{
    show(QStringLiteral("Apps"));
    XSupport::pressKey("Menu");
    QVERIFY(waitForMenu(*view));
    // Down to the first entry, Return chooses it: Pad is a favourite now.
    XSupport::pressKey("Down");
    XSupport::pressKey("Return");
    QTRY_COMPARE(favoritesOnDisk(), (QStringList { "Calc", "Pad" }));
    QTRY_VERIFY(!view->arranger()->openMenu());
}

// Added on another tab: the file has it at once, and so has the Favorites
// tab of the catalogue in use, which is not loaded again.
void TestCellMenu::addShowsOnFavoritesAtOnce()
{
    show(QStringLiteral("Apps"));
    const SimpleCategory* apps = settings->categories[0].get();
    const CategoryItem* firstApp = apps->contents->items[0].get();
    XSupport::click(cellCentre(*view, 3), 3); // Mail
    CellMenu* menu = waitForMenu(*view);
    QVERIFY(menu);
    QSignalSpy changed(view.get(), &ContentsView::favoritesChanged);
    QVERIFY(clickMenu(menu, QStringLiteral("Add to Favorites")));
    QCOMPARE(favoritesOnDisk(), (QStringList { "Calc", "Mail" }));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(settings->categories[0]->contents->items[0].get(), firstApp);
    // The menu now offers the way back.
    XSupport::click(cellCentre(*view, 3), 3);
    menu = waitForMenu(*view);
    QVERIFY(menu);
    QCOMPARE(menuTexts(menu).first(), QStringLiteral("Remove from Favorites"));
    XSupport::pressKey("Escape");
    QTRY_VERIFY(!view->arranger()->openMenu());

    view->slotTabChanged(QStringLiteral("Favorites"));
    QCOMPARE(cellNames(*view), (QStringList { "Pinned", "Calc", "Mail" }));
}

// Removed on the Favorites tab: the cell goes at once, the next one is
// highlighted, the page stays where it was and shows the change.
void TestCellMenu::removeOnFavoritesTabInPlace()
{
    show(QStringLiteral("Favorites"), { "Calc", "Pad", "Web" });
    QCOMPARE(cellNames(*view), (QStringList { "Pinned", "Calc", "Pad", "Web" }));
    XSupport::click(cellCentre(*view, 1), 3);
    CellMenu* menu = waitForMenu(*view);
    QVERIFY(menu);
    const QPoint lastCell = view->widget()->mapFromGlobal(cellCentre(*view, 3));
    QVERIFY(clickMenu(menu, QStringLiteral("Remove from Favorites")));
    QCOMPARE(favoritesOnDisk(), (QStringList { "Pad", "Web" }));
    QCOMPARE(cellNames(*view), (QStringList { "Pinned", "Pad", "Web" }));
    QCOMPARE(view->highlightedIndex(), 1);
    // Where the last cell was, the page shows through.
    QVERIFY(screenShows(*view, lastCell, pageColor));
}

// Desktop actions and the editor go the way a cell's launch goes: the view's
// launch signal, with the program's window class and startup notification.
void TestCellMenu::desktopActionAndEditorLaunch()
{
    // The editor as its desktop entry in the applications folder describes it.
    const QString applications = QString::fromUtf8(Paths::applicationsDir);
    QVERIFY(Fixture::mountTmpfs(applications));
    const auto unmount = qScopeGuard([&] { ::umount(QFile::encodeName(applications).constData()); });
    Fixture::writeFile(applications + QStringLiteral("VelkCustomizer.desktop"),
        "[Desktop Entry]\nType=Application\nName=Edit favorites\nExec=velk-session-tool VelkCustomizer\n");
    show(QStringLiteral("Apps"));
    QSignalSpy launched(view.get(), &ContentsView::launch);
    QList<ApplicationItem> records;
    connect(view.get(), &ContentsView::launch, this, [&](ApplicationItem* item) { records << *item; });

    XSupport::click(cellCentre(*view, 0), 3);
    CellMenu* menu = waitForMenu(*view);
    QVERIFY(menu);
    QVERIFY(clickMenu(menu, QStringLiteral("Preferences")));
    QTRY_COMPARE(records.size(), 1);
    QCOMPARE(records[0].exec, QStringLiteral("pad --preferences \"%c\""));
    QCOMPARE(records[0].name, QStringLiteral("Pad"));
    QCOMPARE(records[0].icon, skinDir() + QStringLiteral("/icon_sel.png"));
    QCOMPARE(records[0].startupWMClass, QStringLiteral("PadClass"));
    QVERIFY(records[0].startupNotify);
    QVERIFY(!records[0].isFolder);
    // Choosing from the menu is no click on the cell: its launch lock is free.
    QVERIFY(!view->cellAt(0)->isLaunchLocked());

    XSupport::click(cellCentre(*view, 0), 3);
    menu = waitForMenu(*view);
    QVERIFY(menu);
    QVERIFY(clickMenu(menu, QStringLiteral("Edit favourites...")));
    QTRY_COMPARE(records.size(), 2);
    QCOMPARE(records[1].exec, QStringLiteral("velk-session-tool VelkCustomizer"));
    QCOMPARE(launched.size(), 2);
}

void TestCellMenu::lockedFavoritesOfferNoChange_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("read-only file") << "file";
    QTest::newRow("read-only folder") << "folder";
}

void TestCellMenu::lockedFavoritesOfferNoChange()
{
    QFETCH(QString, what);
    show(QStringLiteral("Favorites"), { "Calc", "Pad", "Web" });
    const QString target = what == "file" ? favoritesFilePath() : favoritesDirPath();
    QVERIFY(Fixture::bindMount(target, target, true));
    const auto unmount = qScopeGuard([&] { ::umount(QFile::encodeName(target).constData()); });

    XSupport::click(cellCentre(*view, 2), 3);
    CellMenu* menu = waitForMenu(*view);
    QVERIFY(menu);
    QCOMPARE(menuTexts(menu),
        (QStringList { "[Favorites are locked and cannot be changed]", "-", "New Window", "Preferences", "-",
            "Edit favourites..." }));
    XSupport::pressKey("Escape");
    QTRY_VERIFY(!view->arranger()->openMenu());
    // Nor do the keys move anything.
    XSupport::pressKey("Right", { "Control_L" });
    QTRY_COMPARE(view->highlightedIndex(), 3);
    QCOMPARE(favoritesOnDisk(), (QStringList { "Calc", "Pad", "Web" }));
    QCOMPARE(cellNames(*view), (QStringList { "Pinned", "Calc", "Pad", "Web" }));
}

// An administrator's lock is not shown and then refused: the favourites
// have no entry in the menu at all, nor has the editor.
void TestCellMenu::favoritesFixedBySiteOfferNothingOfThem()
{
    QVERIFY(Fixture::writeSiteConfig(Paths::text(Paths::siteConfig), "[everyone]\nfavorites = off\n"));
    const auto open = qScopeGuard([] { Fixture::writeSiteConfig(Paths::text(Paths::siteConfig), {}); });
    show(QStringLiteral("Apps"));
    // As the loader records it for this user.
    settings->site = SiteConfig::forThisUser();
    QVERIFY(!settings->site.favorites);
    XSupport::click(cellCentre(*view, 0), 3);
    CellMenu* menu = waitForMenu(*view);
    QVERIFY(menu);
    QCOMPARE(menuTexts(menu), (QStringList { "-", "New Window", "Preferences" }));
    XSupport::pressKey("Escape");
    QTRY_VERIFY(!view->arranger()->openMenu());
    QVERIFY(!favoritesChangeable());
}

void TestCellMenu::drawnInTheModesColours()
{
    show(QStringLiteral("Apps"));
    XSupport::click(cellCentre(*view, 0), 3);
    CellMenu* menu = waitForMenu(*view);
    QVERIFY(menu);
    // On the screen: the menu's own area in the page colour, the entry under
    // the pointer in the highlight colour.
    QAction* add = menuAction(menu, QStringLiteral("Add to Favorites"));
    const QRect entry = menu->actionGeometry(add).translated(menu->mapToGlobal(QPoint(0, 0)));
    XSupport::movePointer(entry.center());
    QTRY_COMPARE(menu->activeAction(), add);
    QVERIFY(QTest::qWaitFor([&] {
        const QImage screen = XSupport::grabScreen();
        return screen.pixelColor(entry.left() + 3, entry.center().y()) == selItemText
            && screen.pixelColor(menu->mapToGlobal(QPoint(menu->width() - 3, menu->height() - 3)))
            == pageColor
            && screen.pixelColor(menu->mapToGlobal(QPoint(0, 0))) == itemText;
    }));
    XSupport::pressKey("Escape");
    QTRY_VERIFY(!view->arranger()->openMenu());
}

void TestCellMenu::germanTexts()
{
    QTranslator german;
    QVERIFY(german.load(QStringLiteral(VELK_QM_DIR "/VelkLauncher_de.qm")));
    QVERIFY(QCoreApplication::installTranslator(&german));
    const auto remove = qScopeGuard([&] { QCoreApplication::removeTranslator(&german); });
    show(QStringLiteral("Favorites"), { "Calc", "Pad", "Web" });
    settings->lang = QStringLiteral("de_DE");
    view->slotTabChanged(QStringLiteral("Favorites"));
    QTRY_VERIFY(view->cellAt(2));
    XSupport::click(cellCentre(*view, 2), 3);
    CellMenu* menu = waitForMenu(*view);
    QVERIFY(menu);
    QCOMPARE(menuTexts(menu),
        (QStringList { "Aus Favoriten entfernen", "Nach links verschieben", "Nach rechts verschieben", "-",
            "Neues Fenster", "Einstellungen", "-", QString::fromUtf8("Favoriten bearbeiten …") }));
    QCOMPARE(menu->accessibleName(), QStringLiteral("Menü von Pad"));
    XSupport::pressKey("Escape");
    QTRY_VERIFY(!view->arranger()->openMenu());
    XSupport::click(cellCentre(*view, 0), 3);
    menu = waitForMenu(*view);
    QVERIFY(menu);
    QCOMPARE(menuTexts(menu).first(), QStringLiteral("[Immer in den Favoriten: vom Layout dort platziert]"));
    XSupport::pressKey("Escape");
    QTRY_VERIFY(!view->arranger()->openMenu());
}

void TestCellMenu::screenReaderSeesTheMenu()
{
    show(QStringLiteral("Favorites"), { "Calc" });
    XSupport::pressKey("Menu");
    CellMenu* menu = waitForMenu(*view);
    QVERIFY(menu);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(menu);
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::PopupMenu);
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Menu of Pinned"));
    QStringList items;
    for (int i = 0; i < face->childCount(); ++i) {
        QAccessibleInterface* child = face->child(i);
        if (child->role() == QAccessible::Separator)
            continue;
        items << child->text(QAccessible::Name)
                + (child->state().disabled ? QStringLiteral(" (off)") : QString());
    }
    QCOMPARE(
        items, (QStringList { "Always on Favorites: the layout puts it there (off)", "Edit favourites..." }));
    XSupport::pressKey("Escape");
    QTRY_VERIFY(!view->arranger()->openMenu());
}

QTEST_MAIN(TestCellMenu)
#include "tst_cellmenu.moc"
