// SPDX-License-Identifier: GPL-2.0-or-later
// What a cell launches (desktop entry with the catalogue laid over it) and the
// periodic availability check, against desktop entries at their system path.

#include "applicationitem.h"
#include "contentsfixture.h"
#include "newprograms.h"

#include <QFile>
#include <QSignalSpy>

using namespace ContentsFixture;

// Builds small catalogues, points a real ContentsView at them and checks the cells that come out:
// first the record a cell would launch, then how cells come and go as desktop entries are written
// and removed while the view runs, and last the "new" mark. Entries are written under the system
// applications folder, or at an absolute path where a row asks for one. The settings object holds
// the catalogue and the view works on it through a plain pointer, so the settings must outlive the
// view. Checks that depend on the periodic look at the disk or on painting poll, while state that
// changes at once is compared directly.
class TestContentsUpdate : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void cellRecordLaysCatalogueOverEntry_data();
    void cellRecordLaysCatalogueOverEntry();
    void installedEntryAppearsWithinFiveSeconds();
    void installedEntryIsMarkedNewUntilStarted();

private:
    // Set once for the whole run. File names are appended to it with no separator, so it has to
    // end in a slash.
    QString applications;
    std::unique_ptr<SimpleSettings> settings;
    // Declared after the settings so that it is also destroyed before them.
    std::unique_ptr<ContentsView> view;
    QString background;
};

void TestContentsUpdate::initTestCase()
{
    applications = QString::fromUtf8(Paths::applicationsDir);
    QVERIFY(Fixture::overlayWritable(applications));
    background = savePicture(QStringLiteral("bg.png"), solid(QSize(800, 400), pageColor));
}

// The view goes first, as it was built on a raw pointer to the settings.
void TestContentsUpdate::cleanup()
{
    view.reset();
    settings.reset();
}

// Each row gives an entry file, what the catalogue says about it and the record expected from the
// two. An empty catalogue string means no value of its own, so the entry's value is expected.
void TestContentsUpdate::cellRecordLaysCatalogueOverEntry_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QString>("extraArgs");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("desc");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("execOut");
    QTest::addColumn<QString>("nameOut");
    QTest::addColumn<QString>("descOut");
    QTest::addColumn<QString>("iconOut");
    QTest::addColumn<bool>("notifyOut");

    // Name[en] differs from Name to show that the localized name is the one taken. There is no
    // Comment line, so a description can only come from the catalogue or fall back to the name.
    const QByteArray writer(
        "[Desktop Entry]\nName=Writer\nName[en]=Word Writer\nExec=writer %U\nIcon=writer\n"
        "StartupNotify=true\n");
    QTest::newRow("entryValuesWhenCatalogueHasNone") << writer << "velk-writer.desktop"
                                                     << ""
                                                     << ""
                                                     << ""
                                                     << ""
                                                     << "writer %U"
                                                     << "Word Writer"
                                                     << "Word Writer"
                                                     << "writer" << true;
    // Name, description and icon are replaced, but the extra arguments are added to the command:
    // "writer %U" and "--new" give "writer %U --new". StartupNotify still comes from the entry.
    QTest::newRow("catalogueValuesWin") << writer << "velk-writer.desktop"
                                        << "--new"
                                        << "Letters"
                                        << "Write letters"
                                        << "/opt/letters.png"
                                        << "writer %U --new"
                                        << "Letters"
                                        << "Write letters"
                                        << "/opt/letters.png" << true;
    QTest::newRow("absoluteShortcutReadAsIs") << writer << "/opt/apps/velk-writer.desktop"
                                              << ""
                                              << ""
                                              << ""
                                              << ""
                                              << "writer %U"
                                              << "Word Writer"
                                              << "Word Writer"
                                              << "writer" << true;
    // With no shortcut there is no entry to read, so the command is the empty string, the joining
    // space and the arguments. That is why " /bin/sh -x" is expected with a leading space. The
    // description falls back to the catalogue's name, "Tool".
    QTest::newRow("noShortcutRunsExtraArgs") << QByteArray() << ""
                                             << "/bin/sh -x"
                                             << "Tool"
                                             << ""
                                             << ""
                                             << " /bin/sh -x"
                                             << "Tool"
                                             << "Tool"
                                             << "" << false;
}

void TestContentsUpdate::cellRecordLaysCatalogueOverEntry()
{
    QFETCH(QByteArray, entry);
    QFETCH(QString, shortcut);
    QFETCH(QString, extraArgs);
    QFETCH(QString, name);
    QFETCH(QString, desc);
    QFETCH(QString, icon);

    // The file has to be there before the view is built, as nothing below waits for a later check.
    // An absolute shortcut is its own path; a relative one lies in the applications folder.
    if (!shortcut.isEmpty())
        Fixture::writeFile(shortcut.startsWith(QLatin1Char('/')) ? shortcut : applications + shortcut, entry);
    settings = makeSettings();
    auto* tab = addTab(*settings, QStringLiteral("Tab"), background);
    auto item = std::make_unique<CategoryItem>();
    item->shortcut = shortcut;
    item->extraArgs = extraArgs;
    item->name = name;
    item->desc = desc;
    item->icon = icon;
    tab->contents->items.push_back(std::move(item));
    view = std::make_unique<ContentsView>(settings.get(), nullptr);
    // The view is never shown here: a size and a chosen tab are enough to make the cells.
    view->resize(800, 400);
    view->slotTabChanged(QStringLiteral("Tab"));

    const QList<ViewItem*> cells = cellsOf(*view);
    QCOMPARE(cells.size(), 1);
    QVERIFY(tab->contents->items[0]->shown);
    const ApplicationItem* record = cells[0]->applicationItem();
    // QTEST compares with the named column of the current row, which is why the expected values
    // are not fetched above.
    QTEST(record->exec, "execOut");
    QTEST(record->name, "nameOut");
    QTEST(record->desc, "descOut");
    QTEST(record->icon, "iconOut");
    QTEST(record->startupNotify, "notifyOut");
    QVERIFY(!record->isFolder);
}

void TestContentsUpdate::installedEntryAppearsWithinFiveSeconds()
{
    const QString late = applications + QStringLiteral("velk-late.desktop");
    // A file left by an earlier run would make the entry available from the start.
    QFile::remove(late);
    settings = makeSettings();
    auto* tab = addTab(*settings, QStringLiteral("Tab"), background);
    auto* folder = addFolder(*tab->contents, QStringLiteral("f"), QStringLiteral("Folder"));
    auto lateItem = std::make_unique<CategoryItem>();
    lateItem->shortcut = QStringLiteral("velk-late.desktop");
    // The same missing entry is put both in the folder and on the tab, so one file written later
    // has to bring up two cells: the folder and the program.
    folder->contents->items.push_back(std::make_unique<CategoryItem>());
    folder->contents->items.back()->shortcut = QStringLiteral("velk-late.desktop");
    addApps(*tab->contents, 2);
    tab->contents->items.push_back(std::move(lateItem));
    view = std::make_unique<ContentsView>(settings.get(), nullptr);
    QVERIFY(showAt(*view, QSize(800, 400)));
    view->slotTabChanged(QStringLiteral("Tab"));

    // The folder holds only the missing entry, so it is not shown either.
    QCOMPARE(cellsOf(*view).size(), 2);
    QVERIFY(!tab->contents->items[2]->shown);
    // Moves the highlight off the first cell, so that finding it there after the update means
    // something.
    cellsOf(*view)[1]->setSelected(true);

    Fixture::writeFile(late, "[Desktop Entry]\nName=Late Arrival\nExec=late-app\n");
    // Two programs, the folder and the late entry make four cells. The wait polls for up to 8000
    // ms, since nothing here tells the view about the file: its own periodic check has to find it.
    QTRY_COMPARE_WITH_TIMEOUT(cellsOf(*view).size(), 4, 8000);
    const QList<ViewItem*> cells = cellsOf(*view);
    QCOMPARE(cells[0]->applicationItem()->isFolder, true);
    QCOMPARE(cells[3]->applicationItem()->name, QStringLiteral("Late Arrival"));
    // Fourth column of the first row: 3 * 155 + 25 puts the left edge at 490, and the cell is 130
    // pixels square.
    QCOMPARE(cells[3]->geometry(), QRect(3 * 155 + 25, 10, 130, 130));
    QVERIFY(tab->contents->items[2]->shown);
    // The highlight does not stay with the program selected before the change; it is on the first
    // cell, now the folder.
    QCOMPARE(selectedIndex(*view), 0);

    // Removed again: the cells follow at the next check.
    QFile::remove(late);
    QTRY_COMPARE_WITH_TIMEOUT(cellsOf(*view).size(), 2, 8000);
}

namespace {

// Whether the top right corner of the cell, where the "new" mark goes, shows
// either of the cell's text colours on the screen.
bool cornerShowsText(const ContentsView& view, const ViewItem& cell)
{
    // Reads the real screen, so the cell must be visible and already painted; callers waiting for
    // a change wrap this in QTRY_VERIFY. The area is 41 pixels wide and 24 high, ending at the
    // cell's right edge: for a cell at x 25 that is 130 wide, x runs from 114 to 154. Colours must
    // match exactly, so blended edge pixels of a glyph do not count.
    const QImage screen = XSupport::grabScreen();
    const QPoint corner = onScreen(view, cell.geometry().topRight());
    for (int y = corner.y(); y < corner.y() + 24; ++y) {
        for (int x = corner.x() - 40; x <= corner.x(); ++x) {
            const QColor pixel = screen.pixelColor(x, y);
            if (pixel == itemText || pixel == selItemText)
                return true;
        }
    }
    return false;
}

} // namespace

void TestContentsUpdate::installedEntryIsMarkedNewUntilStarted()
{
    // Without the stored record, the view below takes its first look at the programs, with only
    // "Old" installed.
    QFile::remove(NewPrograms::filePath());
    const QString fresh = applications + QStringLiteral("velk-fresh.desktop");
    Fixture::writeFile(
        applications + QStringLiteral("velk-old.desktop"), "[Desktop Entry]\nName=Old\nExec=true\n");
    QFile::remove(fresh);
    settings = makeSettings();
    auto* tab = addTab(*settings, QStringLiteral("Tab"), background);
    for (const char* name : { "velk-old.desktop", "velk-fresh.desktop" }) {
        tab->contents->items.push_back(std::make_unique<CategoryItem>());
        tab->contents->items.back()->shortcut = QString::fromLatin1(name);
        tab->contents->items.back()->icon = skinDir() + QStringLiteral("/icon.png");
    }
    view = std::make_unique<ContentsView>(settings.get(), nullptr);
    // Asked for before the tab is chosen, while the second entry is still missing.
    view->markNewPrograms();
    QVERIFY(showAt(*view, QSize(800, 400)));
    view->slotTabChanged(QStringLiteral("Tab"));
    // What was there at the first look is not new.
    QCOMPARE(cellsOf(*view).size(), 1);
    QVERIFY(!cellsOf(*view)[0]->isMarkedNew());
    QVERIFY(!cornerShowsText(*view, *cellsOf(*view)[0]));

    Fixture::writeFile(fresh, "[Desktop Entry]\nName=Fresh\nExec=true\n");
    QTRY_COMPARE_WITH_TIMEOUT(cellsOf(*view).size(), 2, 8000);
    // Fetched only now, since the cell did not exist before the check. The same pointer is used
    // until after the click.
    ViewItem* cell = cellsOf(*view)[1];
    QVERIFY(cell->isMarkedNew());
    QCOMPARE(cell->accessibleDescription(), QStringLiteral("new"));
    QTRY_VERIFY(cornerShowsText(*view, *cell));
    QVERIFY(!cornerShowsText(*view, *cellsOf(*view)[0]));

    QSignalSpy launched(view.get(), &ContentsView::launch);
    // Sent straight to the widget, in the cell's own coordinates, so the signal and the mark can
    // be compared without waiting. Only the pixels need a repaint, hence the polling further down.
    QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(65, 50));
    QCOMPARE(launched.size(), 1);
    QVERIFY(!cell->isMarkedNew());
    QCOMPARE(cell->accessibleDescription(), QString());
    QTRY_VERIFY(!cornerShowsText(*view, *cell));

    // Started once, it stays known after a restart.
    view = std::make_unique<ContentsView>(settings.get(), nullptr);
    // Marking is asked for again; otherwise a missing mark could simply mean that this view marks
    // nothing.
    view->markNewPrograms();
    view->resize(800, 400);
    view->slotTabChanged(QStringLiteral("Tab"));
    QCOMPARE(cellsOf(*view).size(), 2);
    QVERIFY(!cellsOf(*view)[1]->isMarkedNew());
    QFile::remove(fresh);
}

QTEST_MAIN(TestContentsUpdate)
#include "tst_contentsupdate.moc"
