// SPDX-License-Identifier: GPL-2.0-or-later
// What a cell launches (desktop entry with the catalogue laid over it) and the
// periodic availability check, against desktop entries at their system path.

#include "applicationitem.h"
#include "contentsfixture.h"

#include <QFile>

using namespace ContentsFixture;

class TestContentsUpdate : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cellRecordLaysCatalogueOverEntry_data();
    void cellRecordLaysCatalogueOverEntry();
    void installedEntryAppearsWithinFiveSeconds();

private:
    QString applications;
    std::unique_ptr<SimpleSettings> settings;
    std::unique_ptr<ContentsView> view;
    QString background;
};

void TestContentsUpdate::initTestCase()
{
    applications = QString::fromUtf8(Paths::applicationsDir);
    QVERIFY(Fixture::overlayWritable(applications));
    background = savePicture(QStringLiteral("bg.png"), solid(QSize(800, 400), pageColor));
}

void TestContentsUpdate::cleanup()
{
    view.reset();
    settings.reset();
}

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
    view->resize(800, 400);
    view->slotTabChanged(QStringLiteral("Tab"));

    const QList<ViewItem*> cells = cellsOf(*view);
    QCOMPARE(cells.size(), 1);
    QVERIFY(tab->contents->items[0]->shown);
    const ApplicationItem* record = cells[0]->applicationItem();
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
    QFile::remove(late);
    settings = makeSettings();
    auto* tab = addTab(*settings, QStringLiteral("Tab"), background);
    auto* folder = addFolder(*tab->contents, QStringLiteral("f"), QStringLiteral("Folder"));
    auto lateItem = std::make_unique<CategoryItem>();
    lateItem->shortcut = QStringLiteral("velk-late.desktop");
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
    cellsOf(*view)[1]->setSelected(true);

    Fixture::writeFile(late, "[Desktop Entry]\nName=Late Arrival\nExec=late-app\n");
    QTRY_COMPARE_WITH_TIMEOUT(cellsOf(*view).size(), 4, 8000);
    const QList<ViewItem*> cells = cellsOf(*view);
    QCOMPARE(cells[0]->applicationItem()->isFolder, true);
    QCOMPARE(cells[3]->applicationItem()->name, QStringLiteral("Late Arrival"));
    QCOMPARE(cells[3]->geometry(), QRect(3 * 155 + 25, 10, 130, 130));
    QVERIFY(tab->contents->items[2]->shown);
    QCOMPARE(selectedIndex(*view), 0);

    // Removed again: the cells follow at the next check.
    QFile::remove(late);
    QTRY_COMPARE_WITH_TIMEOUT(cellsOf(*view).size(), 2, 8000);
}

QTEST_MAIN(TestContentsUpdate)
#include "tst_contentsupdate.moc"
