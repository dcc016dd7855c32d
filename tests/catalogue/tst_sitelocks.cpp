// SPDX-License-Identifier: GPL-2.0-or-later
// What the site configuration locks, seen through the loader every program
// uses: a user's own files in the home folder, and variables of the user's
// environment, do not lift a lock.
#include "categoryitem.h"
#include "favorites.h"
#include "fixture.h"
#include "layoutloader.h"
#include "paths.h"
#include "simplecategory.h"
#include "simplesettings.h"

#include <QDir>
#include <QTest>

namespace {

QByteArray layoutNamed(const char* tab)
{
    return QByteArray("<r><simplecat id=\"Favorites\"><name lang=\"en\">") + tab
        + "</name></simplecat>"
          "<simplecat id=\"Apps\"><name lang=\"en\">Apps</name></simplecat>"
          "<parcel simplecat=\"Favorites\" shortcut=\"pinned.desktop\"><name "
          "lang=\"en\">Pinned</name></parcel>"
          "<parcel simplecat=\"Apps\" shortcut=\"browser.desktop\"><name lang=\"en\">Browser</name></parcel>"
          "<parcel simplecat=\"Favorites\" shortcut=\"VelkCustomizer.desktop\"><name "
          "lang=\"en\">Edit</name></parcel>"
          "</r>";
}

QStringList favoritesTab(const SimpleSettings& settings)
{
    QStringList names;
    for (const auto& tab : settings.categories)
        if (tab->id == QLatin1String("Favorites"))
            for (const auto& item : tab->contents->items)
                names << item->name;
    return names;
}

QString favoritesTabName(const SimpleSettings& settings)
{
    return settings.categories.empty() ? QString() : settings.categories.front()->name;
}

const QString personalLayout = QDir::homePath() + QStringLiteral("/.VelkLauncher/simpleui.rc");
const QString groupLayout = QStringLiteral("/etc/velk/layouts/all.rc");

} // namespace

class TestSiteLocks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(Fixture::mountTmpfs(QLatin1String(Paths::dataDir)));
        QVERIFY(Fixture::writeSiteConfig(QLatin1String(Paths::siteConfig), "# nothing yet\n"));
        Fixture::writeFile(
            QLatin1String(Paths::dataDir) + QStringLiteral("/simpleui.rc"), layoutNamed("System"));
        Fixture::writeFile(groupLayout, layoutNamed("Group"));
        Fixture::writeFile(personalLayout, layoutNamed("Own"));
        // The user has added the browser to the favourites.
        Fixture::writeFile(favoritesFilePath(),
            "<favorites><parcel shortcut=\"browser.desktop\" extraargs=\"\"/></favorites>\n");
    }

    void locks_data()
    {
        QTest::addColumn<QByteArray>("site");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QStringList>("favorites");

        // "root" is the user every test runs as; [everyone] applies to anyone.
        // The editor's cell ends the tab, after the favourites.
        QTest::newRow("nothing locked")
            << QByteArray("") << "Own" << QStringList { "Pinned", "Browser", "Edit" };
        QTest::newRow("own layout ignored: the system one") << QByteArray(
            "[everyone]\nuser-layout = off\n") << "System" << QStringList { "Pinned", "Browser", "Edit" };
        QTest::newRow("own layout ignored: the group's")
            << QByteArray("[everyone]\nuser-layout = off\nlayout = /etc/velk/layouts/all.rc\n") << "Group"
            << QStringList { "Pinned", "Browser", "Edit" };
        QTest::newRow("own layout wins over the group's when allowed")
            << QByteArray("[everyone]\nlayout = /etc/velk/layouts/all.rc\n") << "Own"
            << QStringList { "Pinned", "Browser", "Edit" };
        // Fixed favourites: the user's favorites.rc is not read and the editor's cell is gone.
        QTest::newRow("favourites fixed")
            << QByteArray("[everyone]\nfavorites = off\n") << "Own" << QStringList { "Pinned" };
        QTest::newRow("a group the user is not in locks nothing")
            << QByteArray("[group pupils-nobody-is-in]\nfavorites = off\nuser-layout = off\n") << "Own"
            << QStringList { "Pinned", "Browser", "Edit" };
    }

    void locks()
    {
        QFETCH(QByteArray, site);
        QVERIFY(
            Fixture::writeSiteConfig(QLatin1String(Paths::siteConfig), site.isEmpty() ? "# none\n" : site));
        // A user's attempt to point the programs elsewhere through the environment.
        Fixture::EnvGuard configDirs("XDG_CONFIG_DIRS", QDir::homePath().toLocal8Bit());
        Fixture::EnvGuard configHome("XDG_CONFIG_HOME", QDir::homePath().toLocal8Bit());
        Fixture::writeFile(QDir::homePath() + QStringLiteral("/velk/site.conf"), "[everyone]\n");

        SimpleSettings settings;
        QVERIFY(loadSettings(&settings));
        QTEST(favoritesTabName(settings), "tab");
        QTEST(favoritesTab(settings), "favorites");
        // The lock is in the catalogue every view reads.
        QCOMPARE(settings.site.favorites, favoritesTab(settings).contains(QLatin1String("Edit")));
    }
};

QTEST_GUILESS_MAIN(TestSiteLocks)
#include "tst_sitelocks.moc"
