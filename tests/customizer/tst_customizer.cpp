// SPDX-License-Identifier: GPL-2.0-or-later
// The customiser's lists driven by real input on Xvfb: how they are filled from
// one fixture catalogue, Add/Remove/Up/Down with the selections they leave,
// saving and the reload signal, closing without saving, a failed save on a
// read-only favourites folder, and the real program with an unloadable layout.

#include "favorites.h"
#include "favoritesedit.h"
#include "fixture.h"
#include "velkcustomizerwidget.h"
#include "xsupport.h"

#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>

#include <csignal>
#include <sys/mount.h>

namespace {

// Drives VelkCustomizerWidget with real X clicks and keys against files under HOME that are
// rewritten before each test. writeCatalogue lays down the layout and the favourites, open shows a
// filled window, and the tests click rows and buttons, then compare the lists, the favourites file
// and the signals a FakeLauncher logged. The last test runs the built program as a process of its
// own and watches for its window over a separate X connection. The clicking helpers return false
// on failure and do not assert, so the tests wrap them in QVERIFY.
QString home()
{
    return QString::fromLocal8Bit(qgetenv("HOME"));
}
QString apps()
{
    return home() + QStringLiteral("/apps");
}
QString configDir()
{
    return home() + QStringLiteral("/.VelkLauncher");
}
QString favoritesFile()
{
    return configDir() + QStringLiteral("/favorites.rc");
}

// Builds one parcel line of the layout. The first argument is a tab, or a tab and a folder path
// such as Play/games/cards. An empty shortcut or extraArgs leaves its attribute out altogether.
// Values go in without XML escaping, so callers must pass text free of quotes, ampersands and
// angle brackets.
QByteArray parcel(const char* where, const QString& shortcut, const char* name, const QString& extraArgs = {})
{
    QByteArray attrs = QByteArray("simplecat=\"") + where + '"';
    if (!shortcut.isEmpty())
        attrs += " shortcut=\"" + shortcut.toUtf8() + '"';
    if (!extraArgs.isEmpty())
        attrs += " extraargs=\"" + extraArgs.toUtf8() + '"';
    return "  <parcel " + attrs + "><name lang=\"en\">" + name + "</name></parcel>\n";
}

// One catalogue for every rule about what the lists offer: a favourite listed
// in two tabs (Alpha) and one inside a folder (Bravo), an application listed
// twice and not a favourite (Web), an entry deep in folders (Solitaire), an
// entry started through extraargs (Tool), an unavailable favourite (Missing),
// and the Favorites tab's own entry (Pinned) and folder (Hidden).
void writeCatalogue()
{
    const QString a = apps() + QLatin1Char('/');
    for (const char* name : { "web", "chat", "alpha", "bravo", "charlie", "solitaire", "pinned", "hidden" })
        Fixture::writeFile(a + QLatin1String(name) + QStringLiteral(".desktop"),
            "[Desktop Entry]\nType=Application\nExec=true\n");
    Fixture::writeScript(a + QStringLiteral("tool"), "exit 0\n");
    // Missing counts as unavailable only while this file does not exist, and nothing here clears
    // the apps folder between tests.
    QFile::remove(a + QStringLiteral("missing.desktop"));

    // A folder's id is its whole path below the tab, so Cards inside Games is games/cards, and a
    // parcel in it names Play/games/cards.
    QByteArray layout
        = "<layout>\n"
          "  <simplecat id=\"Internet\"><name lang=\"en\">Internet</name></simplecat>\n"
          "  <simplecat id=\"Play\"><name lang=\"en\">Play</name></simplecat>\n"
          "  <simplecat id=\"Favorites\"><name lang=\"en\">Favorites</name></simplecat>\n"
          "  <folder simplecat=\"Play\" id=\"games\"><name lang=\"en\">Games</name></folder>\n"
          "  <folder simplecat=\"Play\" id=\"games/cards\"><name lang=\"en\">Cards</name></folder>\n"
          "  <folder simplecat=\"Favorites\" id=\"fav\"><name lang=\"en\">Fav</name></folder>\n";
    layout += parcel("Internet", a + "web.desktop", "Web");
    layout += parcel("Internet", a + "chat.desktop", "Chat");
    layout += parcel("Internet", a + "alpha.desktop", "Alpha");
    layout += parcel("Internet", a + "missing.desktop", "Missing");
    // With no shortcut, this entry can be told apart in the favourites file only by its extraargs.
    layout += parcel("Internet", {}, "Tool", "sudo " + a + "tool --x");
    layout += parcel("Play", a + "web.desktop", "Web");
    layout += parcel("Play", a + "alpha.desktop", "Alpha");
    layout += parcel("Play", a + "charlie.desktop", "Charlie");
    layout += parcel("Play/games", a + "bravo.desktop", "Bravo");
    layout += parcel("Play/games/cards", a + "solitaire.desktop", "Solitaire");
    layout += parcel("Favorites", a + "pinned.desktop", "Pinned");
    layout += parcel("Favorites/fav", a + "hidden.desktop", "Hidden");
    layout += "</layout>\n";
    Fixture::writeFile(configDir() + QStringLiteral("/simpleui.rc"), layout);

    // Four favourites are written but the window shows three. The unavailable one stands between
    // Bravo and Charlie, so leaving it out must also keep the order of the rest.
    const QByteArray favorites = "<!DOCTYPE VelkFavorites>\n<favorites>\n"
                                 "  <parcel shortcut=\""
        + a.toUtf8()
        + "alpha.desktop\"/>\n"
          "  <parcel shortcut=\""
        + a.toUtf8()
        + "bravo.desktop\"/>\n"
          "  <parcel shortcut=\""
        + a.toUtf8()
        + "missing.desktop\"/>\n"
          "  <parcel shortcut=\""
        + a.toUtf8()
        + "charlie.desktop\"/>\n"
          "</favorites>\n";
    Fixture::writeFile(favoritesFile(), favorites);
}

QStringList texts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Gives the row when exactly one is selected, otherwise minus the count minus one: -1 for no
// selection, -3 for two rows. A multiple selection therefore cannot pass for an empty one or for a
// row.
int selectedRow(const QListWidget* list)
{
    const QList<QListWidgetItem*> rows = list->selectedItems();
    return rows.size() == 1 ? list->row(rows.first()) : -rows.size() - 1;
}

// Gives the point in screen coordinates, as the X clicks need. It scrolls first because a row
// outside the viewport has no place on the screen to click. The row must exist.
QPoint rowCentre(QListWidget* list, int row)
{
    QListWidgetItem* item = list->item(row);
    list->scrollToItem(item);
    return list->viewport()->mapToGlobal(list->visualItemRect(item).center());
}

// A real click on a row; returns once the row is selected.
bool clickRow(QListWidget* list, int row)
{
    XSupport::click(rowCentre(list, row));
    return QTest::qWaitFor([&] { return selectedRow(list) == row; });
}

// A disabled button is refused at once, since clicking it would emit nothing and use up the five
// seconds. This also makes each press in a test a check that the button was enabled at that
// moment.
bool clickButton(QPushButton* button)
{
    if (!button->isEnabled())
        return false;
    // Connected before the click, because wait() reports only emissions that come after it is
    // called. One that arrives while the click itself is being made is caught by the count.
    QSignalSpy clicked(button, &QPushButton::clicked);
    XSupport::click(button->mapToGlobal(button->rect().center()));
    return clicked.count() > 0 || clicked.wait(5000);
}

// (shortcut, extraargs) of every "parcel" in the favourites file, in order.
QStringList writtenFavorites()
{
    QDomDocument doc;
    // The marker matches no expected list, so a broken file cannot pass for one without
    // favourites.
    if (!doc.setContent(Fixture::readFile(favoritesFile())))
        return { QStringLiteral("<unparsable>") };
    QStringList out;
    const QDomNodeList parcels = doc.elementsByTagName(QStringLiteral("parcel"));
    for (int i = 0; i < parcels.size(); ++i) {
        const QDomElement e = parcels.at(i).toElement();
        // Gives "alpha.desktop|" for a plain entry and "|sudo tool --x" for the one started
        // through extraargs. Cutting out the apps folder keeps the expected values independent of
        // HOME.
        out << QFileInfo(e.attribute(QStringLiteral("shortcut"))).fileName() + QLatin1Char('|')
                + e.attribute(QStringLiteral("extraargs")).remove(apps() + QLatin1Char('/'));
    }
    return out;
}

// A stand-in launcher process named VelkLauncher: it records SIGUSR1 together
// with the favourites file as it was at that moment, and SIGUSR2, which the
// tests send themselves to learn that every earlier SIGUSR1 has been handled.
class FakeLauncher {
public:
    // Returns only once the script has written its ready file, which it does after setting both
    // traps, or when the wait runs out. A signal that came before the traps would meet the default
    // action and end the process.
    FakeLauncher()
    {
        const QString dir = home() + QStringLiteral("/fake");
        // Signals logged for an earlier test would count as this one's, and an old ready file
        // would end the wait below too early.
        QDir(dir).removeRecursively();
        logFile = dir + QStringLiteral("/signals");
        seenFile = dir + QStringLiteral("/seen");
        const QString ready = dir + QStringLiteral("/ready");
        // The sleep runs in the background because a shell puts off a trap until its foreground
        // command ends, while a signal interrupts wait at once. The USR1 trap copies the
        // favourites before it logs, so a logged usr1 means that the copy is finished.
        Fixture::writeScript(dir + QStringLiteral("/VelkLauncher"),
            QStringLiteral("trap 'cat \"%1\" > \"%2\"; echo usr1 >> \"%3\"' USR1\n"
                           "trap 'echo usr2 >> \"%3\"' USR2\n"
                           "echo > \"%4\"\n"
                           "while :; do sleep 1 & wait $!; done\n")
                .arg(favoritesFile(), seenFile, logFile, ready)
                .toUtf8());
        stand.start(dir + QStringLiteral("/VelkLauncher"), {});
        startedFile = stand.waitForStarted() && QTest::qWaitFor([&] { return QFile::exists(ready); }, 10000);
    }
    ~FakeLauncher()
    {
        stand.kill();
        stand.waitForFinished();
    }
    bool started() const { return startedFile; }
    // The SIGUSR1 records, after a SIGUSR2 round trip has flushed them.
    QStringList signalsSeen()
    {
        ::kill(pid_t(stand.processId()), SIGUSR2);
        const bool flushed = QTest::qWaitFor([&] { return log().contains(QStringLiteral("usr2")); }, 10000);
        QStringList got = log();
        got.removeAll(QStringLiteral("usr2"));
        // Without the marker, a launcher that had died would look like one that got no signal, and
        // the tests that expect none would pass.
        return flushed ? got : QStringList { QStringLiteral("<no answer>") };
    }
    // The copy from the latest SIGUSR1, as each one overwrites the last.
    QByteArray fileAtSignal() const { return Fixture::readFile(seenFile); }

private:
    // A log that does not exist yet reads as empty, which is the normal state before the first
    // signal.
    QStringList log() const
    {
        QFile f(logFile);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QProcess stand;
    QString logFile;
    QString seenFile;
    bool startedFile = false;
};

const QStringList initialFavorites { "Alpha", "Bravo", "Charlie" };
// Alpha, Bravo and Charlie are absent because they are favourites, Missing because it is
// unavailable, and Pinned and Hidden because they belong to the Favorites tab. Web is there twice,
// once for each tab that lists it. The order is by name, not that of the layout.
const QStringList initialAvailable { "Chat", "Solitaire", "Tool", "Web", "Web" };

} // namespace

class TestCustomizer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void fillFollowsDuplicateAndFolderRules();
    void upAndDown_data();
    void upAndDown();
    void add_data();
    void add();
    void remove_data();
    void remove();
    void okWritesThenSignals_data();
    void okWritesThenSignals();
    void closingWritesNothing_data();
    void closingWritesNothing();
    void failedSaveShowsErrorAndKeepsFile();
    void followsTheFileAndKeepsItsOwnChanges();
    void program_data();
    void program();

private:
    bool open();
    // Held by the class and not by each test, so that cleanup can destroy the window even when a
    // failed check has returned early.
    std::unique_ptr<VelkCustomizerWidget> w;
};

// Qt Test calls this before every data row as well, which matters because the tests save, change
// or remove these files.
void TestCustomizer::init()
{
    writeCatalogue();
}

// The window follows changes to the favourites file, so it must be gone before the next init
// rewrites that file.
void TestCustomizer::cleanup()
{
    w.reset();
}

// Stops at the first step that fails, and fills the lists before the window is shown. Waiting for
// exposure comes before real clicks can land, and waiting for activation before real key presses
// can reach the window.
bool TestCustomizer::open()
{
    w = std::make_unique<VelkCustomizerWidget>();
    if (!w->fillLists())
        return false;
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        return false;
    w->activateWindow();
    return QTest::qWaitForWindowActive(w.get());
}

void TestCustomizer::fillFollowsDuplicateAndFolderRules()
{
    QVERIFY(open());
    QCOMPARE(texts(w->m_currentListBox), initialFavorites);
    QCOMPARE(texts(w->m_availableListBox), initialAvailable);
    // Both lists start with their first row selected, which is why Up is off and Down is on below.
    QCOMPARE(selectedRow(w->m_availableListBox), 0);
    QCOMPARE(selectedRow(w->m_currentListBox), 0);
    QVERIFY(w->m_btnAdd->isEnabled());
    QVERIFY(w->m_btnRemove->isEnabled());
    QVERIFY(!w->m_btnUp->isEnabled());
    QVERIFY(w->m_btnDown->isEnabled());
    QVERIFY(w->m_btnCancel->isDefault());
    QVERIFY(w->m_btnOk->isDefault());
}

void TestCustomizer::upAndDown_data()
{
    // presses holds one letter for each click, U or D. From row 2, "UU" carries Charlie over Bravo
    // and then over Alpha to row 0, where Up must go off.
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("presses");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("upEnabled");
    QTest::addColumn<bool>("downEnabled");
    QTest::newRow("last up") << 2 << "U" << QStringList { "Alpha", "Charlie", "Bravo" } << 1 << true << true;
    QTest::newRow("last up up") << 2 << "UU" << QStringList { "Charlie", "Alpha", "Bravo" } << 0 << false
                                << true;
    // With no presses, these two rows check that the click on a row alone sets the state of Up and
    // Down.
    QTest::newRow("last row") << 2 << "" << initialFavorites << 2 << true << false;
    QTest::newRow("first row") << 0 << "" << initialFavorites << 0 << false << true;
    QTest::newRow("first down") << 0 << "D" << QStringList { "Bravo", "Alpha", "Charlie" } << 1 << true
                                << true;
    QTest::newRow("middle down") << 1 << "D" << QStringList { "Alpha", "Charlie", "Bravo" } << 2 << true
                                 << false;
    QTest::newRow("down then up") << 0 << "DU" << initialFavorites << 0 << false << true;
}

void TestCustomizer::upAndDown()
{
    QFETCH(int, start);
    QFETCH(QString, presses);
    QFETCH(QStringList, order);
    QFETCH(int, selected);
    QFETCH(bool, upEnabled);
    QFETCH(bool, downEnabled);
    QVERIFY(open());
    QVERIFY(clickRow(w->m_currentListBox, start));
    // Only the starting row is clicked, so later presses depend on the selection moving along with
    // the entry. In "down then up", Up is off on row 0 and must have come on after the Down, or
    // clickButton fails.
    for (QChar p : presses)
        QVERIFY(clickButton(p == QLatin1Char('U') ? w->m_btnUp : w->m_btnDown));
    QCOMPARE(texts(w->m_currentListBox), order);
    QCOMPARE(selectedRow(w->m_currentListBox), selected);
    // Qt keeps the current row apart from the selection, and keyboard steps start from the current
    // row, so both have to follow the moved entry.
    QCOMPARE(w->m_currentListBox->currentRow(), selected);
    QCOMPARE(w->m_btnUp->isEnabled(), upEnabled);
    QCOMPARE(w->m_btnDown->isEnabled(), downEnabled);
    QVERIFY(w->m_btnRemove->isEnabled());
    QCOMPARE(texts(w->m_availableListBox), initialAvailable);
}

void TestCustomizer::add_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<int>("times");
    QTest::addColumn<QStringList>("available");
    QTest::addColumn<int>("availableSelected");
    QTest::addColumn<QStringList>("favorites");

    // Row 4 is the second Web. Adding it takes that one row and leaves the other, and with no row
    // 4 any more the selection falls back to the new last row, 3.
    QTest::newRow("last row") << 4 << false << 1 << QStringList { "Chat", "Solitaire", "Tool", "Web" } << 3
                              << initialFavorites + QStringList { "Web" };
    // Once Solitaire has left row 1, Tool moves up into it and is selected, so the index stays
    // while the entry changes.
    QTest::newRow("middle row, double click")
        << 1 << true << 1 << QStringList { "Chat", "Tool", "Web", "Web" } << 1
        << initialFavorites + QStringList { "Solitaire" };
    // The fifth press adds the only row left.
    QTest::newRow("down to the only row")
        << 0 << false << 5 << QStringList {} << -1 << initialFavorites + initialAvailable;
}

void TestCustomizer::add()
{
    QFETCH(int, start);
    QFETCH(bool, doubleClick);
    QFETCH(int, times);
    QFETCH(QStringList, available);
    QFETCH(int, availableSelected);
    QFETCH(QStringList, favorites);
    QVERIFY(open());
    // Done once for all presses: with five of them, each later one acts on the row the widget
    // selected by itself after the one before.
    QVERIFY(clickRow(w->m_availableListBox, start));
    for (int i = 0; i < times; ++i) {
        if (doubleClick) {
            const int before = w->m_currentListBox->count();
            XSupport::doubleClick(rowCentre(w->m_availableListBox, start));
            // A double click has no button signal to wait for, so the growth of the favourites
            // list is what shows that it took effect.
            QTRY_COMPARE(w->m_currentListBox->count(), before + 1);
        } else {
            QVERIFY(clickButton(w->m_btnAdd));
        }
    }
    QCOMPARE(texts(w->m_availableListBox), available);
    QCOMPARE(selectedRow(w->m_availableListBox), availableSelected);
    // Add is enabled exactly when a row is left to select; -1 stands for the emptied list.
    QCOMPARE(w->m_btnAdd->isEnabled(), availableSelected >= 0);
    QCOMPARE(texts(w->m_currentListBox), favorites);
    // The added entry is the new, selected last favourite.
    QCOMPARE(selectedRow(w->m_currentListBox), favorites.size() - 1);
    QCOMPARE(w->m_currentListBox->currentRow(), favorites.size() - 1);
    QVERIFY(w->m_btnUp->isEnabled());
    QVERIFY(!w->m_btnDown->isEnabled());
}

void TestCustomizer::remove_data()
{
    // Each number is a row in the list as the earlier removals left it, so 0, 0, 0 removes Alpha,
    // Bravo and Charlie in turn.
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<QStringList>("favorites");
    QTest::addColumn<int>("favoriteSelected");
    QTest::addColumn<QStringList>("available");
    QTest::addColumn<int>("availableSelected");

    // Charlie moves up into row 1 and is selected there, while Bravo goes back to its place by
    // name, row 0 of the available list, and is selected too.
    QTest::newRow("middle") << QList<int> { 1 } << false << QStringList { "Alpha", "Charlie" } << 1
                            << QStringList { "Bravo", "Chat", "Solitaire", "Tool", "Web", "Web" } << 0;
    QTest::newRow("last, double click")
        << QList<int> { 2 } << true << QStringList { "Alpha", "Bravo" } << 1
        << QStringList { "Charlie", "Chat", "Solitaire", "Tool", "Web", "Web" } << 0;
    // The available selection follows the entry removed last: Charlie lands on row 2, behind Alpha
    // and Bravo. Alpha comes back as one row although two tabs list it.
    QTest::newRow("all, the only one last")
        << QList<int> { 0, 0, 0 } << false << QStringList {} << -1
        << QStringList { "Alpha", "Bravo", "Charlie", "Chat", "Solitaire", "Tool", "Web", "Web" } << 2;
}

void TestCustomizer::remove()
{
    QFETCH(QList<int>, rows);
    QFETCH(bool, doubleClick);
    QFETCH(QStringList, favorites);
    QFETCH(int, favoriteSelected);
    QFETCH(QStringList, available);
    QFETCH(int, availableSelected);
    QVERIFY(open());
    for (int row : rows) {
        const int before = w->m_currentListBox->count();
        if (doubleClick) {
            XSupport::doubleClick(rowCentre(w->m_currentListBox, row));
        } else {
            QVERIFY(clickRow(w->m_currentListBox, row));
            QVERIFY(clickButton(w->m_btnRemove));
        }
        // Waits for the list to shrink before the next row number is used, as that number refers
        // to the shortened list.
        QTRY_COMPARE(w->m_currentListBox->count(), before - 1);
    }
    QCOMPARE(texts(w->m_currentListBox), favorites);
    QCOMPARE(selectedRow(w->m_currentListBox), favoriteSelected);
    QCOMPARE(texts(w->m_availableListBox), available);
    QCOMPARE(selectedRow(w->m_availableListBox), availableSelected);
    QCOMPARE(w->m_availableListBox->currentRow(), availableSelected);
    // A removed favourite goes back to the available list, so that list has a row to add even when
    // it is the favourites that ran out.
    QVERIFY(w->m_btnAdd->isEnabled());
    QCOMPARE(w->m_btnRemove->isEnabled(), favoriteSelected >= 0);
    if (favorites.isEmpty()) {
        QVERIFY(!w->m_btnUp->isEnabled());
        QVERIFY(!w->m_btnDown->isEnabled());
    }
}

void TestCustomizer::okWritesThenSignals_data()
{
    QTest::addColumn<QString>("edits");
    QTest::addColumn<QStringList>("written");
    // R: remove the first favourite; A: add the first available; U: move the last favourite up.
    QTest::newRow("empty list") << "RRR" << QStringList {};
    // U takes Charlie over Bravo, then the three A add Chat, Solitaire and Tool, each being the
    // first row in its turn. The unavailable missing.desktop from the old file is not written
    // back.
    QTest::newRow("reordered, extraargs")
        << QStringLiteral("UAAA")
        << QStringList { "alpha.desktop|", "charlie.desktop|", "bravo.desktop|", "chat.desktop|",
               "solitaire.desktop|", "|sudo tool --x" };
    // Three removals bring the available list to eight rows, and eight A empty it again. Web has
    // two rows there, so it is written twice.
    QTest::newRow("one application twice")
        << QStringLiteral("RRRAAAAAAAA")
        << QStringList { "alpha.desktop|", "bravo.desktop|", "charlie.desktop|", "chat.desktop|",
               "solitaire.desktop|", "|sudo tool --x", "web.desktop|", "web.desktop|" };
}

void TestCustomizer::okWritesThenSignals()
{
    QFETCH(QString, edits);
    QFETCH(QStringList, written);
    // Must be running before OK is clicked, or there would be no process to take the signal.
    FakeLauncher launcher;
    QVERIFY(launcher.started());
    QVERIFY(open());
    for (QChar e : edits) {
        if (e == QLatin1Char('R')) {
            QVERIFY(clickRow(w->m_currentListBox, 0));
            QVERIFY(clickButton(w->m_btnRemove));
        } else if (e == QLatin1Char('A')) {
            QVERIFY(clickRow(w->m_availableListBox, 0));
            QVERIFY(clickButton(w->m_btnAdd));
        } else {
            QVERIFY(clickRow(w->m_currentListBox, w->m_currentListBox->count() - 1));
            QVERIFY(clickButton(w->m_btnUp));
        }
    }
    QVERIFY(clickButton(w->m_btnOk));
    // The window hides once OK has been handled, so the file and the signals are looked at only
    // after that.
    QTRY_VERIFY(!w->isVisible());

    QCOMPARE(writtenFavorites(), written);
    // One save sends exactly one SIGUSR1; a second would show as another entry.
    QCOMPARE(launcher.signalsSeen(), QStringList { "usr1" });
    // The launcher, signalled, finds the complete new file.
    QCOMPARE(launcher.fileAtSignal(), Fixture::readFile(favoritesFile()));
}

void TestCustomizer::closingWritesNothing_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Escape") << true;
    QTest::newRow("Cancel") << false;
}

void TestCustomizer::closingWritesNothing()
{
    QFETCH(bool, escape);
    FakeLauncher launcher;
    QVERIFY(launcher.started());
    const QByteArray before = Fixture::readFile(favoritesFile());
    QVERIFY(open());
    // Bravo is removed and then added again from the row left selected, which puts it last: Alpha,
    // Charlie, Bravo. The unsaved order thus differs from the file, and a save by mistake would
    // change its bytes.
    QVERIFY(clickRow(w->m_currentListBox, 1));
    QVERIFY(clickButton(w->m_btnRemove));
    QVERIFY(clickButton(w->m_btnAdd));
    if (escape)
        XSupport::pressKey("Escape");
    else
        QVERIFY(clickButton(w->m_btnCancel));
    QTRY_VERIFY(!w->isVisible());
    QCOMPARE(Fixture::readFile(favoritesFile()), before);
    // Hidden files are listed as well, so a temporary or lock file left behind would fail the
    // comparison.
    QCOMPARE(QDir(configDir()).entryList(QDir::Files | QDir::Hidden),
        (QStringList { "favorites.rc", "simpleui.rc" }));
    QCOMPARE(launcher.signalsSeen(), QStringList {});
}

void TestCustomizer::failedSaveShowsErrorAndKeepsFile()
{
    FakeLauncher launcher;
    QVERIFY(launcher.started());
    const QByteArray before = Fixture::readFile(favoritesFile());
    QVERIFY(open());
    QVERIFY(clickRow(w->m_currentListBox, 0));
    QVERIFY(clickButton(w->m_btnRemove));

    // The folder is mounted over itself read-only, so writing fails while the file can still be
    // read and compared. Permission bits would not do, as they do not stop a privileged user, and
    // mounting needs privileges.
    QVERIFY(Fixture::bindMount(configDir(), configDir(), true));
    // Runs on an early return too. With the folder still read-only, the next init could not
    // rewrite the fixture.
    auto unmount = qScopeGuard([] { ::umount(configDir().toLocal8Bit().constData()); });

    // The box runs its own event loop inside the OK handler; answer it from there.
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    bool modal = false;
    bool answered = false;
    // Started before the click on OK, since the code after that click may not run until the box is
    // closed. The timer goes on firing in the box's own event loop.
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(top);
            // Waits until the box is the active window before clicking it. The flag keeps later
            // ticks from clicking again while the first click is still on its way.
            if (!box || !box->isVisible() || !box->isActiveWindow() || answered)
                continue;
            // Copied while the box is open, because it may no longer exist when the checks below
            // run.
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = box->buttons().size();
            modal = box->isModal();
            answered = true;
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            XSupport::click(ok->mapToGlobal(ok->rect().center()));
        }
    });
    answer.start();
    QVERIFY(clickButton(w->m_btnOk));
    QTRY_VERIFY(answered);
    // The window closes after a failed save as well, once the error has been answered.
    QTRY_VERIFY(!w->isVisible());
    answer.stop();

    QCOMPARE(title, QStringLiteral("Error"));
    QCOMPARE(text, QStringLiteral("Failed to save favorites."));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, 1);
    QVERIFY(modal);
    QCOMPARE(Fixture::readFile(favoritesFile()), before);
    QCOMPARE(QDir(configDir()).entryList(QDir::Files | QDir::Hidden),
        (QStringList { "favorites.rc", "simpleui.rc" }));
    QCOMPARE(launcher.signalsSeen(), QStringList {});
}

// What another program (the launcher) writes while the window is open shows
// in the lists with the person's own changes on top, and OK keeps both, even
// a change written just before it.
void TestCustomizer::followsTheFileAndKeepsItsOwnChanges()
{
    FakeLauncher launcher;
    QVERIFY(launcher.started());
    QVERIFY(open());
    QVERIFY(clickRow(w->m_availableListBox, 0)); // Chat
    QVERIFY(clickButton(w->m_btnAdd));
    QCOMPARE(texts(w->m_currentListBox), (QStringList { "Alpha", "Bravo", "Charlie", "Chat" }));
    // The selection must belong to the entry and not to the row number: Bravo is on row 1 now and
    // on row 0 after Alpha has gone.
    QVERIFY(clickRow(w->m_currentListBox, 1)); // Bravo stays selected over the change

    const QString a = apps() + QLatin1Char('/');
    QVERIFY(changeFavorites([&](QList<FavoriteId>* list) {
        FavoritesEdit::remove({ a + "alpha.desktop", {} }).applyTo(list);
        FavoritesEdit::add({ a + "web.desktop", {} }).applyTo(list);
    }));
    // The file now gives Bravo, Charlie and Web, and the person's own addition of Chat goes on top
    // of that, so Chat comes after Web.
    QTRY_COMPARE(texts(w->m_currentListBox), (QStringList { "Bravo", "Charlie", "Web", "Chat" }));
    // A favourite that came from the file hides both Web rows, unlike Add, which takes one. Alpha,
    // dropped through the file, is back once for each of its two tabs, where Remove brings back a
    // single row.
    QCOMPARE(texts(w->m_availableListBox), (QStringList { "Alpha", "Alpha", "Solitaire", "Tool" }));
    QCOMPARE(selectedRow(w->m_currentListBox), 0);
    QVERIFY(w->m_btnRemove->isEnabled());

    // There is no wait for the lists before OK, so the save itself has to take in this change.
    // Solitaire ends up ahead of Chat because the person's additions are laid over the file's
    // newest content.
    QVERIFY(changeFavorites([&](QList<FavoriteId>* list) {
        FavoritesEdit::add({ a + "solitaire.desktop", {} }).applyTo(list);
    }));
    QVERIFY(clickButton(w->m_btnOk));
    QTRY_VERIFY(!w->isVisible());
    QCOMPARE(writtenFavorites(),
        (QStringList {
            "bravo.desktop|", "charlie.desktop|", "web.desktop|", "solitaire.desktop|", "chat.desktop|" }));
    // The single signal comes from OK; the two changes made directly to the file send none.
    QCOMPARE(launcher.signalsSeen(), QStringList { "usr1" });
}

void TestCustomizer::program_data()
{
    QTest::addColumn<QByteArray>("layout"); // or "<fifo>", "<zero>" (see Fixture::makeEndlessFile)
    QTest::addColumn<QByteArray>("favorites"); // the same, or empty for the usual file
    QTest::addColumn<bool>("loads");
    // A lone Favorites tab without a name or entries is enough for the catalogue to load.
    const QByteArray good = "<layout><simplecat id=\"Favorites\"/></layout>";
    QTest::newRow("corrupted layout") << QByteArray("<layout><simplecat") << QByteArray() << false;
    // An empty layout tells the test to delete the file, not to write an empty one.
    QTest::newRow("no layout file") << QByteArray() << QByteArray() << false;
    QTest::newRow("good layout") << good << QByteArray() << true;
    // Inputs that never end are not read at all.
    QTest::newRow("layout a FIFO") << QByteArray("<fifo>") << QByteArray() << false;
    QTest::newRow("layout linked to /dev/zero") << QByteArray("<zero>") << QByteArray() << false;
    // Only the layout decides whether the program starts; with favourites it cannot read, it still
    // opens its window.
    QTest::newRow("favourites a FIFO") << good << QByteArray("<fifo>") << true;
    QTest::newRow("favourites linked to /dev/zero") << good << QByteArray("<zero>") << true;
}

// The real program, watched from the X server: a window is mapped exactly
// when the catalogue loads.
void TestCustomizer::program()
{
    QFETCH(QByteArray, layout);
    QFETCH(QByteArray, favorites);
    QFETCH(bool, loads);
    const QString layoutFile = configDir() + QStringLiteral("/simpleui.rc");
    // Writing the next test's files must not meet a FIFO.
    auto removeEndless = qScopeGuard([&] {
        QFile::remove(layoutFile);
        QFile::remove(favoritesFile());
    });
    if (layout.isEmpty()) {
        QVERIFY(QFile::remove(layoutFile)); // and there is no system copy under the empty /opt
    } else if (layout == "<fifo>" || layout == "<zero>") {
        QVERIFY(QFile::remove(layoutFile));
        QVERIFY(Fixture::makeEndlessFile(layoutFile, layout));
    } else {
        Fixture::writeFile(layoutFile, layout);
    }
    if (!favorites.isEmpty()) {
        QVERIFY(QFile::remove(favoritesFile()));
        QVERIFY(Fixture::makeEndlessFile(favoritesFile(), favorites));
    }

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    QVERIFY(!xcb_connection_has_error(c));
    auto disconnect = qScopeGuard([c] { xcb_disconnect(c); });
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // On the root window this mask reports the mapping of its direct children, whichever client
    // made them.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    // Requests are buffered, and waiting for this reply proves that the server has handled the
    // event mask. Without it the program's first map could go by unreported.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_window_t mapped = 0;
    // Empties the event queue without blocking and frees each event. Only the first mapped window
    // is kept, and once there is one, each later call returns true, so it can serve both as a wait
    // condition and as a final check.
    auto pollMaps = [&] {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            // The top bit of the type marks an event sent by another client and is masked off
            // before the comparison.
            if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY && !mapped)
                mapped = reinterpret_cast<xcb_map_notify_event_t*>(e)->window;
            free(e);
        }
        return mapped != 0;
    };

    QProcess program;
    program.start(Fixture::buildDir() + QStringLiteral("/customizer/VelkCustomizer"), {});
    QVERIFY(program.waitForStarted());
    if (loads) {
        QVERIFY(QTest::qWaitFor(pollMaps, 10000));
        QCOMPARE(program.state(), QProcess::Running);
        // Both directions have to be set, as a window maximised in only one of them is not fully
        // maximised.
        const QStringList state = XSupport::atomProperty(mapped, "_NET_WM_STATE");
        QVERIFY2(state.contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT"))
                && state.contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_HORZ")),
            qPrintable(state.join(QLatin1Char(' '))));
        program.kill();
        program.waitForFinished();
        return;
    }
    QVERIFY(program.waitForFinished(10000));
    // Tells a program that ended by itself from one that crashed, for which the exit code would
    // mean nothing.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 255);
    // Every map the program could have made reached the server before it exited.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    QVERIFY(!pollMaps());
    QVERIFY(program.readAllStandardOutput().isEmpty());
}

QTEST_MAIN(TestCustomizer)
#include "tst_customizer.moc"
