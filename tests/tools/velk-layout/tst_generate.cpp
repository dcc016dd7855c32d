// SPDX-License-Identifier: GPL-2.0-or-later
// velk-layout generate on a fixture tree of desktop entries mounted over the
// applications folder: which entries it keeps and where, in what order, the
// same file every time, and a file that velk-layout check finds clean.

#include "fixture.h"
#include "paths.h"
#include "velklayoutrun.h"

#include <QDir>
#include <QDomDocument>
#include <QProcess>
#include <QTest>

namespace {

const QString apps = QString::fromUtf8(Paths::applicationsDir);

// An application entry with the keys given; icons are real ones of the
// installed icon theme.
QByteArray entry(const QByteArray& name, const QByteArray& more, const QByteArray& icon = "mini.xterm")
{
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=prog\nIcon=" + icon + "\n" + more;
}

} // namespace

class TestGenerate : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void filtersAndTabs_data();
    void filtersAndTabs();
    void entriesSortedByLocalizedNameWithinTabs();
    void sameMachineSameFile();
    void outputChecksClean();
    void badArguments();

private:
    QByteArray generated; // --lang de_DE
    QByteArray leftOut;
    QHash<QString, QString> tabOf; // shortcut -> tab id
};

namespace {

struct Case {
    const char* tag;
    const char* file;
    QByteArray content; // "<fifo>": a FIFO nobody writes to
    const char* expected; // the tab, or "-" and what stderr says
};

// The fixture tree: each row is one file of it.
const std::vector<Case>& cases()
{
    static const std::vector<Case> list = {
        { "utility", "editor.desktop",
            entry("Editor", "Name[de]=Texteditor\nCategories=Qt;Utility;TextEditor;\n", "gvim"),
            "Utilities" },
        { "first main category wins", "browser.desktop", entry("Browser", "Categories=GTK;Network;Office;\n"),
            "Internet" },
        { "audio goes to multimedia", "player.desktop", entry("Player", "Categories=Audio;Player;\n"),
            "Multimedia" },
        { "settings go to system", "prefs.desktop", entry("Prefs", "Categories=Settings;\n"), "System" },
        { "no main category", "misc.desktop", entry("Misc", "Categories=X-Odd;\n"), "Other" },
        { "entry in a subfolder", "kde/cards.desktop", entry("Cards", "Categories=Game;CardGame;\n"),
            "Games" },
        { "actions change nothing", "pad.desktop",
            entry("Pad",
                "Categories=Utility;\n[Desktop Action x]\nName=Other\nNoDisplay=true\nCategories=Game;\n"),
            "Utilities" },
        { "shown only here", "onlyvelk.desktop",
            entry("Only Velk", "OnlyShowIn=XFCE;Velk;\nCategories=System;\n"), "System" },
        { "TryExec found on PATH", "tryok.desktop", entry("Try Ok", "TryExec=sh\nCategories=System;\n"),
            "System" },
        { "NoDisplay", "nodisplay.desktop", entry("No Display", "NoDisplay=true\n"), "-NoDisplay=true" },
        { "Hidden", "hidden.desktop", entry("Hidden", "Hidden=true\n"), "-Hidden=true" },
        { "only for another desktop", "gnome.desktop", entry("Gnome Only", "OnlyShowIn=GNOME;\n"),
            "-OnlyShowIn=GNOME" },
        { "not for this desktop", "notvelk.desktop", entry("Not Velk", "NotShowIn=KDE;Velk;\n"),
            "-NotShowIn=KDE;Velk" },
        { "TryExec missing", "trymissing.desktop", entry("Try Missing", "TryExec=/opt/none/prog\n"),
            "-TryExec program not found: /opt/none/prog" },
        { "not an application", "link.desktop", "[Desktop Entry]\nType=Link\nName=Link\nURL=http://x/\n",
            "-not an application (Type=Link)" },
        { "icon nowhere", "noicon.desktop", entry("No Icon", "", "velk-no-such-icon"),
            "-icon \"velk-no-such-icon\" found neither" },
        { "no name", "noname.desktop", "[Desktop Entry]\nType=Application\nExec=x\nIcon=gvim\n", "-no Name" },
        { "fifo", "fifo.desktop", "<fifo>", "-cannot be read: not a regular file" },
        // For the order within a tab: German names, sorted as German sorts them.
        { "sorted a", "zz-apfel.desktop", entry("Zebra", "Name[de]=\xc3\x84pfel\nCategories=Office;\n"),
            "Office" },
        { "sorted b", "aa-birne.desktop", entry("Apple", "Name[de]=birne\nCategories=Office;\n"), "Office" },
        { "sorted c", "mm-ahorn.desktop",
            entry("Maple", "Name[de_DE]=Ahorn\nName[de]=Zahorn\nCategories=Office;\n"), "Office" },
    };
    return list;
}

} // namespace

void TestGenerate::initTestCase()
{
    QVERIFY(Fixture::mountTmpfs(QString(apps).chopped(1)));
    QVERIFY(Fixture::bindMount(QStringLiteral(VELK_SKINS_DIR), QLatin1String(Paths::dataDir), true));
    for (const Case& c : cases()) {
        const QString path = apps + QLatin1String(c.file);
        if (c.content == "<fifo>")
            QVERIFY(Fixture::makeEndlessFile(path, c.content));
        else
            Fixture::writeFile(path, c.content);
    }
    const Run run
        = velkLayout({ QStringLiteral("generate"), QStringLiteral("--lang"), QStringLiteral("de_DE") });
    QCOMPARE(run.status, 0);
    generated = run.out;
    leftOut = run.err;
    QDomDocument document;
    QVERIFY(document.setContent(generated));
    const QDomNodeList parcels = document.elementsByTagName(QStringLiteral("parcel"));
    for (int i = 0; i < parcels.count(); ++i) {
        const QDomElement parcel = parcels.at(i).toElement();
        tabOf.insert(
            parcel.attribute(QStringLiteral("shortcut")), parcel.attribute(QStringLiteral("simplecat")));
    }
}

void TestGenerate::filtersAndTabs_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    for (const Case& c : cases())
        QTest::newRow(c.tag) << QString::fromLatin1(c.file) << QString::fromUtf8(c.expected);
}

void TestGenerate::filtersAndTabs()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    if (expected.startsWith(QLatin1Char('-'))) {
        QVERIFY2(!tabOf.contains(file), qPrintable(tabOf.value(file)));
        QVERIFY2(
            leftOut.contains(("left out " + file + ": " + expected.mid(1)).toUtf8()), leftOut.constData());
    } else {
        QCOMPARE(tabOf.value(file), expected);
        QVERIFY(!leftOut.contains(("left out " + file).toUtf8()));
    }
}

void TestGenerate::entriesSortedByLocalizedNameWithinTabs()
{
    QDomDocument document;
    QVERIFY(document.setContent(generated));
    QStringList tabs;
    const QDomNodeList cats = document.elementsByTagName(QStringLiteral("simplecat"));
    for (int i = 0; i < cats.count(); ++i)
        tabs << cats.at(i).toElement().attribute(QStringLiteral("id"));
    // Favorites first, then the tabs that have entries, in their fixed order.
    QCOMPARE(tabs,
        QStringList(
            { "Favorites", "Internet", "Office", "Multimedia", "Games", "System", "Utilities", "Other" }));
    QCOMPARE(cats.at(0).toElement().elementsByTagName(QStringLiteral("name")).at(1).toElement().text(),
        QStringLiteral("Favoriten"));

    QStringList office;
    QStringList germanNames;
    const QDomNodeList parcels = document.elementsByTagName(QStringLiteral("parcel"));
    QString previousTab;
    for (int i = 0; i < parcels.count(); ++i) {
        const QDomElement parcel = parcels.at(i).toElement();
        const QString tab = parcel.attribute(QStringLiteral("simplecat"));
        // One run of parcels per tab, in the tabs' order.
        if (tab != previousTab)
            QVERIFY(tabs.indexOf(tab) > tabs.indexOf(previousTab));
        previousTab = tab;
        if (tab == QLatin1String("Office")) {
            office << parcel.attribute(QStringLiteral("shortcut"));
            const QDomNodeList names = parcel.elementsByTagName(QStringLiteral("name"));
            QCOMPARE(names.count(), 2);
            QCOMPARE(names.at(0).toElement().attribute(QStringLiteral("lang")), QStringLiteral("en"));
            QCOMPARE(names.at(1).toElement().attribute(QStringLiteral("lang")), QStringLiteral("de_DE"));
            germanNames << names.at(1).toElement().text();
        }
    }
    // The exact tag before the bare language; "Ä" sorts with "A", case aside.
    QCOMPARE(germanNames, QStringList({ "Ahorn", QStringLiteral("\u00c4pfel"), "birne" }));
    QCOMPARE(office, QStringList({ "mm-ahorn.desktop", "zz-apfel.desktop", "aa-birne.desktop" }));
}

void TestGenerate::sameMachineSameFile()
{
    const QString out = QDir::tempPath() + QStringLiteral("/generated.rc");
    const Run run = velkLayout({ QStringLiteral("generate"), QStringLiteral("--out"), out }, "de_DE.UTF-8");
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(Fixture::readFile(out), generated);
    QCOMPARE(velkLayout({ QStringLiteral("generate"), QStringLiteral("--lang=de_DE") }).out, generated);
}

void TestGenerate::outputChecksClean()
{
    const QString out = QDir::tempPath() + QStringLiteral("/check.rc");
    Fixture::writeFile(out, generated);
    for (const char* lcAll : { "de_DE.UTF-8", "C.UTF-8" }) {
        const Run run = velkLayout({ QStringLiteral("check"), QStringLiteral("--verbose"), out }, lcAll);
        QVERIFY2(run.status == 0, run.out.constData());
        // Only notes: the action group that is ignored.
        for (const QByteArray& line : run.out.split('\n')) {
            if (!line.isEmpty())
                QVERIFY2(
                    line.contains(": note: entry \"pad.desktop\": [Desktop Action x]"), line.constData());
        }
        QVERIFY(run.out.contains("[Desktop Action x] in its desktop entry is ignored (Name)"));
    }
}

void TestGenerate::badArguments()
{
    for (const QStringList& args :
        { QStringList { "generate", "--lang" }, QStringList { "generate", "--lang", "a b" },
            QStringList { "generate", "extra" }, QStringList { "generate", "--out", "/proc/none/x.rc" } }) {
        const Run run = velkLayout(args);
        QCOMPARE(run.status, 1);
        QVERIFY(run.err.startsWith("velk-layout: "));
    }
}

QTEST_GUILESS_MAIN(TestGenerate)
#include "tst_generate.moc"
