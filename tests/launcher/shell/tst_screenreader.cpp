// SPDX-License-Identifier: GPL-2.0-or-later
// The launcher as a screen reader meets it: the real program on the demo
// layout, a private session bus with the accessibility bus activated on it,
// and a small client (screenreader.py) that reads the tree and listens for
// focus changes while the test types and moves the pointer through XTEST.

#include "fixture.h"
#include "xsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QScopeGuard>
#include <QSet>
#include <QTest>

namespace {

// One accessible object as screenreader.py prints it. The tree is kept as a flat list in the order
// of the output; depth is used just to indent the dump.
struct Node {
    int depth = 0;
    QString role;
    QString name;
    QString description;
    QStringList states;
    QRect rect;
};

// Takes lines of exactly nine fields separated by tabs and passes over the rest, such as the empty
// piece after the last line break. The fields are depth, role, name, description, states, x, y,
// width and height, so a line ending in 10, 20, 130, 130 gives a square with its corner at (10,
// 20).
QList<Node> parseTree(const QByteArray& text)
{
    QList<Node> nodes;
    for (const QByteArray& line : text.split('\n')) {
        const QStringList f = QString::fromUtf8(line).split(QLatin1Char('\t'));
        if (f.size() != 9)
            continue;
        // The states come as one field joined by commas; an empty field gives an empty list, not a
        // list with one empty state.
        nodes.append({ f[0].toInt(), f[1], f[2], f[3], f[4].split(QLatin1Char(','), Qt::SkipEmptyParts),
            QRect(f[5].toInt(), f[6].toInt(), f[7].toInt(), f[8].toInt()) });
    }
    return nodes;
}

// Leaves out objects that are not showing, and keeps the order of the tree, which the comparisons
// of names rely on.
QList<Node> withRole(const QList<Node>& nodes, const QString& role)
{
    QList<Node> found;
    for (const Node& node : nodes)
        if (node.role == role && node.states.contains(QLatin1String("showing")))
            found.append(node);
    return found;
}

// Finds the first match whether it is showing or not. The pointer leads into the list passed in,
// so it is good only until that list is assigned anew or goes away; never pass a temporary list.
const Node* named(const QList<Node>& nodes, const QString& role, const QString& name)
{
    for (const Node& node : nodes)
        if (node.role == role && node.name == name)
            return &node;
    return nullptr;
}

// The object right above `node` in the tree.
const Node* parentOf(const QList<Node>& nodes, const Node* node)
{
    for (qsizetype i = node ? node - nodes.constData() - 1 : -1; i >= 0; --i)
        if (nodes[i].depth == node->depth - 1)
            return &nodes[i];
    return nullptr;
}

// The tabs of the tab bar: the page tabs of the page tab list.
QList<Node> barTabs(const QList<Node>& nodes)
{
    QList<Node> tabs;
    for (const Node& node : nodes) {
        const Node* up = parentOf(nodes, &node);
        if (node.role == QLatin1String("page tab") && up && up->role == QLatin1String("page tab list"))
            tabs.append(node);
    }
    return tabs;
}

// What the reader found, for a person to read: one file per test row.
QString dumpPath()
{
    // Needs a running test row, from which both parts of the name come: the English row of
    // readsTheLauncher writes screenreader-readsTheLauncher-english.txt.
    return QStringLiteral(VELK_BUILD_DIR "/tests/launcher/shell/screenreader-%1-%2.txt")
        .arg(QString::fromLatin1(QTest::currentTestFunction()),
            QString::fromLatin1(QTest::currentDataTag()).toLower());
}

} // namespace

class TestScreenReader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void readsTheLauncher_data();
    void readsTheLauncher();
    void hearsTheSearch_data();
    void hearsTheSearch();
    void hearsAnEmptyPage_data();
    void hearsAnEmptyPage();
    void readsTheLoginPage_data();
    void readsTheLoginPage();
    void readsTheSessionControl_data();
    void readsTheSessionControl();
    void readsTheCustomiser_data();
    void readsTheCustomiser();
    void readsTheCustomiserOnTheSystemLayout_data();
    void readsTheCustomiserOnTheSystemLayout();

private:
    void startLauncher(const QByteArray& locale, const QString& program = QStringLiteral(VELKLAUNCHER));
    // The launcher's tree as the reader finds it; `moment` heads its part of the dump.
    QList<Node> tree(const char* moment, const QString& application = QStringLiteral("VelkLauncher"));
    // The role and name of the object that last gained the focus.
    QString lastAnnounced(bool withDescription = false);
    bool announced(const QString& name, const QString& role = QStringLiteral("push button"),
        const QString& description = QString());
    // Whether the object named `name` came to say `description`, heard
    // after the focus line numbered `from`.
    bool described(const QString& name, const QString& description, qsizetype from);
    // Whether the window manager has given the launcher's window the keyboard
    // (within 20 s): the toolkit's focus, which the reader hears, comes first,
    // and keys typed before go elsewhere.
    bool keyboardOnLauncher();

    QProcess bus;
    QProcessEnvironment environment;
    QProcess listener;
    QProcess launcher;
    QList<QByteArray> focusLines;
    int seen = 0;
    // The launchers of earlier rows: what they said may still be on its way
    // when the next one starts, and is not the new one's.
    QSet<QByteArray> endedPids;
    bool fromEnded(const QList<QByteArray>& fields) const { return endedPids.contains(fields.value(4)); }
};

void TestScreenReader::initTestCase()
{
    QVERIFY(XSupport::waitForWindowManager());
    const QString data = QStringLiteral("/opt/morvane/share/VelkLauncher");
    QVERIFY(QDir().mkpath(data + QStringLiteral("/messages")));
    const QDir skins(QStringLiteral(VELK_SKINS_DIR));
    for (const QString& file :
        skins.entryList({ QStringLiteral("*.png"), QStringLiteral("*.jpg") }, QDir::Files))
        QVERIFY(QFile::copy(skins.filePath(file), data + QLatin1Char('/') + file));
    QVERIFY(QFile::copy(QStringLiteral(VELK_MESSAGES_DIR "/VelkLauncher_de.qm"),
        data + QStringLiteral("/messages/VelkLauncher_de.qm")));
    Fixture::writeScript(QStringLiteral("/opt/morvane/bin/uistyle"), "#!/bin/sh\necho home\n");
    Fixture::writeFile(QDir::homePath() + QStringLiteral("/.VelkLauncher/simpleui.rc"),
        Fixture::readFile(QStringLiteral(VELK_DEMO_LAYOUT)));

    // A session bus of the test's own; the accessibility bus is activated on
    // it the moment the launcher asks for it, as in a desktop session.
    bus.start(QStringLiteral("dbus-daemon"), { "--session", "--nofork", "--print-address=1" });
    QVERIFY(bus.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(bus.canReadLine(), 10000);
    const QByteArray address = bus.readLine().trimmed();
    QVERIFY(address.startsWith("unix:"));
    environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLatin1(address));
    // The toolkit talks to the bus only when a screen reader is known to run
    // (the bus's own setting) or when asked to always.
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    environment.remove(QStringLiteral("QT_ACCESSIBILITY"));

    listener.setProcessEnvironment(environment);
    listener.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(&listener, &QProcess::readyReadStandardOutput, this, [this] {
        while (listener.canReadLine())
            focusLines.append(listener.readLine().trimmed());
    });
    listener.start(QStringLiteral(PYTHON3), { QStringLiteral(SCREENREADER), QStringLiteral("listen") });
    QVERIFY(listener.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(focusLines.contains("ready"), 20000);
}

void TestScreenReader::cleanupTestCase()
{
    // The listener goes first because it is a client of the bus.
    listener.terminate();
    listener.waitForFinished();
    bus.terminate();
    bus.waitForFinished();
}

void TestScreenReader::cleanup()
{
    if (launcher.processId() > 0)
        endedPids.insert(QByteArray::number(launcher.processId()));
    launcher.terminate();
    launcher.waitForFinished();
    QFile::remove(QDir::homePath() + QStringLiteral("/.VelkLauncher/requireLogin"));
}

void TestScreenReader::startLauncher(const QByteArray& locale, const QString& program)
{
    // A copy, so that the locale of one row does not stay behind in the shared environment.
    QProcessEnvironment env = environment;
    // LC_ALL takes precedence over LANG and the other LC_ variables, whatever the surroundings
    // set.
    env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
    launcher.setProcessEnvironment(env);
    launcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Announcements of the program from the previous row must not satisfy a check in this one.
    seen = int(focusLines.size());
    // tree() appends to the dump, so the file of an earlier run has to go first.
    QFile::remove(dumpPath());
    launcher.start(program, {});
    QVERIFY(launcher.waitForStarted());
}

bool TestScreenReader::keyboardOnLauncher()
{
    return QTest::qWaitFor(
        [this] {
            const unsigned long active = XSupport::windowListProperty(0, "_NET_ACTIVE_WINDOW").value(0);
            return active
                && XSupport::cardinalProperty(active, "_NET_WM_PID").value(0)
                == quint64(launcher.processId());
        },
        20000);
}

// Each call runs the client once and returns a snapshot; later changes on the screen need another
// call. A failed or overlong run gives an empty list, in which nothing is found.
QList<Node> TestScreenReader::tree(const char* moment, const QString& application)
{
    QProcess client;
    client.setProcessEnvironment(environment);
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.start(
        QStringLiteral(PYTHON3), { QStringLiteral(SCREENREADER), QStringLiteral("tree"), application });
    // This blocks without the event loop, so focus lines arriving meanwhile are stored at the next
    // wait.
    if (!client.waitForFinished(40000) || client.exitCode() != 0)
        return {};
    const QList<Node> nodes = parseTree(client.readAllStandardOutput());
    QFile dump(dumpPath());
    if (dump.open(QIODevice::Append)) {
        dump.write(QByteArray("# ") + moment + "\n");
        // Two spaces per level, so an object at depth 3 is indented by six.
        for (const Node& node : nodes)
            dump.write(QStringLiteral("%1%2 \"%3\" \"%4\" [%5]\n")
                           .arg(QString(node.depth * 2, QLatin1Char(' ')), node.role, node.name,
                               node.description, node.states.join(QLatin1Char(',')))
                           .toUtf8());
    }
    return nodes;
}

QString TestScreenReader::lastAnnounced(bool withDescription)
{
    for (qsizetype i = focusLines.size() - 1; i >= seen; --i) {
        const QList<QByteArray> f = focusLines[i].split('\t');
        if (f.size() >= 3 && f[0] == "focus" && !fromEnded(f))
            return QString::fromUtf8(
                f[1] + ": " + f[2] + (withDescription ? " (" + f.value(3) + ")" : QByteArray()));
    }
    return {};
}

bool TestScreenReader::announced(const QString& name, const QString& role, const QString& description)
{
    const bool withDescription = !description.isEmpty();
    const QString expected
        = role + QStringLiteral(": ") + name + (withDescription ? " (" + description + ")" : QString());
    const bool ok = QTest::qWaitFor([&] { return lastAnnounced(withDescription) == expected; }, 10000);
    if (!ok)
        qWarning() << "announced" << lastAnnounced(withDescription) << "instead of" << expected;
    // Later checks look only at what comes after.
    seen = int(focusLines.size());
    return ok;
}

void TestScreenReader::readsTheLauncher_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<QStringList>("help"); // name, description
    QTest::addColumn<QStringList>("terminal"); // name, description
    QTest::addColumn<QStringList>("tools"); // the second and third cell of the second tab
    QTest::addColumn<QString>("toolsDescription"); // of the second cell
    QTest::addColumn<QStringList>("play"); // first cell of the third tab, first cell in it
    QTest::addColumn<QString>("back");
    QTest::addColumn<QStringList>("logo"); // a cell of the folder whose layout has no description

    QTest::newRow("English") << QByteArray("C.UTF-8") << QStringList { "Favorites", "Tools", "Play" }
                             << QStringList { "Help", "Access on-line help" }
                             << QStringList { "Terminal", "A command line in a window" }
                             << QStringList { "Calculator", "Hello" } << "A scientific calculator"
                             << QStringList { "Toys", "Clocks" } << "Back to Play tab"
                             << QStringList { "X Logo", "Shows the X Window System logo" };
    QTest::newRow("German") << QByteArray("de_DE.UTF-8")
                            << QStringList { "Favoriten", "Werkzeuge", "Spielen" }
                            << QStringList { "Hilfe", "Online-Hilfe öffnen" }
                            << QStringList { "Terminal", "Eine Kommandozeile im Fenster" }
                            << QStringList { "Taschenrechner", "Hallo" }
                            << "Ein wissenschaftlicher Taschenrechner" << QStringList { "Spielzeug", "Uhren" }
                            << "Zurück zu Spielen"
                            << QStringList { "X Logo", "Zeigt das Logo des X Window System" };
}

void TestScreenReader::readsTheLauncher()
{
    QFETCH(QByteArray, locale);
    QFETCH(QStringList, tabs);
    QFETCH(QStringList, help);
    QFETCH(QStringList, terminal);
    QFETCH(QStringList, tools);
    QFETCH(QString, toolsDescription);
    QFETCH(QStringList, play);
    QFETCH(QString, back);
    QFETCH(QStringList, logo);

    startLauncher(locale);
    // The first cell is what the user is on when the launcher comes up.
    QVERIFY(announced(terminal[0]));
    QVERIFY(keyboardOnLauncher());

    QList<Node> nodes = tree("first tab");
    QStringList tabNames;
    const QList<Node> tabNodes = barTabs(nodes);
    for (const Node& tab : tabNodes)
        tabNames.append(tab.name);
    QCOMPARE(tabNames, tabs);
    QVERIFY(tabNodes[0].states.contains(QLatin1String("selected")));
    QVERIFY(!tabNodes[1].states.contains(QLatin1String("selected")));
    const Node* helpArea = named(nodes, QStringLiteral("push button"), help[0]);
    QVERIFY(helpArea);
    QCOMPARE(helpArea->description, help[1]);
    const Node* cell = named(nodes, QStringLiteral("push button"), terminal[0]);
    QVERIFY(cell);
    QCOMPARE(cell->description, terminal[1]);
    QVERIFY(cell->states.contains(QLatin1String("focused")));
    // The cell is where it is on the screen.
    QCOMPARE(cell->rect.size(), QSize(130, 130));
    // It lies on the page of its tab, which a reader names when it enters it.
    const auto onPage
        = [](const QList<Node>& all, const Node* cell, const QString& role, const QString& name) {
              const Node* page = parentOf(all, cell);
              return page && page->role == role && page->name == name;
          };
    QVERIFY(onPage(nodes, cell, QStringLiteral("page tab"), tabs[0]));

    // A key changes the tab: the reader is on the new tab's first cell, on
    // the page of that tab.
    XSupport::pressKey("Tab");
    QVERIFY(announced(terminal[0]));
    nodes = tree("second tab, first cell");
    const Node* first = nullptr;
    for (const Node& node : std::as_const(nodes))
        if (node.name == terminal[0] && node.states.contains(QLatin1String("focused")))
            first = &node;
    QVERIFY(first);
    QVERIFY(onPage(nodes, first, QStringLiteral("page tab"), tabs[1]));

    // Keys move the highlight, and the reader follows it.
    XSupport::pressKey("Right");
    QVERIFY(announced(tools[0]));
    XSupport::pressKey("Right");
    QVERIFY(announced(tools[1]));
    XSupport::pressKey("Left");
    QVERIFY(announced(tools[0]));
    nodes = tree("second tab");
    QVERIFY(named(nodes, QStringLiteral("page tab"), tabs[1]));
    QVERIFY(named(nodes, QStringLiteral("page tab"), tabs[1])->states.contains(QLatin1String("selected")));
    QVERIFY(named(nodes, QStringLiteral("push button"), tools[0])->states.contains(QLatin1String("focused")));
    QCOMPARE(named(nodes, QStringLiteral("push button"), tools[0])->description, toolsDescription);

    // So does the pointer.
    const Node* third = named(nodes, QStringLiteral("push button"), tools[1]);
    QVERIFY(third);
    QVERIFY(!third->states.contains(QLatin1String("focused")));
    XSupport::movePointer(third->rect.center());
    XSupport::movePointer(third->rect.center() + QPoint(3, 3));
    QVERIFY(announced(tools[1]));

    // A click changes the tab as well.
    const QList<Node> barNow = barTabs(nodes);
    const Node* playTab = named(barNow, QStringLiteral("page tab"), tabs[2]);
    QVERIFY(playTab);
    XSupport::click(playTab->rect.center());
    QVERIFY(announced(play[0]));
    nodes = tree("third tab");
    QVERIFY(onPage(
        nodes, named(nodes, QStringLiteral("push button"), play[0]), QStringLiteral("page tab"), tabs[2]));

    // Into a folder and out again with the keyboard. The folder is a page of
    // its own.
    XSupport::pressKey("Return");
    QVERIFY(announced(play[1]));
    nodes = tree("folder of the third tab");
    QVERIFY(onPage(
        nodes, named(nodes, QStringLiteral("push button"), play[1]), QStringLiteral("page tab"), play[0]));
    const Node* backButton = named(nodes, QStringLiteral("push button"), back);
    QVERIFY(backButton);
    QVERIFY(backButton->states.contains(QLatin1String("showing")));
    // Without a description of the layout's, a cell has the desktop entry's comment.
    const Node* logoCell = named(nodes, QStringLiteral("push button"), logo[0]);
    QVERIFY(logoCell);
    QCOMPARE(logoCell->description, logo[1]);
    XSupport::pressKey("Escape");
    QVERIFY(announced(play[0]));
}

bool TestScreenReader::described(const QString& name, const QString& description, qsizetype from)
{
    const auto heard = [&] {
        for (qsizetype i = from; i < focusLines.size(); ++i) {
            const QList<QByteArray> f = focusLines[i].split('\t');
            if (f.size() >= 4 && f[0] == "description" && !fromEnded(f) && QString::fromUtf8(f[2]) == name
                && QString::fromUtf8(f[3]) == description)
                return true;
        }
        return false;
    };
    const bool ok = QTest::qWaitFor(heard, 10000);
    if (!ok)
        qWarning() << "no description" << description << "for" << name << "in" << focusLines.mid(from);
    return ok;
}

void TestScreenReader::hearsTheSearch_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("one");
    QTest::addColumn<QString>("none");
    QTest::addColumn<QString>("first"); // the first cell of the first tab

    QTest::newRow("English") << QByteArray("C.UTF-8") << "Search" << QByteArray("calc") << "Calculator"
                             << "1 result"
                             << "No results"
                             << "Terminal";
    QTest::newRow("German") << QByteArray("de_DE.UTF-8") << "Suche" << QByteArray("tasch") << "Taschenrechner"
                            << "1 Ergebnis"
                            << "Keine Ergebnisse"
                            << "Terminal";
}

void TestScreenReader::hearsTheSearch()
{
    QFETCH(QByteArray, locale);
    QFETCH(QString, line);
    QFETCH(QByteArray, typed);
    QFETCH(QString, found);
    QFETCH(QString, one);
    QFETCH(QString, none);
    QFETCH(QString, first);

    startLauncher(locale);
    QVERIFY(announced(first));
    QVERIFY(keyboardOnLauncher());
    // Typing in the grid: the line takes the focus, says what it is and
    // how many results the text has.
    qsizetype from = focusLines.size();
    for (const char c : typed)
        XSupport::pressKey(QByteArray(1, c).constData());
    QVERIFY(announced(line, QStringLiteral("text")));
    QVERIFY(described(line, one, from));
    tree("results");
    // Into the results: the highlighted one is heard.
    XSupport::pressKey("Down");
    QVERIFY(announced(found));
    // More letters from the grid go to the line.
    from = focusLines.size();
    XSupport::pressKey("q");
    QVERIFY(announced(line, QStringLiteral("text")));
    QVERIFY(described(line, none, from));
    // Escape: back where the user was, heard as such.
    XSupport::pressKey("Escape");
    QVERIFY(announced(first));
}

void TestScreenReader::hearsAnEmptyPage_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("notes"); // of the empty folder, of the empty tab

    QTest::newRow("English") << QByteArray("C.UTF-8") << QStringList { "Office", "Games" } << "Later"
                             << QStringList { "There are no programs in this folder.",
                                    "There are no programs on this tab." };
    QTest::newRow("German") << QByteArray("de_DE.UTF-8") << QStringList { "Büro", "Spiele" } << "Später"
                            << QStringList { "In diesem Ordner sind keine Programme.",
                                   "Auf dieser Registerkarte sind keine Programme." };
}

// A tab and a folder whose only program is there but cannot be read (its
// desktop entry is a folder): the page says it has nothing, and the reader
// hears it as the page it is on.
void TestScreenReader::hearsAnEmptyPage()
{
    QFETCH(QByteArray, locale);
    QFETCH(QStringList, tabs);
    QFETCH(QString, folder);
    QFETCH(QStringList, notes);

    const QString home = QDir::homePath();
    const QString unreadable = home + QStringLiteral("/unreadable.desktop");
    QVERIFY(QDir().mkpath(unreadable));
    Fixture::writeFile(home + QStringLiteral("/writer.desktop"),
        "[Desktop Entry]\nType=Application\nName=Writer\nExec=xlogo\n");
    const QString personal = home + QStringLiteral("/.VelkLauncher/simpleui.rc");
    auto restore = qScopeGuard(
        [&] { Fixture::writeFile(personal, Fixture::readFile(QStringLiteral(VELK_DEMO_LAYOUT))); });
    const QByteArray lost = "\" icon=\"eyes.png\"><name lang=\"en\">Lost</name></parcel>\n";
    Fixture::writeFile(personal,
        "<simpleui>\n"
        "  <simplecat id=\"Office\"><name lang=\"en\">Office</name><name "
        "lang=\"de_DE\">Büro</name></simplecat>\n"
        "  <simplecat id=\"Games\"><name lang=\"en\">Games</name><name "
        "lang=\"de_DE\">Spiele</name></simplecat>\n"
        "  <folder simplecat=\"Office\" id=\"later\" icon=\"folder.png\">\n"
        "    <name lang=\"en\">Later</name><name lang=\"de_DE\">Später</name></folder>\n"
        "  <parcel simplecat=\"Office/later\" shortcut=\""
            + unreadable.toUtf8() + lost + "  <parcel simplecat=\"Office\" shortcut=\"" + home.toUtf8()
            + "/writer.desktop\" icon=\"terminal.png\"/>\n"
              "  <parcel simplecat=\"Games\" shortcut=\""
            + unreadable.toUtf8() + lost + "</simpleui>\n");

    startLauncher(locale);
    // Folders come first.
    QVERIFY(announced(folder));
    QVERIFY(keyboardOnLauncher());
    XSupport::pressKey("Return");
    QVERIFY(announced(folder, QStringLiteral("page tab"), notes[0]));
    XSupport::pressKey("Escape");
    QVERIFY(announced(folder));
    XSupport::pressKey("Tab");
    QVERIFY(announced(tabs[1], QStringLiteral("page tab"), notes[1]));
    // The page shows it too.
    const QList<Node> nodes = tree("empty tab");
    const Node* note = named(nodes, QStringLiteral("label"), notes[1]);
    QVERIFY(note);
    QVERIFY(note->states.contains(QLatin1String("showing")));
}

void TestScreenReader::readsTheLoginPage_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("button");

    QTest::newRow("English") << QByteArray("C.UTF-8") << "Password"
                             << "Log in";
    QTest::newRow("German") << QByteArray("de_DE.UTF-8") << "Passwort"
                            << "Anmelden";
}

void TestScreenReader::readsTheLoginPage()
{
    QFETCH(QByteArray, locale);
    QFETCH(QString, field);
    QFETCH(QString, button);

    // Has to exist before the launcher starts, so that it opens with the login page; cleanup()
    // removes it after the row.
    Fixture::writeFile(QDir::homePath() + QStringLiteral("/.VelkLauncher/requireLogin"), {});
    startLauncher(locale);
    // The field has the focus and says what it is for.
    QVERIFY(announced(field, QStringLiteral("password text")));
    // Read after the announcement, when the login page is known to be up.
    const QList<Node> nodes = tree("login page");
    QVERIFY(named(nodes, QStringLiteral("password text"), field));
    QVERIFY(named(nodes, QStringLiteral("push button"), button));
}

void TestScreenReader::readsTheSessionControl_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QStringList>("control"); // name, description
    QTest::addColumn<QStringList>("entries"); // the first two
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("firstCell");
    QTest::addColumn<QString>("field");

    QTest::newRow("English") << QByteArray("C.UTF-8")
                             << QStringList { "Session", "Lock, log out, restart or shut down" }
                             << QStringList { "Lock", "Log out" }
                             << "Log out now? Programs that are still open are closed."
                             << "Terminal"
                             << "Password";
    QTest::newRow("German") << QByteArray("de_DE.UTF-8")
                            << QStringList { "Sitzung", "Sperren, abmelden, neu starten oder herunterfahren" }
                            << QStringList { "Sperren", "Abmelden" }
                            << "Jetzt abmelden? Noch geöffnete Programme werden beendet."
                            << "Terminal"
                            << "Passwort";
}

void TestScreenReader::readsTheSessionControl()
{
    QFETCH(QByteArray, locale);
    QFETCH(QStringList, control);
    QFETCH(QStringList, entries);
    QFETCH(QString, question);
    QFETCH(QString, firstCell);
    QFETCH(QString, field);

    // A session program to log out of.
    QProcess session;
    session.start(QStringLiteral("sleep"), { QStringLiteral("600") });
    QVERIFY(session.waitForStarted());
    auto endSession = qScopeGuard([&] {
        session.kill();
        session.waitForFinished();
    });
    environment.insert(QStringLiteral("VELK_SESSION_PID"), QString::number(session.processId()));
    startLauncher(locale);
    const qsizetype walkStart = focusLines.size();
    // What the reader heard, for a person to read.
    auto keepWalk = qScopeGuard([&] {
        QFile dump(dumpPath());
        if (!dump.open(QIODevice::Append))
            return;
        dump.write("# focus events\n");
        for (qsizetype i = walkStart; i < focusLines.size(); ++i)
            dump.write(focusLines[i] + "\n");
    });
    environment.remove(QStringLiteral("VELK_SESSION_PID"));
    QVERIFY(announced(firstCell));
    QVERIFY(keyboardOnLauncher());

    QList<Node> nodes = tree("launcher");
    const Node* button = named(nodes, QStringLiteral("push button"), control[0]);
    QVERIFY(button);
    QCOMPARE(button->description, control[1]);
    QVERIFY(button->states.contains(QLatin1String("showing")));

    // The session keys open its menu, the reader says each entry.
    XSupport::pressKey("Delete", { "Control_L", "Alt_L" });
    QVERIFY(announced(entries[0], QStringLiteral("menu item")));
    XSupport::pressKey("Down");
    QVERIFY(announced(entries[1], QStringLiteral("menu item")));
    XSupport::pressKey("Return");
    // The question's confirming button has the keyboard.
    QVERIFY(announced(entries[1]));
    nodes = tree("question");
    const Node* dialog = named(nodes, QStringLiteral("dialog"), entries[1]);
    QVERIFY(dialog);
    QCOMPARE(dialog->description, question);
    // Escape leaves the session as it was, and the grid has the keys again.
    XSupport::pressKey("Escape");
    QVERIFY(announced(firstCell));
    QCOMPARE(session.state(), QProcess::Running);

    // The lock page says what its field is for.
    XSupport::pressKey("l", { "Control_L", "Alt_L" });
    QVERIFY(announced(field, QStringLiteral("password text")));
}

void TestScreenReader::readsTheCustomiser_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QStringList>("lists");
    QTest::addColumn<QStringList>("buttons");

    QTest::newRow("English") << QByteArray("C.UTF-8")
                             << QStringList { "Available Favorites", "Current Favorites" }
                             << QStringList { "Add", "Remove", "Up", "Down", "OK", "Cancel" };
    QTest::newRow("German") << QByteArray("de_DE.UTF-8")
                            << QStringList { "Verfügbare Favoriten", "Aktuelle Favoriten" }
                            << QStringList { "Hinzufügen", "Entfernen", "Nach oben", "Nach unten", "OK",
                                   "Abbrechen" };
}

void TestScreenReader::readsTheCustomiser()
{
    QFETCH(QByteArray, locale);
    QFETCH(QStringList, lists);
    QFETCH(QStringList, buttons);

    // Runs in the same QProcess as the launcher does in other rows, so cleanup() ends it too.
    startLauncher(locale, QStringLiteral(VELKCUSTOMIZER));
    QList<Node> nodes;
    // No focus announcement is awaited here, so the tree is read again and again until a push
    // button is showing. An application that is not on the bus yet simply gives no buttons.
    QVERIFY(QTest::qWaitFor(
        [&] {
            // The assignment inside the condition keeps the tree that ended the wait, and the
            // checks below use that same snapshot. Each attempt that yields a tree adds its own
            // part to the dump.
            return !withRole(
                nodes = tree("customiser", QStringLiteral("VelkCustomizer")), QStringLiteral("push button"))
                        .isEmpty();
        },
        30000));
    QStringList listNames, buttonNames;
    for (const Node& node : withRole(nodes, QStringLiteral("list")))
        listNames << node.name;
    for (const Node& node : withRole(nodes, QStringLiteral("push button")))
        buttonNames << node.name;
    // The lists must match in number and order, so an extra, missing or misplaced button fails as
    // surely as a wrong translation.
    QCOMPARE(listNames, lists);
    QCOMPARE(buttonNames, buttons);
}

void TestScreenReader::readsTheCustomiserOnTheSystemLayout_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QStringList>("available");
    QTest::addColumn<QStringList>("current");

    // gpicview's entry differs between Debian releases: its name as the machine has it.
    const QString gpicview = QStringLiteral("gpicview.desktop");
    const QString name = QStringLiteral("Name");
    QTest::newRow("English") << QByteArray("C.UTF-8")
                             << QStringList { "FeatherPad", "Htop", "UXTerm", "XTerm" }
                             << QStringList { "Vim", Fixture::installedEntryValue(gpicview, name) };
    QTest::newRow("German") << QByteArray("de_DE.UTF-8")
                            << QStringList { "FeatherPad", "Htop", "UXTerm", "XTerm" }
                            << QStringList { "Vim",
                                   Fixture::installedEntryValue(gpicview, name, QStringLiteral("de_DE")) };
}

// The installed system layout with the desktop entries Debian installs (the
// set-up installs these; the test sees exactly them): every row of both lists
// is read out by the name the launcher's cell has.
void TestScreenReader::readsTheCustomiserOnTheSystemLayout()
{
    QFETCH(QByteArray, locale);
    QFETCH(QStringList, available);
    QFETCH(QStringList, current);

    const QString entries = QDir::homePath() + QStringLiteral("/debian-applications");
    const QString applications = QStringLiteral("/usr/share/applications/");
    if (!QFile::exists(applications + QStringLiteral("velk-fixture"))) {
        QVERIFY(QDir().mkpath(entries));
        for (const char* name : { "debian-xterm.desktop", "debian-uxterm.desktop", "vim.desktop",
                 "htop.desktop", "featherpad.desktop", "gpicview.desktop" })
            QVERIFY2(QFile::copy(applications + QLatin1String(name),
                         entries + QLatin1Char('/') + QLatin1String(name)),
                name);
        Fixture::writeFile(entries + QStringLiteral("/velk-fixture"), {});
        QVERIFY(Fixture::bindMount(entries, applications, true));
    }
    const QString personal = QDir::homePath() + QStringLiteral("/.VelkLauncher/simpleui.rc");
    const QString favorites = QDir::homePath() + QStringLiteral("/.VelkLauncher/favorites.rc");
    const QString system = QStringLiteral("/opt/morvane/share/VelkLauncher/simpleui.rc");
    QFile::remove(personal);
    Fixture::writeFile(system, Fixture::readFile(QStringLiteral(VELK_SYSTEM_LAYOUT)));
    Fixture::writeFile(favorites,
        "<favorites><parcel shortcut='vim.desktop'/><parcel shortcut='gpicview.desktop'/></favorites>");
    auto restore = qScopeGuard([&] {
        QFile::remove(system);
        QFile::remove(favorites);
        Fixture::writeFile(personal, Fixture::readFile(QStringLiteral(VELK_DEMO_LAYOUT)));
    });

    startLauncher(locale, QStringLiteral(VELKCUSTOMIZER));
    QList<Node> nodes;
    // Rows of one list: the list items right below it.
    const auto rows = [&](const QString& list) {
        QStringList names;
        for (qsizetype i = 0; i < nodes.size(); ++i) {
            if (nodes[i].role != QLatin1String("list") || nodes[i].name != list)
                continue;
            for (qsizetype j = i + 1; j < nodes.size() && nodes[j].depth > nodes[i].depth; ++j) {
                if (nodes[j].depth == nodes[i].depth + 1 && nodes[j].role == QLatin1String("list item"))
                    names << nodes[j].name;
            }
        }
        return names;
    };
    const bool german = locale.startsWith("de");
    const QString availableList = german ? QStringLiteral("Verfügbare Favoriten") : "Available Favorites";
    const QString currentList = german ? QStringLiteral("Aktuelle Favoriten") : "Current Favorites";
    QVERIFY(QTest::qWaitFor(
        [&] {
            nodes = tree("customiser on the system layout", QStringLiteral("VelkCustomizer"));
            return rows(availableList).size() == available.size()
                && rows(currentList).size() == current.size();
        },
        30000));
    QCOMPARE(rows(availableList), available);
    QCOMPARE(rows(currentList), current);

    // A picture for people: the window as the user sees it, once it is drawn
    // and has stopped changing.
    QImage last;
    int same = 0;
    QVERIFY(QTest::qWaitFor(
        [&] {
            const QImage shot = XSupport::grabScreen();
            same = shot == last ? same + 1 : 0;
            last = shot;
            return same >= 3;
        },
        20000));
    QVERIFY(last.save(QStringLiteral(VELK_BUILD_DIR "/tests/launcher/shell/customiser-system-layout-%1.png")
                          .arg(QString::fromLatin1(QTest::currentDataTag()).toLower())));
}

QTEST_MAIN(TestScreenReader)
#include "tst_screenreader.moc"
