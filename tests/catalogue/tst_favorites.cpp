// SPDX-License-Identifier: GPL-2.0-or-later
#include "categoryitem.h"
#include "favorites.h"
#include "favoritesedit.h"
#include "fixture.h"
#include "layoutloader.h"
#include "simplecategory.h"
#include "simplesettings.h"
#include "stderrcapture.h"

#include <QDir>
#include <QDomDocument>
#include <QTest>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Exercises the user's favourites from end to end: writing the file, reading it into a loaded
// catalogue, editing it, and what happens when it is damaged or cannot be written. Before every
// test and every data row, init removes the favourites folder and writes this layout anew, so a
// test adds only the favourites file it needs. Loading joins the two files: a favourite names a
// layout entry by shortcut and extra arguments, and a copy of that entry is put on the Favorites
// tab behind the tab's own. Some tests mount file systems over the folder and must unmount them
// again before the next init can clear it.
const QByteArray layout = R"(<r>
  <simplecat id="Apps"><name lang="en">Apps</name></simplecat>
  <simplecat id="Favorites"><name lang="en">Favorites</name></simplecat>
  <folder simplecat="Apps" id="sub"/>
  <parcel simplecat="Favorites" shortcut="pinned.desktop"><name lang="en">Pinned</name></parcel>
  <parcel simplecat="Apps" shortcut="browser.desktop"><name lang="en">Browser</name></parcel>
  <parcel simplecat="Apps/sub" extraargs="sudo /usr/sbin/tool"><name lang="en">Tool</name></parcel>
  <parcel simplecat="Apps"><name lang="en">Bare</name></parcel>
  <parcel simplecat="Apps" shortcut="chat.desktop"><name lang="en">Chat</name><include>zh_TW</include></parcel>
  <parcel simplecat="Apps" shortcut="old.desktop" updatepack="1"><name lang="en">Old</name></parcel>
</r>)";

// Compared byte for byte with everything the load prints, so it has to match the loader's message
// exactly, with its spelling and newline.
const QByteArray corrupted = "Failed to load favorites.rc(Maybe corruppted).\n";

QString layoutPath()
{
    return QDir::homePath() + QStringLiteral("/.VelkLauncher/simpleui.rc");
}

// Gives the names on the Favorites tab in display order, the layout's own entries included. The
// flags are appended to the caller's list without clearing it, so it should be passed in empty.
QStringList favoriteNames(const SimpleSettings& settings, QList<bool>* flags = nullptr)
{
    QStringList names;
    for (const auto& tab : settings.categories) {
        if (tab->id != QLatin1String("Favorites"))
            continue;
        for (const auto& item : tab->contents->items) {
            names << item->name;
            if (flags)
                *flags << item->isFavorite;
        }
    }
    return names;
}

// Fills only the two fields that identify a favourite; name and all others keep their defaults.
std::unique_ptr<CategoryItem> entry(const QString& shortcut, const QString& extraArgs)
{
    auto item = std::make_unique<CategoryItem>();
    item->shortcut = shortcut;
    item->extraArgs = extraArgs;
    return item;
}

// "a b c" as favourites named by shortcut; "-" for none.
QList<FavoriteId> ids(const QString& names)
{
    // Empty parts are skipped, so an empty string gives an empty list and not one favourite
    // without a name.
    QList<FavoriteId> list;
    for (const QString& name : names.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        list << FavoriteId { name, {} };
    return list;
}

// No value stands for "in front of nothing", that is, for the end of the list, when the result is
// used as the place of an edit.
std::optional<FavoriteId> id(const QString& name)
{
    if (name == QLatin1String("-"))
        return std::nullopt;
    return FavoriteId { name, {} };
}

// The reverse of ids. Extra arguments are not shown, so two favourites that differ only in those
// look alike here.
QString names(const QList<FavoriteId>& list)
{
    QStringList out;
    for (const FavoriteId& one : list)
        out << one.shortcut;
    return out.join(QLatin1Char(' '));
}

} // namespace

// Lets an edit be stored as a column of test data, which Qt Test keeps by meta type.
Q_DECLARE_METATYPE(FavoritesEdit)

class TestFavorites : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // This also clears away the folder, FIFO or link that a row may have put in place of the
        // favourites file.
        QDir(favoritesDirPath()).removeRecursively();
        Fixture::writeFile(layoutPath(), layout);
    }

    void roundTrip()
    {
        auto browser = entry("browser.desktop", "");
        auto tool = entry("", "sudo /usr/sbin/tool");
        // With neither shortcut nor arguments there is nothing to find the entry by, so it is not
        // written: four entries go in and three parcels come out.
        auto nothing = entry("", "");
        // Quotes, angle brackets, an ampersand and letters beyond ASCII have to survive the
        // escaping and the encoding of the file.
        auto odd = entry("a&b <\"c\">.desktop", QString::fromUtf8("--title 'Grüße'"));
        QDir(favoritesDirPath()).removeRecursively(); // the folder is created when missing
        QVERIFY(writeFavorites({ browser.get(), nothing.get(), tool.get(), odd.get() }));
        QCOMPARE(browser->shortcut, QStringLiteral("browser.desktop")); // entries left unchanged
        Fixture::writeFile(layoutPath(), layout);

        const QByteArray text = Fixture::readFile(favoritesFilePath());
        QVERIFY(!text.startsWith("<?xml"));
        QDomDocument document;
        QVERIFY(document.setContent(text));
        QCOMPARE(document.doctype().name(), QStringLiteral("VelkFavorites"));
        QCOMPARE(document.documentElement().tagName(), QStringLiteral("favorites"));
        const QDomNodeList parcels = document.elementsByTagName("parcel");
        QCOMPARE(parcels.count(), 3);
        const QDomElement first = parcels.item(0).toElement();
        // One attribute only: the empty extraargs is left out rather than written as an empty
        // attribute.
        QCOMPARE(first.attributes().count(), 1);
        QCOMPARE(first.attribute("shortcut"), QStringLiteral("browser.desktop"));
        const QDomElement second = parcels.item(1).toElement();
        QCOMPARE(second.attributes().count(), 1);
        QCOMPARE(second.attribute("extraargs"), QStringLiteral("sudo /usr/sbin/tool"));
        QCOMPARE(parcels.item(2).toElement().attribute("shortcut"), odd->shortcut);
        QCOMPARE(parcels.item(2).toElement().attribute("extraargs"), odd->extraArgs);
        QVERIFY(text.contains("\n  <parcel")); // indented by two blanks

        // Read back: layout entries of the tab first, then the favourites in file order, as copies.
        SimpleSettings settings;
        StderrCapture err;
        QVERIFY(loadSettings(&settings));
        QCOMPARE(err.text(), QByteArray());
        QList<bool> flags;
        // The third favourite, the one with the odd shortcut, has no entry in the layout. It is
        // dropped without a message, so the tab ends with Tool.
        QCOMPARE(favoriteNames(settings, &flags), (QStringList { "Pinned", "Browser", "Tool" }));
        // Pinned is on the tab through the layout, so it does not carry the flag although it
        // stands among the favourites.
        QCOMPARE(flags, (QList<bool> { false, true, true }));
        const auto& favorites = settings.categories[1]->contents->items;
        // The layout order makes Apps tab 0 and Favorites tab 1. Item 1 here and item 0 of Apps
        // are both Browser and must be separate objects; otherwise the flag would show up in Apps
        // too.
        QVERIFY(favorites[1].get() != settings.categories[0]->contents->items[0].get());
        QCOMPARE(settings.categories[0]->contents->items[0]->isFavorite, false);
    }

    void reading_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("favorites");
        // Neither the root's name nor a doctype is demanded of the file, only its parcels count.
        QTest::newRow("other root, no doctype") << QByteArray("<x><parcel shortcut='browser.desktop'/></x>")
                                                << QStringList { "Pinned", "Browser" };
        QTest::newRow("parcels anywhere")
            << QByteArray("<x><y><parcel extraargs='sudo /usr/sbin/tool'/></y></x>")
            << QStringList { "Pinned", "Tool" };
        QTest::newRow("twice shows twice") << QByteArray(
            "<favorites><parcel shortcut='browser.desktop'/><parcel shortcut='browser.desktop'/>"
            "</favorites>") << QStringList { "Pinned", "Browser", "Browser" };
        // Each parcel fails for its own reason: gone is not in the layout, chat is limited to
        // zh_TW, old is marked with updatepack, and the last has the right shortcut but extra
        // arguments that the Browser entry lacks.
        QTest::newRow("unmatched, filtered and skipped ignored") << QByteArray(
            "<favorites><parcel shortcut='gone.desktop'/><parcel shortcut='chat.desktop'/>"
            "<parcel shortcut='old.desktop'/><parcel shortcut='browser.desktop' extraargs='-x'/>"
            "</favorites>") << QStringList { "Pinned" };
        // Two missing attributes are the same as two empty ones, and the Bare entry has exactly
        // those.
        QTest::newRow("no attributes match the bare entry")
            << QByteArray("<favorites><parcel/></favorites>") << QStringList { "Pinned", "Bare" };
        QTest::newRow("a layout entry of the tab may be a favourite too")
            << QByteArray("<favorites><parcel shortcut='pinned.desktop'/></favorites>")
            << QStringList { "Pinned", "Pinned" };
    }
    void reading()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, favorites);
        Fixture::writeFile(favoritesFilePath(), file);
        // Sets a German locale so that the entry included for zh_TW only is filtered out. The
        // layout has English names alone, so these are what the tab shows.
        Fixture::EnvGuard lang("LC_ALL", "de_DE.UTF-8");
        SimpleSettings settings;
        QVERIFY(loadSettings(&settings));
        QCOMPARE(favoriteNames(settings), favorites);
    }

    // A long favourites file over a large catalogue: every favourite finds
    // the entry findItem would, an entry of the tab before one of its folders.
    void manyFavourites()
    {
        QByteArray big
            = "<r><simplecat id='Apps'/><simplecat id='Favorites'/><folder simplecat='Apps' id='sub'/>";
        // Each hundredth part of the catalogue also has a twin in the folder: shortcuts e0, e200
        // and so on up to e19800. They come first in the file and are named sub0, sub1, ..., so a
        // lookup that simply took the first match would give a wrong name.
        for (int i = 0; i < 100; ++i)
            big += "<parcel simplecat='Apps/sub' shortcut='e" + QByteArray::number(i * 200)
                + "'><name lang='en'>sub" + QByteArray::number(i) + "</name></parcel>";
        for (int i = 0; i < 20000; ++i)
            big += "<parcel simplecat='Apps' shortcut='e" + QByteArray::number(i) + "'><name lang='en'>"
                + QByteArray::number(i) + "</name></parcel>";
        Fixture::writeFile(layoutPath(), big + "</r>");
        QByteArray file = "<favorites>";
        QStringList expected;
        // As 7 and 25000 have no common factor, the 100000 steps run through all 25000 numbers
        // four times. Numbers from 20000 up have no entry: i = 2857 gives 19999, which matches,
        // and i = 2858 gives 20006, which does not. So 80000 names are expected.
        for (int i = 0; i < 100000; ++i) {
            const int wanted = i * 7 % 25000;
            file += "<parcel shortcut='e" + QByteArray::number(wanted) + "'/>";
            if (wanted < 20000)
                expected << QString::number(wanted);
        }
        Fixture::writeFile(favoritesFilePath(), file + "</favorites>");
        SimpleSettings settings;
        StderrCapture err;
        // Scanning the catalogue anew for each favourite could take up to 100000 times 20000
        // comparisons, so the size of the data makes a slow lookup noticeable.
        QVERIFY(loadSettings(&settings));
        QCOMPARE(err.text(), QByteArray());
        QCOMPARE(favoriteNames(settings), expected);
    }

    void noFavoritesTabNoRead()
    {
        QByteArray withoutTab = layout;
        withoutTab.replace("id=\"Favorites\"", "id=\"Other\"");
        Fixture::writeFile(layoutPath(), withoutTab);
        // Reading this file would print the message about corruption. The empty error output
        // therefore shows that it is not even looked at when there is no tab to fill.
        Fixture::writeFile(favoritesFilePath(), "<broken");
        SimpleSettings settings;
        StderrCapture err;
        QVERIFY(loadSettings(&settings));
        QCOMPARE(err.text(), QByteArray());
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("file"); // "<dir>", "<fifo>", "<zero>": such a thing of that name
        QTest::addColumn<QByteArray>("message");
        // 100000 elements opened inside each other and never closed. The load has to answer with
        // the message and not run out of stack on the depth.
        QByteArray deep;
        for (int i = 0; i < 100000; ++i)
            deep += "<parcel shortcut='browser.desktop'>";
        // A user without favourites is the normal case, so a missing file is silent; an empty one,
        // further down, is reported as corrupted.
        QTest::newRow("absent") << QByteArray("<none>") << QByteArray();
        QTest::newRow("unreadable") << QByteArray("<dir>")
                                    << QByteArray("Failed to read favorite settings.\n");
        // Neither may hold the load up: a FIFO has no writer, /dev/zero no end.
        QTest::newRow("FIFO") << QByteArray("<fifo>") << QByteArray("Failed to read favorite settings.\n");
        QTest::newRow("link to /dev/zero")
            << QByteArray("<zero>") << QByteArray("Failed to read favorite settings.\n");
        QTest::newRow("empty") << QByteArray() << corrupted;
        QTest::newRow("truncated") << QByteArray("<!DOCTYPE VelkFavorites>\n<favorites>\n  <parcel shortc")
                                   << corrupted;
        QTest::newRow("not XML") << QByteArray("browser.desktop\n") << corrupted;
        // The two bytes are e with acute accent in Latin-1 but no valid UTF-8, and without a
        // declaration XML is taken as UTF-8.
        QTest::newRow("not UTF-8") << QByteArray(
            "<favorites><parcel shortcut='\xe9t\xe9.desktop'/></favorites>")
                                   << corrupted;
        QTest::newRow("deeply nested") << deep << corrupted;
        // The same attribute repeated is not well-formed XML, whatever its number.
        QTest::newRow("45000 attributes on one element")
            << "<favorites><parcel" + QByteArray(" a=''").repeated(45000) + "/></favorites>" << corrupted;
        // Blanks inside the root element are well-formed, so these 9437184 bytes can be refused
        // only for their size.
        QTest::newRow("larger than any favourites file")
            << "<favorites>" + QByteArray(9 * 1024 * 1024, ' ') + "</favorites>" << corrupted;
    }
    void failures()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, message);
        if (file == "<dir>")
            QVERIFY(QDir().mkpath(favoritesFilePath()));
        else if (file == "<fifo>" || file == "<zero>")
            QVERIFY(Fixture::makeEndlessFile(favoritesFilePath(), file));
        else if (file != "<none>")
            Fixture::writeFile(favoritesFilePath(), file);
        SimpleSettings settings;
        StderrCapture err;
        QVERIFY(loadSettings(&settings)); // never fails the load
        QCOMPARE(err.text(), message);
        QCOMPARE(favoriteNames(settings), QStringList { "Pinned" });
    }

    // A failed write reports false and leaves the previous file as it was.
    void failedWriteKeepsOldFile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("read-only folder") << "readonly";
        QTest::newRow("disk full") << "full";
    }
    void failedWriteKeepsOldFile()
    {
        QFETCH(QString, how);
        const QString dir = favoritesDirPath();
        const QByteArray old
            = "<!DOCTYPE VelkFavorites>\n<favorites>\n  <parcel shortcut=\"browser.desktop\"/>\n"
              "</favorites>\n";
        const QString backing = QDir::homePath() + "/backing";
        QDir().mkpath(dir);
        if (how == "readonly") {
            // The old file is written into the backing folder first, because nothing can be
            // written through the read-only mount that then covers the favourites folder.
            Fixture::writeFile(backing + "/favorites.rc", old);
            QVERIFY(Fixture::bindMount(backing, dir, true));
        } else {
            // A file system of its own, 64 KiB in size, can be filled up without touching the real
            // disk. The old file goes in before the filler takes the rest.
            QVERIFY(
                ::mount("full", QFile::encodeName(dir).constData(), "tmpfs", 0, "size=64k,mode=755") == 0);
            Fixture::writeFile(favoritesFilePath(), old);
            QFile filler(dir + "/filler");
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'x');
            // Writes until the space is gone. The flush belongs in the condition because QFile
            // buffers: a write alone can succeed without anything having reached the file system.
            while (filler.write(block) == block.size() && filler.flush()) { }
            filler.close();
        }

        std::vector<std::unique_ptr<CategoryItem>> many;
        QList<CategoryItem*> list;
        // Each entry takes at least 39 bytes in the file, so 2000 of them need about 78000 bytes,
        // more than the 65536 of the small file system even if it were empty. The vector owns the
        // entries and the list only points to them, so it has to live until the write is done.
        for (int i = 0; i < 2000; ++i) {
            many.push_back(entry(QStringLiteral("entry-%1.desktop").arg(i), {}));
            list << many.back().get();
        }
        QVERIFY(!writeFavorites(list));
        QCOMPARE(Fixture::readFile(favoritesFilePath()), old);
        // Hidden files are listed as well, so that a half-written temporary file left next to the
        // old one would be noticed.
        const QStringList left = QDir(dir).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(left,
            how == "readonly" ? QStringList { "favorites.rc" } : (QStringList { "favorites.rc", "filler" }));
        // Uncovers the folder again, so that init can remove it before the next row.
        QVERIFY(::umount(QFile::encodeName(dir).constData()) == 0);
    }

    // Changes said by identity mean the same on a list someone else changed.
    void editsReplayByIdentity_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<FavoritesEdit>("edit");
        QTest::addColumn<QString>("result");
        const auto add
            = [](const char* what, const char* before) { return FavoritesEdit::add(*id(what), id(before)); };
        const auto move
            = [](const char* what, const char* before) { return FavoritesEdit::move(*id(what), id(before)); };
        QTest::newRow("add at the end") << "a b" << add("c", "-") << "a b c";
        QTest::newRow("add in front of one") << "a b" << add("c", "b") << "a c b";
        // When the favourite to insert before has vanished, an added one is still kept and goes to
        // the end. A move in the same situation, the last row here, changes nothing, as the
        // favourite already has a place.
        QTest::newRow("add in front of one gone goes to the end") << "a b" << add("c", "x") << "a b c";
        QTest::newRow("add twice is there twice") << "a" << add("a", "-") << "a a";
        QTest::newRow("remove") << "a b c" << FavoritesEdit::remove(*id("b")) << "a c";
        // Only the first match goes: "a b a" without one a is "b a", not "b".
        QTest::newRow("remove the first of two") << "a b a" << FavoritesEdit::remove(*id("a")) << "b a";
        QTest::newRow("remove one gone") << "a c" << FavoritesEdit::remove(*id("b")) << "a c";
        QTest::newRow("move to the front") << "a b c" << move("c", "a") << "c a b";
        QTest::newRow("move to the end") << "a b c" << move("a", "-") << "b c a";
        QTest::newRow("move in front of itself") << "a b" << move("a", "a") << "a b";
        QTest::newRow("move one gone") << "a b" << move("x", "a") << "a b";
        QTest::newRow("move in front of one gone stays") << "a b c" << move("c", "x") << "a b c";
    }
    void editsReplayByIdentity()
    {
        QFETCH(QString, start);
        QFETCH(FavoritesEdit, edit);
        QList<FavoriteId> list = ids(start);
        edit.applyTo(&list);
        QTEST(names(list), "result");
    }

    // moveTo says a move between places as an edit that lands it there.
    void moveToPlace_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("result");
        // The target is the place in the finished list. Moving a from 0 to 1 gives "b a c d", so
        // the edit has to name c, not b, as the favourite to stand in front of.
        QTest::newRow("one on") << 0 << 1 << "b a c d";
        QTest::newRow("one back") << 2 << 1 << "a c b d";
        QTest::newRow("to the last place") << 1 << 3 << "a c d b";
        QTest::newRow("to the first place") << 3 << 0 << "d a b c";
        QTest::newRow("nowhere") << 1 << 1 << "a b c d";
        // Four favourites have the places 0 to 3, so 4 is out of range and the list stays as it
        // is.
        QTest::newRow("outside") << 1 << 4 << "a b c d";
    }
    void moveToPlace()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QList<FavoriteId> list = ids("a b c d");
        // The list may also stay untouched because there is no edit at all; the comparison below
        // accepts both ways of changing nothing.
        if (const std::optional<FavoritesEdit> edit = FavoritesEdit::moveTo(list, from, to))
            edit->applyTo(&list);
        QTEST(names(list), "result");
    }

    // What another program wrote since this one last read is kept; a file
    // that cannot be read is not overwritten.
    void changeReadsTheFileAgain()
    {
        auto browser = entry("browser.desktop", "");
        QVERIFY(writeFavorites({ browser.get() }));
        const std::optional<QList<FavoriteId>> seen = readFavorites();
        QVERIFY(seen);
        QCOMPARE(names(*seen), QStringLiteral("browser.desktop"));
        auto chat = entry("chat.desktop", "");
        QVERIFY(writeFavorites({ browser.get(), chat.get() })); // the other program
        // The callback gets the list as it is in the file at that moment, not the one seen above.
        // What comes back is the list that was written.
        const auto written = changeFavorites([](QList<FavoriteId>* list) {
            FavoritesEdit::add({ "", "sudo /usr/sbin/tool" }).applyTo(list);
        });
        QVERIFY(written);
        QCOMPARE(readFavorites(), written);
        QCOMPARE(written->size(), 3);
        // Chat was added after the first read; had the change been built on that older list, it
        // would be gone here.
        QCOMPARE(written->at(1), (FavoriteId { "chat.desktop", "" }));
        QCOMPARE(written->at(2), (FavoriteId { "", "sudo /usr/sbin/tool" }));

        QVERIFY(QFile::remove(favoritesFilePath()));
        // A folder under the file's name makes reading fail in a way that differs from a missing
        // file. An empty list must not be assumed then, or the change would replace what could not
        // be read.
        QVERIFY(QDir().mkpath(favoritesFilePath())); // there, but not readable as a file
        QVERIFY(!readFavorites());
        QVERIFY(!changeFavorites([](QList<FavoriteId>* list) { list->clear(); }));
        QVERIFY(QFileInfo(favoritesFilePath()).isDir());
    }

    // Two processes that change the file at the same moment, many times:
    // each change of both is in the file at the end.
    void twoProgramsChangingAtOnceLoseNothing()
    {
        constexpr int rounds = 200;
        // The pipe is the starting signal: both children block on reading one byte until the
        // parent has written two.
        int ready[2];
        QVERIFY(::pipe(ready) == 0);
        pid_t children[2];
        for (int c = 0; c < 2; ++c) {
            children[c] = ::fork();
            QVERIFY(children[c] >= 0);
            // The child does its rounds and leaves through _exit, so it never returns into the
            // test runner, whose copy it is. Its exit status is the only report to the parent.
            if (children[c] == 0) {
                char go;
                const bool started = ::read(ready[0], &go, 1) == 1;
                bool ok = started;
                for (int i = 0; i < rounds && ok; ++i) {
                    const FavoriteId mine { QStringLiteral("p%1-%2.desktop").arg(c).arg(i), {} };
                    // Adding and removing happen in one callback and so in one change of the file.
                    // Round 0 adds p0-0, round 1 adds p0-1 and takes p0-0 away, so after each odd
                    // round only odd numbers remain.
                    ok = bool(changeFavorites([&](QList<FavoriteId>* list) {
                        FavoritesEdit::add(mine).applyTo(list);
                        // Every second change of one also takes one of its own away again.
                        if (i % 2)
                            FavoritesEdit::remove({ QStringLiteral("p%1-%2.desktop").arg(c).arg(i - 1), {} })
                                .applyTo(list);
                    }));
                }
                ::_exit(ok ? 0 : 1);
            }
        }
        ::close(ready[0]);
        QCOMPARE(::write(ready[1], "gg", 2), ssize_t(2)); // both start together
        ::close(ready[1]);
        for (pid_t child : children) {
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            // A child that crashed or had a change refused ends the test here, before the file's
            // content is judged.
            QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        const std::optional<QList<FavoriteId>> result = readFavorites();
        QVERIFY(result);
        // Of 200 rounds the 100 odd ones stay for each child, which makes 200 favourites in all.
        QSet<QString> expected;
        for (int c = 0; c < 2; ++c) {
            for (int i = 1; i < rounds; i += 2)
                expected << QStringLiteral("p%1-%2.desktop").arg(c).arg(i);
        }
        // Compared as sets because the two processes interleave differently on every run. The size
        // is compared as well, since a set would hide a favourite written twice.
        QSet<QString> got;
        for (const FavoriteId& one : *result)
            got << one.shortcut;
        QCOMPARE(got, expected);
        QCOMPARE(result->size(), expected.size());
    }

    // Whether changes are offered: the file and its folder must be writable.
    void changeableFollowsTheFileAndFolder_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("changeable");
        // A missing folder does not count against changes, because writing creates it.
        QTest::newRow("no folder yet") << "none" << true;
        QTest::newRow("writable") << "plain" << true;
        QTest::newRow("read-only file") << "file" << false;
        QTest::newRow("read-only folder") << "folder" << false;
    }
    void changeableFollowsTheFileAndFolder()
    {
        QFETCH(QString, how);
        const QString dir = favoritesDirPath();
        QDir(dir).removeRecursively();
        const QByteArray old = "<favorites><parcel shortcut=\"browser.desktop\"/></favorites>\n";
        if (how != "none")
            Fixture::writeFile(favoritesFilePath(), old);
        // Remembers what has to be unmounted; it stays empty in the rows that mount nothing.
        QString mounted;
        if (how == "file") {
            // A bind mount keeps even root from writing it.
            QVERIFY(Fixture::bindMount(favoritesFilePath(), favoritesFilePath(), true));
            mounted = favoritesFilePath();
        } else if (how == "folder") {
            QVERIFY(Fixture::bindMount(dir, dir, true));
            mounted = dir;
        }
        QTEST(favoritesChangeable(), "changeable");
        // Only the read-only rows get here. The refused change would have emptied the list, so the
        // unchanged content shows that nothing was written.
        if (!mounted.isEmpty()) {
            // And a change tried all the same fails and leaves the file.
            QVERIFY(!changeFavorites([](QList<FavoriteId>* list) { list->clear(); }));
            QCOMPARE(Fixture::readFile(favoritesFilePath()), old);
            QVERIFY(::umount(QFile::encodeName(mounted).constData()) == 0);
        }
    }

    // Placing favourites in a loaded catalogue gives what loading the file
    // would, and keeps the entries the layout puts on the tab.
    void placingMatchesALoad()
    {
        SimpleSettings settings;
        QVERIFY(loadSettings(&settings));
        // The order given is kept, Tool before Browser although the layout has them the other way
        // round, and gone is passed over as it has no entry.
        placeFavorites(
            &settings, { { "", "sudo /usr/sbin/tool" }, { "browser.desktop", "" }, { "gone", "" } });
        QList<bool> flags;
        QCOMPARE(favoriteNames(settings, &flags), (QStringList { "Pinned", "Tool", "Browser" }));
        QCOMPARE(flags, (QList<bool> { false, true, true }));
        // Placing replaces the favourites placed before: Tool and Browser leave the tab. The first
        // Pinned is the layout's own entry, the second its copy as a favourite.
        placeFavorites(&settings, { { "pinned.desktop", "" } });
        QCOMPARE(favoriteNames(settings), (QStringList { "Pinned", "Pinned" }));

        auto pinned = entry("pinned.desktop", "");
        QVERIFY(writeFavorites({ pinned.get() }));
        SimpleSettings loaded;
        QVERIFY(loadSettings(&loaded));
        // The same single favourite, once placed directly and once read from the file, must give
        // the same tab.
        QCOMPARE(favoriteNames(loaded), favoriteNames(settings));
    }

    // The editor's cell ends the tab, after the user's favourites, wherever
    // the layout puts it among the tab's own entries.
    void editorCellEndsTheTab_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: no favourites file
        QTest::addColumn<QStringList>("tab");
        QTest::newRow("no favourites") << QByteArray() << QStringList { "Pinned", "Editor" };
        QTest::newRow("favourites before it") << QByteArray(
            "<favorites><parcel shortcut='browser.desktop'/><parcel shortcut='pinned.desktop'/></favorites>")
                                              << QStringList { "Pinned", "Browser", "Pinned", "Editor" };
    }
    void editorCellEndsTheTab()
    {
        QFETCH(QByteArray, file);
        QByteArray withEditor = layout;
        // Puts the editor's entry in front of Pinned, so file order alone would show it first. The
        // search text has to match the layout literally, or nothing is inserted.
        withEditor.replace("<parcel simplecat=\"Favorites\" shortcut=\"pinned.desktop\">",
            "<parcel simplecat=\"Favorites\" shortcut=\"VelkCustomizer.desktop\"><name lang=\"en\">Editor"
            "</name></parcel>\n<parcel simplecat=\"Favorites\" shortcut=\"pinned.desktop\">");
        Fixture::writeFile(layoutPath(), withEditor);
        if (!file.isEmpty())
            Fixture::writeFile(favoritesFilePath(), file);
        SimpleSettings settings;
        QVERIFY(loadSettings(&settings));
        QTEST(favoriteNames(settings), "tab");

        // Placing favourites in the loaded catalogue keeps it last too.
        placeFavorites(&settings, { { "browser.desktop", "" } });
        // The favourites that came from the file are replaced by Browser, while the layout's two
        // entries stay, Pinned in front and Editor still at the end.
        QCOMPARE(favoriteNames(settings), (QStringList { "Pinned", "Browser", "Editor" }));
    }
};

QTEST_GUILESS_MAIN(TestFavorites)
#include "tst_favorites.moc"
