// SPDX-License-Identifier: GPL-2.0-or-later
// Tabs and folders that fill themselves with the installed programs of their
// categories, read through the loader every program uses. The applications
// folders are the test's own: the machine's are covered by empty ones.
#include "categoryfill.h"
#include "categoryitem.h"
#include "fixture.h"
#include "layoutloader.h"
#include "paths.h"
#include "simplecategory.h"
#include "simplesettings.h"

#include <QDir>
#include <QTest>

namespace {

// Writes desktop entries into a system, a local and a user folder, loads layouts whose tabs and
// folders name categories, and compares the filled result as text. entry() makes a file's content,
// and the two describe() functions turn the loaded tree into one string per tab. The folders are
// prepared once in initTestCase, and the expected lists depend on exactly those files. Each case
// sets its XDG variables before it loads, because they decide which folders are read.
const QString systemApps = QLatin1String(Paths::applicationsDir);
const QString localApps = QStringLiteral("/usr/local/share/applications/");
// Worked out once at program start, so a later change of HOME wouldn't move it.
const QString userApps = QDir::homePath() + QStringLiteral("/.local/share/applications/");

// more is put behind the last key, still in the same group, so it must be made of whole lines with
// their own line ends.
QByteArray entry(const char* name, const char* categories, const QByteArray& more = {})
{
    return QByteArray("[Desktop Entry]\nType=Application\nName=") + name
        + "\nExec=/bin/true\nCategories=" + categories + "\n" + more;
}

// "Tab: a, b | Folder: c" for every tab and folder, entries by shortcut.
QString describe(const CategoryContents& contents, const QString& label)
{
    QStringList items;
    for (const auto& item : contents.items)
        items << item->shortcut;
    QString text = label + QStringLiteral(": ") + items.join(QStringLiteral(", "));
    // A folder's text follows the entries of its parent and is built by the same function, giving
    // "Play: gnome-mines.desktop | cards: aisleriot.desktop". An empty tab keeps the blank after
    // the colon, as in "Net: ".
    for (const auto& folder : contents.folders)
        text += QStringLiteral(" | ") + describe(*folder->contents, folder->folderId);
    return text;
}

QStringList describe(const SimpleSettings& settings)
{
    QStringList tabs;
    for (const auto& tab : settings.categories)
        tabs << describe(*tab->contents, tab->id);
    return tabs;
}

} // namespace

class TestCategoryFill : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // /usr first: an overlay over it would hide mounts made below it before.
        QVERIFY(Fixture::overlayWritable(QStringLiteral("/usr")));
        QVERIFY(Fixture::mountTmpfs(systemApps));
        QVERIFY(Fixture::mountTmpfs(localApps));
        Fixture::writeFile(systemApps + "firefox-esr.desktop", entry("Firefox ESR", "Network;WebBrowser;"));
        Fixture::writeFile(systemApps + "dillo.desktop", entry("Dillo", "Network;WebBrowser;"));
        Fixture::writeFile(systemApps + "thunderbird.desktop", entry("Thunderbird", "Network;Email;"));
        Fixture::writeFile(systemApps + "aisleriot.desktop", entry("AisleRiot", "Game;CardGame;"));
        Fixture::writeFile(systemApps + "gnome-mines.desktop", entry("Mines", "Game;LogicGame;"));
        // Also in Network, but hidden by NoDisplay; the entries below for Settings, for KDE and
        // with a missing TryExec program are likewise absent from the expected lists.
        Fixture::writeFile(
            systemApps + "zenity-helper.desktop", entry("Helper", "Network;", "NoDisplay=true\n"));
        Fixture::writeFile(systemApps + "netconf.desktop", entry("Network settings", "Network;Settings;"));
        Fixture::writeFile(
            systemApps + "kde-only.desktop", entry("KDE thing", "Network;", "OnlyShowIn=KDE;\n"));
        Fixture::writeFile(
            systemApps + "velk-only.desktop", entry("Velk thing", "Network;", "OnlyShowIn=Velk;\n"));
        Fixture::writeFile(
            systemApps + "gone.desktop", entry("Gone", "Network;", "TryExec=/nonexistent/prog\n"));
        // Lies in a subfolder: results show it as kde/konqueror.desktop, while leaveout names it
        // by its id, kde-konqueror.desktop.
        Fixture::writeFile(systemApps + "kde/konqueror.desktop", entry("Konqueror", "Network;WebBrowser;"));
        // The same id in the user's folder hides the system's entry.
        Fixture::writeFile(systemApps + "chat.desktop", entry("System Chat", "Network;Chat;"));
        Fixture::writeFile(userApps + "chat.desktop", entry("My Chat", "Network;Chat;"));
        Fixture::writeFile(
            localApps + "local-browser.desktop", entry("Local Browser", "Network;WebBrowser;"));
        // Zebra comes last in the C locale, while the German name Anton comes first, so one file
        // shows which name is used for sorting.
        Fixture::writeFile(userApps + "de.desktop", entry("Zebra", "Network;", "Name[de]=Anton\n"));
    }

    void fills_data()
    {
        QTest::addColumn<QByteArray>("layout");
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QStringList>("tabs");

        const QString user = userApps;
        // Sorting goes by the Name, not the file: Dillo, Firefox ESR, Konqueror, Local Browser,
        // Thunderbird. Entries of the system folder appear relative to it, those of other folders
        // with their full path.
        QTest::newRow("a tab of its categories, sorted by name, rules of generate")
            << QByteArray("<r><simplecat id=\"Internet\" categories=\"WebBrowser;Email\"/></r>")
            << QByteArray("C.UTF-8")
            << QStringList { "Internet: dillo.desktop, firefox-esr.desktop, kde/konqueror.desktop, "
                             "/usr/local/share/applications/local-browser.desktop, thunderbird.desktop" };
        QTest::newRow("main category, the user's entry wins, OnlyShowIn this desktop")
            << QByteArray("<r><simplecat id=\"Net\" categories=\"Network\"/></r>") << QByteArray("C.UTF-8")
            << QStringList { "Net: dillo.desktop, firefox-esr.desktop, kde/konqueror.desktop, "
                             "/usr/local/share/applications/local-browser.desktop, "
                   + user + "chat.desktop, thunderbird.desktop, velk-only.desktop, " + user + "de.desktop" };
        // The leaveout list takes out the other Network entries, leaving the two in the user's
        // folder: Anton before My Chat.
        QTest::newRow("sorted in the session's language")
            << QByteArray(
                   "<r><simplecat id=\"Net\" categories=\"Chat;Network\" leaveout=\"dillo.desktop;"
                   "firefox-esr.desktop;kde-konqueror.desktop;local-browser.desktop;thunderbird.desktop;"
                   "velk-only.desktop\"/></r>")
            << QByteArray("de_DE.UTF-8")
            << QStringList { "Net: " + user + "de.desktop, " + user + "chat.desktop" };
        // Web keeps its two parcels in layout order, then adds the browsers not yet named. Net
        // loses these and the two entries left out, despite the blank after the semicolon, so
        // velk-only.desktop is all that remains.
        QTest::newRow("the layout's own entries first, not repeated, the first tab takes a program")
            << QByteArray(
                   "<r><simplecat id=\"Web\" categories=\"WebBrowser\"/>"
                   "<simplecat id=\"Net\" categories=\"Network\" leaveout=\"chat.desktop; de.desktop\"/>"
                   "<parcel simplecat=\"Web\" shortcut=\"thunderbird.desktop\"/>"
                   "<parcel simplecat=\"Web\" shortcut=\"dillo.desktop\"/></r>")
            << QByteArray("C.UTF-8")
            << QStringList {
                   "Web: thunderbird.desktop, dillo.desktop, firefox-esr.desktop, kde/konqueror.desktop, "
                   "/usr/local/share/applications/local-browser.desktop",
                   "Net: velk-only.desktop"
               };
        // cards takes aisleriot.desktop first, so Play, which covers Game as a whole, is left with
        // gnome-mines.desktop; it gets that one although Favorites lists it too.
        QTest::newRow("a folder before its tab; Favorites copies do not count as named")
            << QByteArray("<r><simplecat id=\"Favorites\"/><simplecat id=\"Play\" categories=\"Game\"/>"
                          "<folder simplecat=\"Play\" id=\"cards\" categories=\"CardGame\"/>"
                          "<parcel simplecat=\"Favorites\" shortcut=\"gnome-mines.desktop\"/></r>")
            << QByteArray("C.UTF-8")
            << QStringList { "Favorites: gnome-mines.desktop",
                   "Play: gnome-mines.desktop | cards: aisleriot.desktop" };
        QTest::newRow("no categories, nothing added") << QByteArray("<r><simplecat id=\"Net\"/></r>")
                                                      << QByteArray("C.UTF-8") << QStringList { "Net: " };
    }

    void fills()
    {
        QFETCH(QByteArray, layout);
        QFETCH(QByteArray, locale);
        // Set before loading, since the names and their order depend on it; LC_ALL outranks LANG
        // and the other locale variables.
        Fixture::EnvGuard lcAll("LC_ALL", locale);
        // The folders every desktop has by default.
        Fixture::EnvGuard dataDirs("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
        // Unset, XDG_DATA_HOME falls back to .local/share in the home folder, which is where
        // userApps points.
        Fixture::EnvGuard dataHome("XDG_DATA_HOME");
        dataHome.unset();
        const QString file = QDir::homePath() + QStringLiteral("/fill.rc");
        Fixture::writeFile(file, layout);
        SimpleSettings settings;
        QVERIFY(loadSettingsFrom(&settings, file));
        // QTEST fetches the tabs column itself, which is why it isn't fetched above.
        QTEST(describe(settings), "tabs");
    }

    void foldersFollowTheXdgVariables()
    {
        const QString extra = QDir::homePath() + QStringLiteral("/extra");
        Fixture::writeFile(
            extra + QStringLiteral("/applications/extra.desktop"), entry("Extra", "Education;"));
        Fixture::EnvGuard dataDirs("XDG_DATA_DIRS", QFile::encodeName(extra));
        Fixture::EnvGuard dataHome("XDG_DATA_HOME", "/nonexistent");
        // The user's folder comes first, then those of XDG_DATA_DIRS, and the system folder is
        // added at the end though neither variable names it. A folder that doesn't exist stays in
        // the list.
        QCOMPARE(CategoryFill::applicationFolders(),
            (QStringList { QStringLiteral("/nonexistent/applications/"),
                extra + QStringLiteral("/applications/"), systemApps }));
        const QString file = QDir::homePath() + QStringLiteral("/fill.rc");
        // No entry written by initTestCase has Education, so the system folder can't add to the
        // single expected result.
        Fixture::writeFile(file, "<r><simplecat id=\"Learn\" categories=\"Education\"/></r>");
        SimpleSettings settings;
        QVERIFY(loadSettingsFrom(&settings, file));
        QCOMPARE(describe(settings), QStringList { "Learn: " + extra + "/applications/extra.desktop" });
    }
};

QTEST_GUILESS_MAIN(TestCategoryFill)
#include "tst_categoryfill.moc"
