// SPDX-License-Identifier: GPL-2.0-or-later
// Availability read from folder listings gives the answers of the plain
// file-system check, and follows changes of the folders from one round to
// the next.

#include "catalogueops.h"
#include "categorycontents.h"
#include "categoryitem.h"
#include "entryavailability.h"
#include "fixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Checks EntryAvailability, which answers from folder listings it keeps between rounds, against
// the free function isAvailable(), which serves as the reference. init() builds a small tree of
// files, folders and links, and entry() makes catalogue items pointing into it. A test starts a
// round with begin() or refresh() and then asks about its item. Since a listing is trusted only
// once its folder has been left alone for the settle time, the tests ask both right after a change
// and again after letFolderAge().
class TestEntryAvailability : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void sameAnswersAsFileSystem_data();
    void sameAnswersAsFileSystem();
    void followsChangesInNextRound_data();
    void followsChangesInNextRound();
    void versionTellsWhenAnswersMayDiffer_data();
    void versionTellsWhenAnswersMayDiffer();

private:
    // Listings are trusted once their folder has been left alone this long:
    // far longer than a tick of the test folder's file system, far shorter
    // than the launcher's own second.
    static constexpr std::chrono::milliseconds settleTime { 50 };
    // Waits until the folder's last change lies far enough back for its
    // listing to be trusted, so the listing itself is what is checked.
    void letFolderAge(const QString& folder);
    std::unique_ptr<CategoryItem> entry(const QString& shortcut, const QString& extraArgs = {});
    std::unique_ptr<QTemporaryDir> dir;
};

// Runs before every data row, so a row that deletes or adds files leaves nothing behind for the
// next; replacing the QTemporaryDir removes the old tree.
void TestEntryAvailability::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    QDir(dir->path()).mkpath(QStringLiteral("apps/sub"));
    // A folder with the name of an entry, for the row that expects mere existence to count.
    QDir(dir->path()).mkpath(QStringLiteral("apps/folder.desktop"));
    Fixture::writeFile(dir->path() + QStringLiteral("/apps/a.desktop"), "[Desktop Entry]\n");
    Fixture::writeFile(dir->path() + QStringLiteral("/apps/sub/b.desktop"), "[Desktop Entry]\n");
    Fixture::writeScript(dir->path() + QStringLiteral("/apps/tool"), "exit 0\n");
    QFile::link(
        dir->path() + QStringLiteral("/apps/a.desktop"), dir->path() + QStringLiteral("/apps/link.desktop"));
    // The target is never created, so this link dangles from the start.
    QFile::link(dir->path() + QStringLiteral("/apps/gone.desktop"),
        dir->path() + QStringLiteral("/apps/dangling.desktop"));
}

std::unique_ptr<CategoryItem> TestEntryAvailability::entry(const QString& shortcut, const QString& extraArgs)
{
    auto item = std::make_unique<CategoryItem>();
    // An empty shortcut has to stay empty: with the prefix it would name the apps folder itself,
    // which exists, and the item would no longer stand for its extra arguments alone.
    item->shortcut = shortcut.isEmpty() ? QString() : dir->path() + QStringLiteral("/apps/") + shortcut;
    item->extraArgs = extraArgs;
    return item;
}

void TestEntryAvailability::letFolderAge(const QString& folder)
{
    // Adding or removing a file updates the folder's change time. It is read once, and the wait
    // ends when more than 50 + 10 ms have passed since then; a change made during the wait would
    // go unnoticed.
    const QDateTime changed = QFileInfo(folder).metadataChangeTime();
    QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentDateTime() > changed.addMSecs(settleTime.count() + 10), 3000);
}

void TestEntryAvailability::sameAnswersAsFileSystem_data()
{
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QString>("extraArgs");
    QTest::addColumn<bool>("available");

    QTest::newRow("plainFile") << "a.desktop"
                               << "" << true;
    QTest::newRow("missingFile") << "missing.desktop"
                                 << "" << false;
    QTest::newRow("fileInSubfolder") << "sub/b.desktop"
                                     << "" << true;
    QTest::newRow("missingSubfolder") << "nosub/b.desktop"
                                      << "" << false;
    QTest::newRow("linkToFile") << "link.desktop"
                                << "" << true;
    QTest::newRow("danglingLink") << "dangling.desktop"
                                  << "" << false;
    // A folder passes because the check asks whether the path exists, not whether it is a regular
    // file.
    QTest::newRow("folderOfThatName") << "folder.desktop"
                                      << "" << true;
    QTest::newRow("dotDotStaysAPath") << "sub/../a.desktop"
                                      << "" << true;
    // Only the program, the part before " -x", has to exist. The %1 stands for the temporary
    // folder, which init() makes after this function has run.
    QTest::newRow("programOfExtraArgs") << ""
                                        << "%1/apps/tool -x" << true;
    QTest::newRow("missingProgram") << ""
                                    << "%1/apps/nothing -x" << false;
}

void TestEntryAvailability::sameAnswersAsFileSystem()
{
    QFETCH(QString, shortcut);
    QFETCH(QString, extraArgs);
    QFETCH(bool, available);

    // arg() is called only where there is a %1 to fill, as it warns about a string without one.
    auto item
        = entry(shortcut, extraArgs.contains(QLatin1String("%1")) ? extraArgs.arg(dir->path()) : extraArgs);
    // The reference is held to the expected value first, so a failure further down points at the
    // listings and not at the tree.
    QCOMPARE(isAvailable(*item), available);
    EntryAvailability availability(settleTime);
    // The first round reads folders just written; the second trusts their listings.
    for (int round = 0; round < 2; ++round) {
        // Ageing apps covers apps/sub as well: init() put the links into apps after it had written
        // the file in sub.
        if (round == 1)
            letFolderAge(dir->path() + QStringLiteral("/apps"));
        availability.begin();
        QCOMPARE(availability.isAvailable(*item), available);
    }

    // A folder of the catalogue counts what is available inside it.
    auto folder = std::make_unique<CategoryItem>();
    folder->isFolder = true;
    folder->contents->items.push_back(std::move(item));
    folder->contents->items.push_back(entry(QStringLiteral("a.desktop")));
    availability.begin();
    // "a.desktop" is there in every row, so the count is 2 or 1 and the folder itself is available
    // either way. Items are counted, not distinct files: in the plainFile row both name the same
    // file and still make 2.
    QCOMPARE(availability.countAvailable(*folder->contents), available ? 2 : 1);
    QCOMPARE(availability.isAvailable(*folder), true);
}

void TestEntryAvailability::followsChangesInNextRound_data()
{
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("after");

    QTest::newRow("fileAdded") << "new.desktop"
                               << "add" << false << true;
    QTest::newRow("fileRemoved") << "a.desktop"
                                 << "remove" << true << false;
    // Deleting a.desktop leaves link.desktop in the listing, so finding the name there is not
    // enough: the link has to be followed.
    QTest::newRow("linkTargetRemoved") << "link.desktop"
                                       << "removeTarget" << true << false;
    // Writing into sub changes that folder and not apps, so the entry's own folder is the one to
    // watch.
    QTest::newRow("fileAddedInSubfolder") << "sub/new.desktop"
                                          << "add" << false << true;
}

void TestEntryAvailability::followsChangesInNextRound()
{
    QFETCH(QString, shortcut);
    QFETCH(QString, change);
    QFETCH(bool, before);
    QFETCH(bool, after);

    auto item = entry(shortcut);
    EntryAvailability availability(settleTime);
    availability.begin();
    QCOMPARE(availability.isAvailable(*item), before);
    // The round after this wait may rely on the listing, which makes the change below the hard
    // case: a trusted listing has to be given up in the very next round.
    letFolderAge(QFileInfo(item->shortcut).path());
    availability.begin();
    QCOMPARE(availability.isAvailable(*item), before);

    if (change == QLatin1String("add"))
        Fixture::writeFile(item->shortcut, "[Desktop Entry]\n");
    else if (change == QLatin1String("remove"))
        QVERIFY(QFile::remove(item->shortcut));
    else
        QVERIFY(QFile::remove(dir->path() + QStringLiteral("/apps/a.desktop")));
    QCOMPARE(isAvailable(*item), after);
    // Asked at once, while the folder has only just changed; the round after the next wait asks
    // again with the folder aged.
    availability.begin();
    QCOMPARE(availability.isAvailable(*item), after);
    // And once the folder is old enough to be trusted again.
    letFolderAge(QFileInfo(item->shortcut).path());
    availability.begin();
    QCOMPARE(availability.isAvailable(*item), after);
}

void TestEntryAvailability::versionTellsWhenAnswersMayDiffer_data()
{
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("steady");

    QTest::newRow("plainFile") << "a.desktop" << true;
    QTest::newRow("missingFile") << "missing.desktop" << true;
    // A folder that does not exist counts as unchanged for as long as it stays missing.
    QTest::newRow("missingFolder") << "nosub/b.desktop" << true;
    // A link's target may change without its folder changing.
    QTest::newRow("link") << "link.desktop" << false;
}

void TestEntryAvailability::versionTellsWhenAnswersMayDiffer()
{
    QFETCH(QString, shortcut);
    QFETCH(bool, steady);

    auto item = entry(shortcut);
    const QString folder = dir->path() + QStringLiteral("/apps");
    EntryAvailability availability(settleTime);
    letFolderAge(folder);
    letFolderAge(folder + QStringLiteral("/sub"));
    availability.refresh();
    // The answer is dropped; asking is what matters, so that the entry has been looked up before
    // the version is first read.
    availability.isAvailable(*item);
    availability.refresh();
    // Between this reading and the next lie only a repeated question and a refresh, with nothing
    // changed on disk. The version must then stand still, except for the link.
    const quint64 walked = availability.version();
    availability.isAvailable(*item);
    availability.refresh();
    QCOMPARE(availability.version() == walked, steady);

    // Any change of the folder the entry lies in tells, found or not.
    const quint64 before = availability.version();
    const QString entryFolder = QFileInfo(item->shortcut).path();
    // Creates the folder in the missingFolder row; in the others it exists already and mkpath()
    // just returns true.
    QVERIFY(QDir().mkpath(entryFolder));
    Fixture::writeFile(entryFolder + QStringLiteral("/other.desktop"), "[Desktop Entry]\n");
    availability.refresh();
    // The new file is not the entry asked about, and the entry's own answer stays the same. The
    // version has to move all the same, as it speaks for the folder and not for a single file.
    QVERIFY(availability.version() != before);
    QCOMPARE(availability.isAvailable(*item), isAvailable(*item));
}

// No widgets are involved, so a QCoreApplication is enough and no display is needed.
QTEST_GUILESS_MAIN(TestEntryAvailability)
#include "tst_entryavailability.moc"
