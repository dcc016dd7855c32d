// SPDX-License-Identifier: GPL-2.0-or-later
// End to end with the real VelkLauncher on one X server and one HOME: the
// launcher's cell menu, driven by real keys, and the favourites editor change
// the favourites at the same moment, 200 times, and neither loses a change of
// the other; and a desktop action chosen from the menu runs through the
// launcher's own launch (field codes, quoting, startup notification).
//
// The editor runs in this process (the same class the program is made of)
// and is driven through its buttons' click(): the launcher must keep the
// keyboard focus for its keys, and the editor's real-pointer behaviour has
// its own tests (tst_customizer).

#include "applicationlistboxitem.h"
#include "categoryitem.h"
#include "favorites.h"
#include "fixture.h"
#include "velkcustomizerwidget.h"
#include "xsupport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSet>
#include <QTest>

#include <algorithm>

namespace {

QString home()
{
    return QString::fromLocal8Bit(qgetenv("HOME"));
}

QString entryPath(const QString& name)
{
    return home() + QStringLiteral("/apps/") + name + QStringLiteral(".desktop");
}

QString launcherName(int i)
{
    return QStringLiteral("L%1").arg(i, 2, 10, QLatin1Char('0'));
}

QString editorName(int i)
{
    return QStringLiteral("E%1").arg(i, 2, 10, QLatin1Char('0'));
}

constexpr int perSide = 20;

// Apps: a program with desktop actions, then L00..L19; More: E00..E19;
// and an empty Favorites tab.
void writeFixture()
{
    QByteArray layout = "<layout>\n"
                        "  <simplecat id=\"Apps\"><name lang=\"en\">Apps</name></simplecat>\n"
                        "  <simplecat id=\"More\"><name lang=\"en\">More</name></simplecat>\n"
                        "  <simplecat id=\"Favorites\"><name lang=\"en\">Favorites</name></simplecat>\n";
    const QString recorder = home() + QStringLiteral("/bin/record");
    Fixture::writeScript(recorder,
        "{ printf '%s\\n' \"$@\"; echo \"id=$DESKTOP_STARTUP_ID\"; } > \"$HOME/recorded.tmp\"\n"
        "mv \"$HOME/recorded.tmp\" \"$HOME/recorded\"\n");
    Fixture::writeFile(entryPath(QStringLiteral("pad")),
        "[Desktop Entry]\nType=Application\nName=Text Pad\nExec=" + recorder.toUtf8()
            + " --main\nStartupNotify=true\nActions=new;\n\n[Desktop Action new]\nName=New Window\nExec="
            + recorder.toUtf8() + " --new %c %U\n");
    layout
        += "  <parcel simplecat=\"Apps\" shortcut=\"" + entryPath(QStringLiteral("pad")).toUtf8() + "\"/>\n";
    for (int i = 0; i < perSide; ++i) {
        for (const auto& [name, tab] :
            { std::pair { launcherName(i), "Apps" }, std::pair { editorName(i), "More" } }) {
            Fixture::writeFile(entryPath(name),
                "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nExec=true\n");
            layout += "  <parcel simplecat=\"" + QByteArray(tab) + "\" shortcut=\"" + entryPath(name).toUtf8()
                + "\"/>\n";
        }
    }
    layout += "</layout>\n";
    Fixture::writeFile(home() + QStringLiteral("/.VelkLauncher/simpleui.rc"), layout);
    QFile::remove(favoritesFilePath());
    // The editor tells running launchers to reload after each save; this
    // test's launcher keeps its grid (and its highlight) instead.
    Fixture::writeScript(home() + QStringLiteral("/bin/killall"), "exit 0\n");
}

QSet<QString> onDisk()
{
    QSet<QString> names;
    for (const FavoriteId& id : readFavorites().value_or(QList<FavoriteId>()))
        names << QFileInfo(id.shortcut).completeBaseName();
    return names;
}

// Top-level windows on the screen: a menu that was put away may keep its
// window a while, unmapped, so only shown ones count.
qsizetype shownWindows()
{
    const QList<unsigned long> windows = XSupport::stackingOrder();
    return std::count_if(windows.begin(), windows.end(), XSupport::isViewable);
}

// The Menu key, until the launcher's menu is there (a popup is a window of
// its own on top of the others). Keys that come while the launcher is still
// building its grid (after a change of the favourites, it reads them again)
// are lost, hence the tries.
bool openMenu(int tries = 3)
{
    const qsizetype before = shownWindows();
    for (int n = 0; n < tries; ++n) {
        XSupport::pressKey("Menu");
        // A slow build (the sanitizers) may take seconds over the first menu.
        if (QTest::qWaitFor([&] { return shownWindows() > before; }, 10000))
            return true;
    }
    return false;
}

class Launcher {
public:
    Launcher()
    {
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QStringLiteral(VELK_LAUNCHER_BIN), {});
    }
    ~Launcher()
    {
        process.terminate();
        if (!process.waitForFinished(5000))
            process.kill();
        process.waitForFinished();
    }
    // Shown, and holding the keyboard focus.
    bool ready()
    {
        if (!process.waitForStarted())
            return false;
        QProcess search;
        search.start(
            QStringLiteral("xdotool"), { "search", "--sync", "--onlyvisible", "--class", "VelkLauncher" });
        if (!search.waitForFinished(20000) || search.exitCode() != 0)
            return false;
        const unsigned long window = search.readAllStandardOutput().trimmed().split('\n').value(0).toULong();
        const QSize screen = QGuiApplication::primaryScreen()->size();
        XSupport::click(QPoint(screen.width() - 20, screen.height() - 20));
        // Keys typed before the window manager has given it the focus go elsewhere.
        return QTest::qWaitFor(
            [window] { return XSupport::windowListProperty(0, "_NET_ACTIVE_WINDOW").value(0) == window; },
            20000);
    }
    QProcess process;
};

} // namespace

class TestFavoritesTogether : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void launcherAndEditorAtOnceLoseNothingThenAnAction();
};

void TestFavoritesTogether::initTestCase()
{
    writeFixture();
    qputenv("PATH", QFile::encodeName(home() + QStringLiteral("/bin:")) + qgetenv("PATH"));
}

void TestFavoritesTogether::launcherAndEditorAtOnceLoseNothingThenAnAction()
{
    Launcher launcher;
    QVERIFY(launcher.ready());
    QSet<QString> expected;
    // Where the launcher's highlight is on its Apps tab (L00 is the second cell).
    int highlighted = 0;
    for (int round = 0; round < 200; ++round) {
        const QString mine = launcherName(round % perSide);
        const QString theirs = editorName(round % perSide);

        // The editor opens on the file as it is, and toggles its entry.
        VelkCustomizerWidget editor;
        QVERIFY(editor.fillLists());
        QListWidget* from = editor.m_availableListBox;
        QPushButton* button = editor.m_btnAdd;
        if (expected.contains(theirs)) {
            from = editor.m_currentListBox;
            button = editor.m_btnRemove;
        }
        const QList<QListWidgetItem*> rows = from->findItems(theirs, Qt::MatchExactly);
        QCOMPARE(rows.size(), 1);
        from->setCurrentItem(rows.first(), QItemSelectionModel::ClearAndSelect);
        button->click();

        // The launcher's highlight goes to its entry, and its menu opens
        // with the favourites choice first.
        const int target = round % perSide + 1;
        if (highlighted > target) {
            XSupport::pressKey("Home");
            highlighted = 0;
        }
        for (; highlighted < target; ++highlighted)
            XSupport::pressKey("Right");
        QVERIFY(openMenu());
        XSupport::pressKey("Down");
        // Both save now: the launcher on Return, the editor on OK.
        XSupport::pressKey("Return");
        editor.m_btnOk->click();

        for (const QString& name : { mine, theirs }) {
            if (expected.contains(name))
                expected.remove(name);
            else
                expected.insert(name);
        }
        QTRY_COMPARE_WITH_TIMEOUT(onDisk(), expected, 10000);
    }
    QCOMPARE(launcher.process.state(), QProcess::Running);

    // Then a desktop action of the program in the first cell.
    QFile::remove(home() + QStringLiteral("/recorded"));
    XSupport::pressKey("Home");
    QVERIFY(openMenu());
    // Past the favourites choice (and the separator) to the action.
    XSupport::pressKey("Down");
    XSupport::pressKey("Down");
    XSupport::pressKey("Return");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home() + QStringLiteral("/recorded")), 10000);
    const QStringList lines
        = QString::fromUtf8(Fixture::readFile(home() + QStringLiteral("/recorded"))).split(QLatin1Char('\n'));
    // %c is the program's name, quoted as one word; %U goes; the launch was
    // announced, so the program got its startup identifier.
    QCOMPARE(lines.mid(0, 2), (QStringList { "--new", "Text Pad" }));
    QVERIFY2(lines.value(2).startsWith(QLatin1String("id=")) && lines.value(2).size() > 3,
        qPrintable(lines.value(2)));
}

QTEST_MAIN(TestFavoritesTogether)
#include "tst_favoritestogether.moc"
