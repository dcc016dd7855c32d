// SPDX-License-Identifier: GPL-2.0-or-later
#include "catalogueops.h"
#include "categoryitem.h"
#include "fixture.h"
#include "paths.h"
#include "simplecategory.h"
#include "simplesettings.h"

#include <QDir>
#include <QTest>

namespace {

// Builds small trees of tabs, folders and entries in memory and checks the functions that search,
// copy and judge them. The add helpers hand the new node to its parent's vector and return a plain
// pointer to it; the node is held by unique_ptr, so that pointer survives growth of the vector and
// ends with the node. Availability is tested against real files, which initTestCase lays out
// before the other tests. Found entries are compared by address, so a twin with equal text doesn't
// pass for the right one.
CategoryItem* addItem(
    CategoryContents& contents, const QString& name, const QString& shortcut, const QString& extraArgs = {})
{
    auto item = std::make_unique<CategoryItem>();
    item->name = name;
    item->shortcut = shortcut;
    item->extraArgs = extraArgs;
    contents.items.push_back(std::move(item));
    return contents.items.back().get();
}

// The id doubles as the name. Callers fill the returned folder's contents straight away, which
// relies on a new CategoryItem already owning a contents object.
CategoryItem* addFolder(CategoryContents& contents, const QString& folderId)
{
    auto folder = std::make_unique<CategoryItem>();
    folder->isFolder = true;
    folder->folderId = folderId;
    folder->name = folderId;
    contents.folders.push_back(std::move(folder));
    return contents.folders.back().get();
}

SimpleCategory* addTab(SimpleSettings& settings, const QString& id)
{
    auto tab = std::make_unique<SimpleCategory>();
    tab->id = id;
    settings.categories.push_back(std::move(tab));
    return settings.categories.back().get();
}

QString dataFile(const QString& name)
{
    return QLatin1String(Paths::dataDir) + QLatin1Char('/') + name;
}

} // namespace

class TestCatalogueOps : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Must come before the writes below it, so that they land in the overlay and not in the
        // machine's folder.
        QVERIFY(Fixture::overlayWritable(QStringLiteral("/usr/share/applications")));
        Fixture::writeFile(QStringLiteral("/usr/share/applications/present.desktop"), "[Desktop Entry]\n");
        Fixture::writeFile(QStringLiteral("/opt/tools/bin/tool"), "");
        Fixture::writeFile(QStringLiteral("/opt/tools/present.desktop"), "");
        // A plain file called root in the working folder; the row with sudo -u root depends on it.
        Fixture::writeFile(QDir::currentPath() + QStringLiteral("/root"), "");
    }

    void resolveSkinImage_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("absolute stays") << "home"
                                        << "/usr/share/pixmaps/x.png"
                                        << "/usr/share/pixmaps/x.png";
        QTest::newRow("bare name, home") << "home"
                                         << "x.png" << dataFile("home_x.png");
        QTest::newRow("bare name, business") << "business"
                                             << "barbg.png" << dataFile("business_barbg.png");
        // An empty value still gets the prefix, so the result is a path ending in business_ and
        // not an empty string.
        QTest::newRow("empty names no picture") << "business"
                                                << "" << dataFile("business_");
        QTest::newRow("unknown mode is a prefix") << "kiosk"
                                                  << "barbg.png" << dataFile("kiosk_barbg.png");
    }
    void resolveSkinImage()
    {
        QFETCH(QString, mode);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        SimpleSettings settings;
        settings.mode = mode;
        // The leading :: is needed because the slot of the same name hides the free function
        // inside this class.
        QCOMPARE(::resolveSkinImage(settings, value), expected);
    }

    void findContents_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected"); // folderId of the folder found; "<root>" or "<none>"
        QTest::newRow("empty path is the contents itself") << ""
                                                           << "<root>";
        QTest::newRow("top level") << "games"
                                   << "games";
        QTest::newRow("nested") << "games/cards"
                                << "cards";
        QTest::newRow("trailing slash") << "games/cards/"
                                        << "cards";
        // The path is matched step by step: games is found, then the empty step between the
        // slashes equals no folder id, so cards isn't reached. A slash at the very end is
        // tolerated, as the row before shows.
        QTest::newRow("empty step matches nothing") << "games//cards"
                                                    << "<none>";
        QTest::newRow("first step missing") << "cards"
                                            << "<none>";
        QTest::newRow("deeper than the tree") << "games/cards/poker"
                                              << "<none>";
        QTest::newRow("first of two equal names") << "toys"
                                                  << "toys";
    }
    void findContents()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        CategoryContents root;
        CategoryItem* games = addFolder(root, "games");
        CategoryItem* cards = addFolder(*games->contents, "cards");
        CategoryItem* toys = addFolder(root, "toys");
        // Same id as the folder before but another object; the toys row must return the first
        // one's contents.
        addFolder(root, "toys")->name = "second toys";
        // A second cards folder, under toys: games/cards must return the one below games, and
        // cards alone must find neither, as the search starts at the top level.
        addFolder(*toys->contents, "cards");

        CategoryContents* found = ::findContents(&root, path);
        if (expected == "<none>")
            QCOMPARE(found, nullptr);
        else if (expected == "<root>")
            QCOMPARE(found, &root);
        else if (expected == "cards")
            QCOMPARE(found, cards->contents.get());
        else if (expected == "games")
            QCOMPARE(found, games->contents.get());
        else
            QCOMPARE(found, toys->contents.get());
    }

    // The same shortcut sits in a folder of the first tab, directly in that tab and in the second
    // tab, so each result shows which place is searched first.
    void findItemOrder()
    {
        SimpleSettings settings;
        SimpleCategory* first = addTab(settings, "First");
        SimpleCategory* second = addTab(settings, "Second");
        CategoryItem* folder = addFolder(*first->contents, "f");
        CategoryItem* inFolder = addItem(*folder->contents, "in folder", "a.desktop");
        CategoryItem* direct = addItem(*first->contents, "direct", "a.desktop");
        addItem(*second->contents, "later tab", "a.desktop");
        CategoryItem* onlySecond = addItem(*second->contents, "only second", "b.desktop", "-x");
        CategoryItem* deep = addItem(*addFolder(*folder->contents, "g")->contents, "deep", "c.desktop");

        // Direct entries win over folder entries, earlier tabs over later ones.
        QCOMPARE(findItem(settings.categories, "a.desktop", ""), direct);
        QCOMPARE(findItem(settings.categories, "b.desktop", "-x"), onlySecond);
        QCOMPARE(findItem(settings.categories, "c.desktop", ""), deep);
        // Both halves of the pair count, exactly and case-sensitively.
        QCOMPARE(findItem(settings.categories, "b.desktop", ""), nullptr);
        QCOMPARE(findItem(settings.categories, "A.desktop", ""), nullptr);
        // Folders themselves are never returned, even for an empty pair.
        QCOMPARE(findItem(settings.categories, "", ""), nullptr);
        // With the direct entry out of the way the folder's entry is next, ahead of the one in the
        // second tab, so a tab's folders are searched before the next tab starts.
        direct->shortcut = "moved.desktop";
        QCOMPARE(findItem(settings.categories, "a.desktop", ""), inFolder);
    }

    // A shortcut that isn't empty decides alone: an absolute one by its own path, a bare one in
    // /usr/share/applications. Without it extraArgs is split at blanks, options and words
    // containing sudo are passed over, and the first word left must exist as a file. For "sudo
    // /opt/tools/bin/tool --x" that word is /opt/tools/bin/tool, which exists.
    void isAvailableEntry_data()
    {
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("extraArgs");
        QTest::addColumn<bool>("available");
        QTest::newRow("desktop entry present") << "present.desktop"
                                               << "" << true;
        QTest::newRow("desktop entry missing") << "missing.desktop"
                                               << "" << false;
        QTest::newRow("absolute shortcut present") << "/opt/tools/present.desktop"
                                                   << "" << true;
        QTest::newRow("absolute shortcut missing") << "/opt/tools/missing.desktop"
                                                   << "" << false;
        QTest::newRow("shortcut decides, not extraArgs") << "present.desktop"
                                                         << "/no/such/program" << true;
        QTest::newRow("missing shortcut not rescued by extraArgs") << "missing.desktop"
                                                                   << "/opt/tools/bin/tool" << false;
        QTest::newRow("sudo wrapper skipped") << ""
                                              << "sudo /opt/tools/bin/tool --x" << true;
        QTest::newRow("program missing") << ""
                                         << "sudo /opt/tools/bin/none" << false;
        // -u is passed over as an option, but its value nobody is the first word left; no such
        // file is in the working folder, so the entry counts as unavailable although the tool
        // exists.
        QTest::newRow("option value is taken as the program")
            << ""
            << "sudo -u nobody /opt/tools/bin/tool" << false;
        // Here the first word left is root, which initTestCase created in the working folder, so
        // the missing program after it isn't looked at.
        QTest::newRow("relative piece tested in the working folder")
            << ""
            << "sudo -u root /opt/tools/bin/none" << true;
        QTest::newRow("any word containing sudo skipped") << ""
                                                          << "gksudo /opt/tools/bin/tool" << true;
        QTest::newRow("only options and sudo") << ""
                                               << "sudo -E --preserve-env" << false;
        QTest::newRow("repeated blanks") << ""
                                         << "  /opt/tools/bin/tool   -a" << true;
        QTest::newRow("no PATH search") << ""
                                        << "tool" << false;
        QTest::newRow("nothing at all") << ""
                                        << "" << false;
    }
    void isAvailableEntry()
    {
        QFETCH(QString, shortcut);
        QFETCH(QString, extraArgs);
        QFETCH(bool, available);
        CategoryItem item;
        item.shortcut = shortcut;
        item.extraArgs = extraArgs;
        QCOMPARE(isAvailable(item), available);
    }

    void folderAvailability()
    {
        CategoryContents root;
        CategoryItem* empty = addFolder(root, "empty");
        CategoryItem* unavailable = addFolder(root, "unavailable");
        addItem(*unavailable->contents, "gone", "missing.desktop");
        // Two levels of folders without any entry: subfolders alone don't make a folder available.
        CategoryItem* hollow = addFolder(root, "hollow");
        addFolder(*addFolder(*hollow->contents, "a")->contents, "b");
        CategoryItem* deep = addFolder(root, "deep");
        CategoryItem* leafFolder = addFolder(*addFolder(*deep->contents, "a")->contents, "b");
        addItem(root, "here", "present.desktop");
        addItem(root, "gone", "missing.desktop");

        QVERIFY(!isAvailable(*empty));
        QVERIFY(!isAvailable(*unavailable));
        QVERIFY(!isAvailable(*hollow));
        QVERIFY(!isAvailable(*deep));
        QCOMPARE(countAvailable(root), 1);

        // One available entry deep down makes every folder above it available.
        addItem(*leafFolder->contents, "leaf", "present.desktop");
        QVERIFY(isAvailable(*deep));
        // The count covers one level: here plus deep as a whole makes 2, and inside deep its
        // folder a makes 1, however many entries lie below.
        QCOMPARE(countAvailable(root), 2);
        QCOMPARE(countAvailable(*deep->contents), 1);
        // Answers follow the file system, with no cache.
        QVERIFY(QFile::remove("/usr/share/applications/present.desktop"));
        // Both here and leaf name the removed file, so the count falls from 2 to 0.
        QVERIFY(!isAvailable(*deep));
        QCOMPARE(countAvailable(root), 0);
        // Puts the shared file back for tests that run later and expect it.
        Fixture::writeFile(QStringLiteral("/usr/share/applications/present.desktop"), "[Desktop Entry]\n");
    }

    // The copy takes over the texts and flags set here except the folder id, which is cleared at
    // the top and in the nested folder alike, while the source keeps its own.
    void cloneIsDeepAndIndependent()
    {
        CategoryItem source;
        source.shortcut = "s.desktop";
        source.name = "Name";
        source.desc = "Desc";
        source.icon = "/i.png";
        source.selectedIcon = "/si.png";
        source.extraArgs = "-x";
        source.isFolder = true;
        source.folderId = "fid";
        source.isFavorite = true;
        source.shown = true;
        CategoryItem* sub = addFolder(*source.contents, "sub");
        addItem(*sub->contents, "inner", "inner.desktop");
        addItem(*source.contents, "child", "child.desktop");

        std::unique_ptr<CategoryItem> copy = clone(source);
        QCOMPARE(copy->shortcut, source.shortcut);
        QCOMPARE(copy->name, source.name);
        QCOMPARE(copy->desc, source.desc);
        QCOMPARE(copy->icon, source.icon);
        QCOMPARE(copy->selectedIcon, source.selectedIcon);
        QCOMPARE(copy->extraArgs, source.extraArgs);
        QVERIFY(copy->isFolder && copy->isFavorite && copy->shown);
        QVERIFY(copy->folderId.isEmpty());
        QCOMPARE(source.folderId, QStringLiteral("fid"));
        QCOMPARE(copy->contents->folders.size(), size_t(1));
        QCOMPARE(copy->contents->items.size(), size_t(1));
        QVERIFY(copy->contents->folders[0].get() != sub);
        QVERIFY(copy->contents->folders[0]->folderId.isEmpty());
        QCOMPARE(copy->contents->folders[0]->contents->items[0]->shortcut, QStringLiteral("inner.desktop"));

        // Emptying and renaming in the source after the copy was made shows that the copy has its
        // own nodes in both places.
        source.contents->items.clear();
        sub->name = "changed";
        QCOMPARE(copy->contents->items[0]->name, QStringLiteral("child"));
        QCOMPARE(copy->contents->folders[0]->name, QStringLiteral("sub"));
    }

    // Deleting the root frees every level; the sanitizer build reports leaks.
    void deepTreeIsFreed()
    {
        auto settings = std::make_unique<SimpleSettings>();
        CategoryContents* level = addTab(*settings, "T")->contents.get();
        // Each round adds one leaf and steps into a new folder named by the round, giving 200
        // nested levels; the path 0/1/2/3 leads four levels down.
        for (int i = 0; i < 200; ++i) {
            addItem(*level, "leaf", "x.desktop");
            level = addFolder(*level, QString::number(i))->contents.get();
        }
        QVERIFY(::findContents(settings->categories[0]->contents.get(), "0/1/2/3") != nullptr);
        // Frees the tree from the top; level points into it and must not be used afterwards.
        settings.reset();
    }
};

QTEST_GUILESS_MAIN(TestCatalogueOps)
#include "tst_catalogueops.moc"
