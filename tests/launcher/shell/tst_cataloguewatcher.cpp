// SPDX-License-Identifier: GPL-2.0-or-later
// Programs installed and removed while the launcher runs: desktop entries put
// in place the way dpkg does (written beside, then renamed) reach the tab of
// their kind through the watcher and the window's reload, and go again.
#include "cataloguewatcher.h"
#include "categoryitem.h"
#include "contentsview.h"
#include "fixture.h"
#include "mainapp.h"
#include "maintabbar.h"
#include "mainwidget.h"
#include "paths.h"
#include "reloadsignal.h"
#include "xsupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {

// The system's folder, on a tmpfs of the test's own mount namespace.
QString systemApps()
{
    return QString::fromUtf8(Paths::applicationsDir);
}

QString userApps()
{
    return QDir::homePath() + QStringLiteral("/.local/share/applications/");
}

// As dpkg unpacks a file: the new content beside, then renamed over the name.
void install(const QString& folder, const QString& name, const QByteArray& categories)
{
    const QString path = folder + name + QStringLiteral(".desktop");
    Fixture::writeFile(path + QStringLiteral(".dpkg-new"),
        "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nExec=true\nCategories=" + categories
            + "\n");
    QVERIFY(QFile::rename(path + QStringLiteral(".dpkg-new"), path));
}

// The names of the cells on the level the view shows.
QStringList shownNames(const ContentsView* view)
{
    QStringList names;
    // Cells of desktop entries are named by their entry, the others by the layout.
    for (int i = 0; i < view->entryCount(); ++i) {
        const CategoryItem* entry = view->entryAt(i);
        names << (entry->shortcut.isEmpty() ? entry->name : entry->shortcut.section(QLatin1Char('/'), -1));
    }
    return names;
}

} // namespace

class TestCatalogueWatcher : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void installedProgramsComeAndGoWhereTheUserIs();
    void folderMadeLaterIsWatched();
    void burstGivesOneUpdate();
    void readOnlyAndUnwatchableFoldersBreakNothing();

private:
    MainWidget* shownWindow = nullptr;
};

void TestCatalogueWatcher::initTestCase()
{
    QVERIFY(XSupport::waitForWindowManager());
    QVERIFY(Fixture::mountTmpfs(systemApps()));
    qputenv("XDG_DATA_DIRS", "/usr/share");
    qunsetenv("XDG_DATA_HOME");
}

void TestCatalogueWatcher::init()
{
    for (const QString& name : QDir(systemApps()).entryList(QDir::Files))
        QVERIFY(QFile::remove(systemApps() + name));
    QDir(QDir::homePath() + QStringLiteral("/.local")).removeRecursively();
    install(systemApps(), QStringLiteral("Mail"), "Network;Email;");
    install(systemApps(), QStringLiteral("Editor"), "Utility;");
    Fixture::writeFile(QDir::homePath() + QStringLiteral("/.VelkLauncher/simpleui.rc"),
        "<layout>\n"
        "  <simplecat id=\"Tools\" categories=\"Utility\"><name lang=\"en\">Tools</name></simplecat>\n"
        "  <simplecat id=\"Internet\" categories=\"Network\"><name lang=\"en\">Internet</name></simplecat>\n"
        "  <folder simplecat=\"Internet\" id=\"talk\" categories=\"Chat\"><name "
        "lang=\"en\">Talk</name></folder>\n"
        "  <parcel simplecat=\"Internet\" extraargs=\"/bin/sh\"><name lang=\"en\">Shell</name></parcel>\n"
        "  <parcel simplecat=\"Internet/talk\" extraargs=\"/bin/sh\"><name lang=\"en\">Talk "
        "shell</name></parcel>\n"
        "</layout>\n");
}

void TestCatalogueWatcher::cleanup()
{
    delete shownWindow;
    shownWindow = nullptr;
}

void TestCatalogueWatcher::installedProgramsComeAndGoWhereTheUserIs()
{
    shownWindow = new MainWidget(nullptr, nullptr, {});
    QVERIFY(shownWindow->readSettings());
    shownWindow->setGeometry(QGuiApplication::primaryScreen()->geometry());
    shownWindow->show();
    shownWindow->initialize();
    CatalogueWatcher watcher;
    connect(&watcher, &CatalogueWatcher::changed, shownWindow, &MainWidget::reload);
    MainTabBar* bar = shownWindow->mainTabBar();
    ContentsView* view = shownWindow->mainContentsView();
    bar->setCurrentTab(1);
    QCOMPARE(bar->tabText(bar->currentIndex()), QStringLiteral("Internet"));
    QTRY_COMPARE(shownNames(view), (QStringList { "Talk", "Shell", "Mail.desktop" }));

    // Inside the folder, on its second cell.
    QVERIFY(view->openFolderPath({ QStringLiteral("talk") }));
    install(systemApps(), QStringLiteral("Chatter"), "Network;Chat;");
    QTRY_COMPARE_WITH_TIMEOUT(shownNames(view), (QStringList { "Talk shell", "Chatter.desktop" }), 5000);
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Right);
    QTRY_COMPARE(view->highlightedIndex(), 1);

    // A program sorted before it moves it; the highlight follows the entry.
    install(systemApps(), QStringLiteral("Babble"), "Network;Chat;");
    QTRY_COMPARE_WITH_TIMEOUT(
        shownNames(view), (QStringList { "Talk shell", "Babble.desktop", "Chatter.desktop" }), 5000);
    QCOMPARE(view->entryAt(view->highlightedIndex())->shortcut, QStringLiteral("Chatter.desktop"));
    QCOMPARE(bar->tabText(bar->currentIndex()), QStringLiteral("Internet"));

    QVERIFY(QFile::remove(systemApps() + QStringLiteral("Chatter.desktop")));
    QTRY_COMPARE_WITH_TIMEOUT(shownNames(view), (QStringList { "Talk shell", "Babble.desktop" }), 5000);

    // The folder itself gone with its last program would leave the tab shown.
    QVERIFY(QFile::remove(systemApps() + QStringLiteral("Mail.desktop")));
    view->slotTabChanged(QStringLiteral("Internet"));
    QTRY_VERIFY_WITH_TIMEOUT(!shownNames(view).contains(QStringLiteral("Mail.desktop")), 5000);
    QCOMPARE(bar->tabText(bar->currentIndex()), QStringLiteral("Internet"));
}

void TestCatalogueWatcher::folderMadeLaterIsWatched()
{
    QVERIFY(!QFileInfo::exists(userApps()));
    CatalogueWatcher watcher(nullptr, 100);
    QSignalSpy changes(&watcher, &CatalogueWatcher::changed);
    QVERIFY(QDir().mkpath(userApps()));
    QTRY_VERIFY_WITH_TIMEOUT(!changes.isEmpty(), 5000);
    changes.clear();
    // The new folder is watched itself now, and a subfolder made in it too.
    install(userApps(), QStringLiteral("Mine"), "Utility;");
    QTRY_VERIFY_WITH_TIMEOUT(!changes.isEmpty(), 5000);
    QVERIFY(changes.last().at(0).toStringList().contains(userApps().chopped(1)));
    changes.clear();
    QVERIFY(QDir().mkpath(userApps() + QStringLiteral("vendor")));
    QTRY_VERIFY_WITH_TIMEOUT(!changes.isEmpty(), 5000);
    changes.clear();
    install(userApps() + QStringLiteral("vendor/"), QStringLiteral("Deep"), "Utility;");
    QTRY_VERIFY_WITH_TIMEOUT(!changes.isEmpty(), 5000);

    // A link to a folder elsewhere is watched at its target.
    const QString elsewhere = QDir::tempPath() + QStringLiteral("/elsewhere/");
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(QFile::link(elsewhere, userApps() + QStringLiteral("linked")));
    QTRY_VERIFY_WITH_TIMEOUT(!changes.isEmpty(), 5000);
    QTRY_VERIFY(watcher.watchedPaths().contains(userApps() + QStringLiteral("linked")));
    changes.clear();
    install(elsewhere, QStringLiteral("Far"), "Utility;");
    QTRY_VERIFY_WITH_TIMEOUT(!changes.isEmpty(), 5000);
    QDir(elsewhere).removeRecursively();
}

void TestCatalogueWatcher::burstGivesOneUpdate()
{
    CatalogueWatcher watcher;
    QSignalSpy changes(&watcher, &CatalogueWatcher::changed);
    for (int i = 0; i < 300; ++i)
        install(systemApps(), QStringLiteral("burst%1").arg(i), "Utility;");
    QTRY_COMPARE_WITH_TIMEOUT(changes.size(), 1, 5000);
    // Nothing more comes once things are quiet: three more quiet periods.
    QTest::qWait(3 * CatalogueWatcher::defaultQuietMs);
    QCOMPARE(changes.size(), 1);
    // A changed layout or favourites file counts as well.
    Fixture::writeFile(QDir::homePath() + QStringLiteral("/.VelkLauncher/simpleui.rc"), "<layout/>\n");
    QTRY_COMPARE_WITH_TIMEOUT(changes.size(), 2, 5000);
    QVERIFY(changes.last().at(0).toStringList().contains(
        QDir::homePath() + QStringLiteral("/.VelkLauncher/simpleui.rc")));
}

void TestCatalogueWatcher::readOnlyAndUnwatchableFoldersBreakNothing()
{
    // One applications folder mounted read-only, one that is a file.
    const QString locked = QDir::tempPath() + QStringLiteral("/locked");
    const QString odd = QDir::tempPath() + QStringLiteral("/odd");
    QVERIFY(QDir().mkpath(locked + QStringLiteral("/applications")));
    install(locked + QStringLiteral("/applications/"), QStringLiteral("Fixed"), "Utility;");
    QVERIFY(Fixture::bindMount(locked, locked, true));
    Fixture::writeFile(odd + QStringLiteral("/applications"), "not a folder");
    Fixture::EnvGuard dirs(
        "XDG_DATA_DIRS", QFile::encodeName(locked + QLatin1Char(':') + odd + QStringLiteral(":/usr/share")));

    CatalogueWatcher watcher(nullptr, 100);
    QVERIFY(watcher.watchedPaths().contains(locked + QStringLiteral("/applications")));
    QSignalSpy changes(&watcher, &CatalogueWatcher::changed);
    install(systemApps(), QStringLiteral("Later"), "Utility;");
    QTRY_VERIFY_WITH_TIMEOUT(!changes.isEmpty(), 5000);
    QVERIFY(changes.last().at(0).toStringList().contains(systemApps().chopped(1)));
}

int main(int argc, char** argv)
{
    installReloadSignalHandler();
    MainApp app(argc, argv);
    TestCatalogueWatcher test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_cataloguewatcher.moc"
