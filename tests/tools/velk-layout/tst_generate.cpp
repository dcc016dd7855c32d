// SPDX-License-Identifier: GPL-2.0-or-later
// velk-layout generate on a fixture tree of desktop entries mounted over the
// applications folder: which entries it keeps and where, in what order, the
// same file every time, and a file that velk-layout check finds clean.

#include "fixture.h"
#include "paths.h"
#include "velklayoutrun.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <cstdio>

namespace {

// Ends in a slash: file names are appended directly, and the mounts take it off with chopped(1).
const QString apps = QString::fromUtf8(Paths::applicationsDir);

// An application entry with the keys given; icons are real ones of the
// installed icon theme.
QByteArray entry(const QByteArray& name, const QByteArray& more, const QByteArray& icon = "mini.xterm")
{
    // `more` comes last, so its keys belong to [Desktop Entry] until it opens another group, as
    // the row for pad.desktop does.
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=prog\nIcon=" + icon + "\n" + more;
}

} // namespace

// initTestCase runs the generator once and fills the three members; the tests after it just read
// them. Qt Test runs slots in the order declared, so a test that needs the shared tree has to
// stand before the two that mount their own over it.
class TestGenerate : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void filtersAndTabs_data();
    void filtersAndTabs();
    void entriesSortedByLocalizedNameWithinTabs();
    void favoritesFirstWithTheEditorLast();
    void allKeepsSettingsAndSessionParts();
    void oneLinePerReason();
    void sameMachineSameFile();
    void outputChecksClean();
    void badArguments();
    // These mount a tree of their own over the applications folder.
    void fileNamesALayoutCannotHoldAreLeftOut();
    void whatItWritesAlwaysLoads();

private:
    // The exact bytes from stdout, which sameMachineSameFile compares with further runs.
    QByteArray generated; // --lang de_DE
    // The stderr of the same run; with --verbose it names each entry left out together with the
    // reason.
    QByteArray leftOut;
    // A shortcut missing here means that the generator left the entry out.
    QHash<QString, QString> tabOf; // shortcut -> tab id
};

namespace {

// One file of the tree together with what must become of it. The path is relative to the
// applications folder and may contain a subfolder, which then is part of the shortcut too.
struct Case {
    const char* tag;
    const char* file;
    QByteArray content; // "<fifo>": a FIFO nobody writes to
    const char* expected; // the tab, or "-" and what stderr says
};

// The fixture tree: each row is one file of it.
const std::vector<Case>& cases()
{
    // Built at the first call and shared, so the files that initTestCase writes and the rows that
    // filtersAndTabs checks come from one list. A new row reaches further than its own check: one
    // that is left out changes the lines in oneLinePerReason, and one in Office changes the
    // expected order in entriesSortedByLocalizedNameWithinTabs.
    static const std::vector<Case> list = {
        { "utility", "editor.desktop",
            entry("Editor", "Name[de]=Texteditor\nCategories=Qt;Utility;TextEditor;\n", "gvim"),
            "Utilities" },
        { "first main category wins", "browser.desktop",
            entry("Browser", "Categories=GTK;Network;Office;WebBrowser;\n"), "Internet" },
        { "audio goes to multimedia", "player.desktop", entry("Player", "Categories=Audio;Player;\n"),
            "Multimedia" },
        { "settings dialog", "prefs.desktop", entry("Prefs", "Categories=Settings;\n"),
            "-a settings dialog or part of a desktop's shell (--all keeps it): Categories: Settings" },
        { "a desktop's own settings", "xfce-prefs.desktop",
            entry("Xfce Prefs", "Categories=X-XFCE-SettingsDialog;System;\n"),
            "-a settings dialog or part of a desktop's shell (--all keeps it): Categories: "
            "X-XFCE-SettingsDialog" },
        { "the session's task list", "tint2.desktop",
            "[Desktop "
            "Entry]\nType=Application\nName=Tint2\nExec=tint2\nIcon=mini.xterm\nCategories=System;\n",
            "-part of the session (--all keeps it): tint2" },
        { "the favourites editor", "VelkCustomizer.desktop",
            entry("Edit favorites", "Categories=Settings;DesktopSettings;\n"), "Favorites" },
        { "file manager", "files.desktop", entry("Files", "Categories=System;FileManager;\n"), "System" },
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
            "-shown only in other desktops: OnlyShowIn=GNOME" },
        { "not for this desktop", "notvelk.desktop", entry("Not Velk", "NotShowIn=KDE;Velk;\n"),
            "-kept from this desktop: NotShowIn=KDE;Velk" },
        { "TryExec missing", "trymissing.desktop", entry("Try Missing", "TryExec=/opt/none/prog\n"),
            "-TryExec program not found: /opt/none/prog" },
        { "not an application", "link.desktop", "[Desktop Entry]\nType=Link\nName=Link\nURL=http://x/\n",
            "-not an application: Type=Link" },
        { "icon nowhere: kept, drawn with the generic icon", "noicon.desktop",
            entry("No Icon", "", "velk-no-such-icon"), "Other" },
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
    // The empty file system hides the machine's own entries, so the expected results depend on the
    // rows above alone.
    QVERIFY(Fixture::mountTmpfs(QString(apps).chopped(1)));
    QVERIFY(Fixture::bindMount(QStringLiteral(VELK_SKINS_DIR), QLatin1String(Paths::dataDir), true));
    for (const Case& c : cases()) {
        const QString path = apps + QLatin1String(c.file);
        // Opening a FIFO for reading normally waits until somebody writes. A generator that did so
        // would hang here instead of reporting "not a regular file".
        if (c.content == "<fifo>")
            QVERIFY(Fixture::makeEndlessFile(path, c.content));
        else
            Fixture::writeFile(path, c.content);
    }
    // --verbose is needed for the reasons per entry, and the German locale for the names and the
    // sorting that later tests look at.
    const Run run = velkLayout({ QStringLiteral("generate"), QStringLiteral("--verbose"),
        QStringLiteral("--lang"), QStringLiteral("de_DE") });
    QCOMPARE(run.status, 0);
    generated = run.out;
    leftOut = run.err;
    QDomDocument document;
    QVERIFY(document.setContent(generated));
    const QDomNodeList parcels = document.elementsByTagName(QStringLiteral("parcel"));
    // Its own tab for each entry; the Favorites tab holds copies, the editor aside.
    for (int i = 0; i < parcels.count(); ++i) {
        // browser.desktop is first met in Favorites and noted there, then overwritten when its own
        // parcel in Internet follows. VelkCustomizer.desktop has no second parcel and keeps
        // Favorites. Should a copy come after the entry's own parcel, the test below keeps it from
        // replacing the real tab.
        const QDomElement parcel = parcels.at(i).toElement();
        const QString shortcut = parcel.attribute(QStringLiteral("shortcut"));
        const QString tab = parcel.attribute(QStringLiteral("simplecat"));
        if (tab != QLatin1String("Favorites") || !tabOf.contains(shortcut))
            tabOf.insert(shortcut, tab);
    }
}

void TestGenerate::filtersAndTabs_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    // The texts are decoded as UTF-8 because they are later compared with the program's output as
    // UTF-8.
    for (const Case& c : cases())
        QTest::newRow(c.tag) << QString::fromLatin1(c.file) << QString::fromUtf8(c.expected);
}

void TestGenerate::filtersAndTabs()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    // The leading dash marks an entry that must be left out; mid(1) removes it. For
    // nodisplay.desktop, "-NoDisplay=true" becomes a search for "left out nodisplay.desktop:
    // NoDisplay=true".
    if (expected.startsWith(QLatin1Char('-'))) {
        QVERIFY2(!tabOf.contains(file), qPrintable(tabOf.value(file)));
        QVERIFY2(
            leftOut.contains(("left out " + file + ": " + expected.mid(1)).toUtf8()), leftOut.constData());
    } else {
        // A missing key yields an empty string, so an entry that was wrongly left out fails here
        // with an empty tab.
        QCOMPARE(tabOf.value(file), expected);
        QVERIFY(!leftOut.contains(("left out " + file).toUtf8()));
    }
}

void TestGenerate::entriesSortedByLocalizedNameWithinTabs()
{
    QDomDocument document;
    QVERIFY(document.setContent(generated));
    // No row has a Graphics category, so the expected list has no Graphics tab, although the
    // generator knows one: a tab without entries is not written.
    QStringList tabs;
    const QDomNodeList cats = document.elementsByTagName(QStringLiteral("simplecat"));
    for (int i = 0; i < cats.count(); ++i)
        tabs << cats.at(i).toElement().attribute(QStringLiteral("id"));
    // Favorites first, then the tabs that have entries, in their fixed order.
    QCOMPARE(tabs,
        QStringList(
            { "Favorites", "Internet", "Office", "Multimedia", "Games", "System", "Utilities", "Other" }));
    // Each name is written twice, English first, so index 1 is the German one.
    QCOMPARE(cats.at(0).toElement().elementsByTagName(QStringLiteral("name")).at(1).toElement().text(),
        QStringLiteral("Favoriten"));

    QStringList office;
    QStringList germanNames;
    const QDomNodeList parcels = document.elementsByTagName(QStringLiteral("parcel"));
    // Starts empty, for which indexOf gives -1, so the first tab at index 0 passes. Later on, a
    // tab that came up before has a smaller index than the one preceding it and fails, as does a
    // tab that is not in the list.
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
            // The two names are the English one and the one chosen for the requested language. The
            // second is written under de_DE even if the entry offered it as plain de.
            QCOMPARE(names.count(), 2);
            QCOMPARE(names.at(0).toElement().attribute(QStringLiteral("lang")), QStringLiteral("en"));
            QCOMPARE(names.at(1).toElement().attribute(QStringLiteral("lang")), QStringLiteral("de_DE"));
            germanNames << names.at(1).toElement().text();
        }
    }
    // The exact tag before the bare language; "Ä" sorts with "A", case aside.
    QCOMPARE(germanNames, QStringList({ "Ahorn", QStringLiteral("\u00c4pfel"), "birne" }));
    // File names and English names would both put aa-birne first, and plain byte order would put
    // "birne" before "Äpfel". Taking Name[de] for the Maple entry would give "Zahorn" and move it
    // to the end. This order is therefore reached only by sorting the right German names by German
    // rules.
    QCOMPARE(office, QStringList({ "mm-ahorn.desktop", "zz-apfel.desktop", "aa-birne.desktop" }));
}

// The usual browser, file manager and text editor, then the editor's cell,
// which is found on no other tab.
void TestGenerate::favoritesFirstWithTheEditorLast()
{
    QDomDocument document;
    QVERIFY(document.setContent(generated));
    QStringList favorites;
    // Counts over every tab, not just Favorites.
    int editorParcels = 0;
    const QDomNodeList parcels = document.elementsByTagName(QStringLiteral("parcel"));
    for (int i = 0; i < parcels.count(); ++i) {
        const QDomElement parcel = parcels.at(i).toElement();
        if (parcel.attribute(QStringLiteral("simplecat")) == QLatin1String("Favorites"))
            favorites << parcel.attribute(QStringLiteral("shortcut"));
        // The comparison adds 1 for a match and 0 otherwise.
        editorParcels
            += parcel.attribute(QStringLiteral("shortcut")) == QLatin1String("VelkCustomizer.desktop");
    }
    // The first three are the rows with the categories WebBrowser, FileManager and TextEditor, in
    // that order.
    QCOMPARE(favorites,
        QStringList({ "browser.desktop", "files.desktop", "editor.desktop", "VelkCustomizer.desktop" }));
    QCOMPARE(editorParcels, 1);
    // A favourite is a copy: the browser keeps its place in its own tab.
    QCOMPARE(tabOf.value(QStringLiteral("browser.desktop")), QStringLiteral("Internet"));
}

void TestGenerate::allKeepsSettingsAndSessionParts()
{
    // Neither --verbose nor --lang is given, so stderr holds the summary lines and not the single
    // entries.
    const Run run = velkLayout({ QStringLiteral("generate"), QStringLiteral("--all") });
    QCOMPARE(run.status, 0);
    for (const char* kept : { "prefs.desktop", "xfce-prefs.desktop", "tint2.desktop" }) {
        // Searches the raw text, so it depends on the order of the two attributes and on the
        // spaces between them. The quote before the name keeps "prefs.desktop" from matching
        // inside "xfce-prefs.desktop".
        QVERIFY2(run.out.contains(QByteArray("<parcel simplecat=\"System\" shortcut=\"") + kept + '"'), kept);
        QVERIFY(!run.err.contains(kept));
    }
    // --all lifts just the two reasons that mention it; an entry that hides itself stays out.
    QVERIFY(run.err.contains("NoDisplay=true"));
}

// Without --verbose: one line per reason, with how many entries it left out.
void TestGenerate::oneLinePerReason()
{
    const Run run = velkLayout({ QStringLiteral("generate") });
    QCOMPARE(run.status, 0);
    const QStringList lines = QString::fromUtf8(run.err).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The reasons appear in the order of the first file name that has them: fifo, gnome, hidden,
    // link, nodisplay, noname, notvelk, prefs, tint2, trymissing. The details after a reason, such
    // as "OnlyShowIn=GNOME", are dropped, which lets prefs and xfce-prefs share one line with the
    // count 2 and the plural wording.
    const QStringList expected {
        "velk-layout: left out one entry: cannot be read (--verbose names it)",
        "velk-layout: left out one entry: shown only in other desktops (--verbose names it)",
        "velk-layout: left out one entry: Hidden=true (--verbose names it)",
        "velk-layout: left out one entry: not an application (--verbose names it)",
        "velk-layout: left out one entry: NoDisplay=true (--verbose names it)",
        "velk-layout: left out one entry: no Name (--verbose names it)",
        "velk-layout: left out one entry: kept from this desktop (--verbose names it)",
        "velk-layout: left out 2 entries: a settings dialog or part of a desktop's shell (--all keeps it) "
        "(--verbose names them)",
        "velk-layout: left out one entry: part of the session (--all keeps it) (--verbose names it)",
        "velk-layout: left out one entry: TryExec program not found (--verbose names it)",
    };
    QCOMPARE(lines, expected);
}

void TestGenerate::sameMachineSameFile()
{
    const QString out = QDir::tempPath() + QStringLiteral("/generated.rc");
    // The language comes from the locale passed as second argument here instead of from --lang,
    // and the result goes to a file instead of stdout. Neither may change a byte.
    const Run run = velkLayout(
        { QStringLiteral("generate"), QStringLiteral("--verbose"), QStringLiteral("--out"), out },
        "de_DE.UTF-8");
    QCOMPARE(run.status, 0);
    // With --out nothing of the layout may go to stdout as well.
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(Fixture::readFile(out), generated);
    // Run without --verbose, which may affect stderr but not the layout.
    QCOMPARE(velkLayout({ QStringLiteral("generate"), QStringLiteral("--lang=de_DE") }).out, generated);
}

void TestGenerate::outputChecksClean()
{
    const QString out = QDir::tempPath() + QStringLiteral("/check.rc");
    Fixture::writeFile(out, generated);
    // The notes are matched by the same English wording under both locales.
    for (const char* lcAll : { "de_DE.UTF-8", "C.UTF-8" }) {
        const Run run = velkLayout({ QStringLiteral("check"), QStringLiteral("--verbose"), out }, lcAll);
        // check writes its findings to stdout, so that is what a failure shows.
        QVERIFY2(run.status == 0, run.out.constData());
        // Only notes: the action group that is ignored, the icon that is nowhere.
        for (const QByteArray& line : run.out.split('\n')) {
            if (!line.isEmpty())
                QVERIFY2(line.contains(": note: entry \"pad.desktop\": [Desktop Action x]")
                        || line.contains(": note: entry \"noicon.desktop\": icon \"velk-no-such-icon\" found "
                                         "neither in the icon folders nor in the icon theme: drawn with the "
                                         "generic application icon"),
                    line.constData());
        }
        // The loop above would also pass if nothing were printed at all, so one of the notes is
        // demanded here.
        QVERIFY(run.out.contains("[Desktop Action x] in its desktop entry is ignored (Name)"));
    }
}

void TestGenerate::badArguments()
{
    // In turn: an option without its value, a language that is not a valid tag, an argument too
    // many, and a target that cannot be created. No folder can be made in /proc, not even by root,
    // so the last one fails whoever runs the test.
    for (const QStringList& args :
        { QStringList { "generate", "--lang" }, QStringList { "generate", "--lang", "a b" },
            QStringList { "generate", "extra" }, QStringList { "generate", "--out", "/proc/none/x.rc" } }) {
        const Run run = velkLayout(args);
        QCOMPARE(run.status, 1);
        QVERIFY(run.err.startsWith("velk-layout: "));
    }
}

namespace {

// Lists one shortcut per parcel in document order, so an entry that also has a copy in Favorites
// would appear twice. Text that is no XML gives a marker that fails the callers' checks and shows
// up in their messages.
QStringList shortcutsOf(const QByteArray& layout)
{
    QDomDocument document;
    if (!document.setContent(layout))
        return { QStringLiteral("<not XML>") };
    QStringList shortcuts;
    const QDomNodeList parcels = document.elementsByTagName(QStringLiteral("parcel"));
    for (int i = 0; i < parcels.count(); ++i)
        shortcuts << parcels.at(i).toElement().attribute(QStringLiteral("shortcut"));
    return shortcuts;
}

} // namespace

void TestGenerate::fileNamesALayoutCannotHoldAreLeftOut()
{
    // Covers the tree from initTestCase and stays until the next mount, so nothing after this
    // point may rely on the shared files.
    QVERIFY(Fixture::mountTmpfs(QString(apps).chopped(1)));
    // Each bad name is a good one with bytes added; the good one is an
    // entry the generator leaves out, which a cell must never start instead.
    const QByteArray hidden = entry("Hidden", "NoDisplay=true\n");
    // Used for the badly named files: with a normal name this entry would be kept in Utilities, so
    // the name is the one reason left to drop it.
    const QByteArray shown = entry("Shown", "Categories=Utility;\n");
    for (const QByteArray& good :
        { QByteArray("ctl"), QByteArray("bad"), QByteArray("tab"), QByteArray("nl") })
        Fixture::writeFile(apps + QString::fromUtf8(good + ".desktop"), hidden);
    // XML 1.0 cannot hold the control character or U+FFFE, and turns a plain tab or newline in an
    // attribute into a space. The byte ff never occurs in UTF-8, and ed a0 80 would be a lone
    // surrogate, which UTF-8 does not allow.
    const QByteArray bad[] = { "ctl\x01.desktop", "bad\xff.desktop", "tab\t.desktop", "nl\n.desktop",
        "bad\xed\xa0\x80.desktop", "ctl\xef\xbf\xbe.desktop" };
    // Made through their bytes: no text gives them back.
    for (const QByteArray& name : bad) {
        std::FILE* file = std::fopen((QFile::encodeName(apps) + name).constData(), "w");
        QVERIFY(file);
        QCOMPARE(std::fwrite(shown.constData(), 1, size_t(shown.size()), file), size_t(shown.size()));
        // Buffered data may reach the file only on closing, so a write can still fail here.
        QCOMPARE(std::fclose(file), 0);
    }
    // The counterpart: a space, an umlaut and characters that XML can escape are no reason to drop
    // an entry, and must come back unchanged.
    Fixture::writeFile(apps + QStringLiteral("fine \u00fc & <ok>.desktop"), shown);

    const QString out = QDir::tempPath() + QStringLiteral("/names.rc");
    const Run run = velkLayout(
        { QStringLiteral("generate"), QStringLiteral("--verbose"), QStringLiteral("--out"), out });
    QCOMPARE(run.status, 0);
    QCOMPARE(shortcutsOf(Fixture::readFile(out)), QStringList { "fine \u00fc & <ok>.desktop" });
    // Control characters are printed as \x01, \x09 and \x0a, which keeps each message on one line;
    // a byte that is not UTF-8 is printed as the replacement character.
    for (const char* name :
        { "ctl\\x01.desktop", "bad\xef\xbf\xbd.desktop", "tab\\x09.desktop", "nl\\x0a.desktop" }) {
        QVERIFY2(run.err.contains(QByteArray("left out ") + name + ": the file name cannot be written"),
            run.err.constData());
    }
    // The loop looks for four of the six names; the count covers the other two as well.
    QCOMPARE(run.err.count("the file name cannot be written"), qsizetype(std::size(bad)));
    QCOMPARE(velkLayout({ QStringLiteral("check"), out }).status, 0);
}

void TestGenerate::whatItWritesAlwaysLoads()
{
    QVERIFY(Fixture::mountTmpfs(QString(apps).chopped(1)));
    // Names at the reader's bound, more of them than one file holds, and
    // names beyond the bound.
    const int count = 600;
    for (int i = 0; i < count; ++i) {
        // Four digits and 16380 letters make 16384 bytes, exactly 16 KiB. The padded number in
        // front makes each name different and lets sorting by name follow the numbers: 0000, 0001
        // and so on.
        const QByteArray name = QByteArray::number(i).rightJustified(4, '0') + QByteArray(16 * 1024 - 4, 'n');
        Fixture::writeFile(apps + QStringLiteral("e%1.desktop").arg(i, 4, 10, QLatin1Char('0')),
            entry(name, "Categories=Utility;\n"));
    }
    // A million bytes each, far above the 16 KiB of the others, so these fall to the check of the
    // single name and not to that of the whole file.
    for (int i = 0; i < 3; ++i)
        Fixture::writeFile(apps + QStringLiteral("huge%1.desktop").arg(i),
            entry(QByteArray(1000 * 1000, 'h'), "Categories=Utility;\n"));

    const QString out = QDir::tempPath() + QStringLiteral("/large.rc");
    const Run run = velkLayout(
        { QStringLiteral("generate"), QStringLiteral("--verbose"), QStringLiteral("--out"), out });
    // Leaving entries out for lack of room is no error.
    QCOMPARE(run.status, 0);
    const QStringList kept = shortcutsOf(Fixture::readFile(out));
    // 600 names of 16 KiB come to about 9.4 MiB, more than the 8 MiB checked below, which have
    // room for 512 such names at most. The lower bound of 400, about 6.3 MiB of names, catches a
    // generator that gives up far too early.
    QVERIFY2(kept.size() > 400 && kept.size() < count, qPrintable(QString::number(kept.size())));
    QVERIFY(QFileInfo(out).size() <= 8 * 1024 * 1024);
    // The first of the order are kept, and every one left out is named.
    QCOMPARE(kept.first(), QStringLiteral("e0000.desktop"));
    // --verbose gives one line per entry, so with 500 kept there have to be 100 of them. The three
    // huge names are reported for another reason and do not count here.
    QCOMPARE(
        run.err.count("the layout would be larger than the launcher reads"), qsizetype(count - kept.size()));
    QCOMPARE(run.err.count("name longer than the launcher reads"), qsizetype(3));
    const Run check = velkLayout({ QStringLiteral("check"), out });
    QVERIFY2(check.status == 0, check.out.constData());
}

QTEST_GUILESS_MAIN(TestGenerate)
#include "tst_generate.moc"
