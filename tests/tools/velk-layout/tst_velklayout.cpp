// SPDX-License-Identifier: GPL-2.0-or-later
#include "fixture.h"
#include "paths.h"
#include "velklayoutrun.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <sys/mount.h>

namespace {

// The worked example of the layout format, shared with the loader's tests.
const QByteArray workedExample
    = Fixture::readFile(Fixture::sourceDir() + QStringLiteral("/tests/catalogue/workedexample.rc"));

// Used both to create a file and to spell out the path expected in a message, so the two cannot
// drift apart.
QString dataFile(const QString& name)
{
    return QLatin1String(Paths::dataDir) + QLatin1Char('/') + name;
}

// Sorted like the lists from sorted(), so that a comparison of the two is about which keys exist
// and not about their order.
QStringList keys(const QJsonObject& object)
{
    QStringList list = object.keys();
    list.sort();
    return list;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class TestVelkLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The data folder starts empty, so a picture exists only if a test wrote it. The
        // applications folder is overlaid instead: tests can add and remove entries there while
        // the installed ones, which systemLayout looks at, stay visible.
        QVERIFY(Fixture::mountTmpfs(QLatin1String(Paths::dataDir)));
        QVERIFY(Fixture::overlayWritable(QStringLiteral("/usr/share/applications")));
    }

    // Every picture and desktop entry present: only what the loader drops is left.
    void checkWorkedExample()
    {
        // The content is no real picture. For check it is enough that the file exists, so three
        // letters will do.
        for (const char* name :
            { "home_barbg.png", "home_selleftbarbg.png", "home_seltabrbg.png", "home_selrightbarbg.png",
                "home_tabdividerbg.png", "home_icon_background.png", "home_folderbarbg.png",
                "home_go_up_button_hi.png", "home_go_up_button_norm.png", "internet.png", "play.png",
                "fav.png", "main_background.png", "home_play_bg.png", "web.png" })
            Fixture::writeFile(dataFile(QLatin1String(name)), "png");
        // These entries have neither a name nor an icon, which leads to the remark on the generic
        // icon below. chat.desktop is left out on purpose, for the zh_TW run.
        for (const char* name : { "browser.desktop", "solitaire.desktop" })
            Fixture::writeFile(
                QStringLiteral("/usr/share/applications/") + QLatin1String(name), "[Desktop Entry]\n");
        const QString file = QDir::homePath() + "/worked.rc";
        Fixture::writeFile(file, workedExample);

        // The language in the messages is the locale without its encoding: "de_DE.UTF-8" is
        // reported as "de_DE".
        const Run run = velkLayout({ "check", file }, "de_DE.UTF-8");
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err, QByteArray());
        const QString f = file;
        // The names are English only, and solitaire's desktop entry names no icon.
        QCOMPARE(QString::fromUtf8(run.out),
            f + ": note: one entry is drawn with the generic application icon (--verbose names it)\n" + f
                + ":8: entry \"browser.desktop\" has no name in the layout's language \"de_DE\"\n" + f
                + ":9: entry \"solitaire.desktop\" has no name in the layout's language \"de_DE\"\n" + f
                + ":10: entry \"chat.desktop\" is not shown for language \"de_DE\" (include: zh_TW zh_CN)\n"
                + f + ":11: entry \"update.desktop\" has \"updatepack\" 1: skipped\n" + f
                + ":12: entry \"toy.desktop\": folder \"toys\" not found in tab \"Play\": dropped\n");

        // For zh_TW the chat entry is kept, and reported as not available.
        const Run zh = velkLayout({ "check", "--verbose", file }, "zh_TW");
        // The same file in another language: the chat entry now passes its include list, so the
        // remark about the language goes and the one about the missing desktop entry takes its
        // place.
        QCOMPARE(zh.status, 1);
        QVERIFY(
            zh.out.contains(":10: note: entry \"chat.desktop\" is not available: desktop entry not found: "
                            "/usr/share/applications/chat.desktop\n"));
        QVERIFY(!zh.out.contains("not shown for language"));
    }

    void checkReportsWhatTheLauncherLeavesOut_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("favorites");
        QTest::addColumn<QStringList>("lines"); // ":LINE: message", the file name in front
        QTest::newRow("clean") << QByteArray("<parcel simplecat='T' shortcut='a.desktop'/>") << QByteArray()
                               << QStringList {};
        QTest::newRow("missing desktop entry: a fact of the machine")
            << QByteArray("<parcel simplecat='T' shortcut='gone.desktop'/>") << QByteArray()
            << QStringList { ":3: note: entry \"gone.desktop\" is not available: desktop entry not found: "
                             "/usr/share/applications/gone.desktop" };
        QTest::newRow("search switched off for a kiosk")
            << QByteArray("<search enabled='false'/>") << QByteArray()
            << QStringList { ":3: note: typing to search is switched off" };
        QTest::newRow("search switch misspelt")
            << QByteArray("<search enabled='off'/>\n<search enabled='false'/>") << QByteArray()
            << QStringList { ":3: \"search\" element: \"enabled\" is neither \"true\" nor \"false\"; "
                             "search stays on",
                   ":4: second \"search\" element ignored" };
        // The command is looked for behind sudo and its option, so /opt/none is named and not
        // sudo. Unlike a missing desktop entry, a missing command is a problem and gives status 1.
        QTest::newRow("missing command")
            << QByteArray("<parcel simplecat='T' extraargs='sudo -E /opt/none -x'/>") << QByteArray()
            << QStringList { ":3: entry \"sudo -E /opt/none -x\" is not available: "
                             "command not found: /opt/none" };
        // The two attributes resolve differently: icon is taken as it stands and gives no.png,
        // while selected_icon gets the mode in front and gives home_sel.png.
        QTest::newRow("missing icons")
            << QByteArray(
                   "<parcel simplecat='T' shortcut='a.desktop' icon='no.png' selected_icon='sel.png'/>")
            << QByteArray()
            << QStringList { ":3: \"a.desktop\": icon not found: " + dataFile("no.png"),
                   ":3: \"a.desktop\": selected icon not found: " + dataFile("home_sel.png") };
        // A folder with nothing in it is a fault of the layout. The next row has a folder with an
        // entry that this machine lacks, and that is only a note.
        QTest::newRow("empty folder") << QByteArray("<folder simplecat='T' id='f'/>") << QByteArray()
                                      << QStringList { ":3: folder \"f\" holds no entry and is never shown" };
        // The folder's note comes before that of its entry, because the messages follow the line
        // numbers of the layout.
        QTest::newRow("folder of programs this machine lacks")
            << QByteArray("<folder simplecat='T' id='f'/>\n<parcel simplecat='T/f' shortcut='gone.desktop'/>")
            << QByteArray()
            << QStringList { ":3: note: folder \"f\" is not shown: none of its entries is available here",
                   ":4: note: entry \"gone.desktop\" is not available: desktop entry not found: "
                   "/usr/share/applications/gone.desktop" };
        // Each 'x' resolves to home_x, which the test writes, so bar.png, looked for as
        // home_bar.png, is the only picture missing.
        QTest::newRow("missing skin picture")
            << QByteArray("<backgroundimage barBackground='bar.png' selTabLeft='x' selTabBackground='x' "
                          "selTabRight='x' tabDivider='x' iconBackground='x' folderBarBackground='x' "
                          "upFolderHigh='x' upFolderNorm='x'/>")
            << QByteArray()
            << QStringList { ":3: skin picture \"barBackground\" not found: " + dataFile("home_bar.png") };
        // a.desktop supplies the name "A", so the entry is not nameless and only the unusable
        // element is reported.
        QTest::newRow("name without lang")
            << QByteArray("<parcel simplecat='T' shortcut='a.desktop'><name>A</name>"
                          "</parcel>")
            << QByteArray()
            << QStringList { ":3: \"name\" element without \"lang\" attribute is "
                             "never used" };
        // b.desktop has an icon but no Name, and the layout gives none either, so the name is the
        // only thing missing.
        QTest::newRow("no name anywhere")
            << QByteArray("<parcel simplecat='T' shortcut='b.desktop'/>") << QByteArray()
            << QStringList {
                   ":3: entry \"b.desktop\" has no name: neither the layout nor its desktop entry gives one"
               };
        QTest::newRow("icon of the desktop entry nowhere")
            << QByteArray("<parcel simplecat='T' shortcut='c.desktop'/>") << QByteArray()
            << QStringList { ":3: note: entry \"c.desktop\": icon \"velk-none\" found neither in the icon "
                             "folders nor in the icon theme: drawn with the generic application icon" };
        // Opening a FIFO for reading blocks until somebody writes to it. The type of the file has
        // to be noticed before it is read, or check would hang.
        QTest::newRow("desktop entry that is a FIFO")
            << QByteArray("<parcel simplecat='T' shortcut='fifo.desktop'/>") << QByteArray()
            << QStringList { ":3: entry \"fifo.desktop\" gets no cell: desktop entry "
                             "/usr/share/applications/fifo.desktop: not a regular file" };
        // d.desktop and e.desktop have the same action group. Only e.desktop lists it in Actions,
        // so this row has a note and the next has none.
        QTest::newRow("action group the entry does not list: a note, no problem")
            << QByteArray("<parcel simplecat='T' shortcut='d.desktop'/>") << QByteArray()
            << QStringList { ":3: note: entry \"d.desktop\": [Desktop Action new] in its desktop entry is "
                             "ignored (Name, Exec): only [Desktop Entry] and the actions it lists count" };
        QTest::newRow("actions the entry lists are offered: nothing to say")
            << QByteArray("<parcel simplecat='T' shortcut='e.desktop'/>") << QByteArray() << QStringList {};
        QTest::newRow("favourite matching nothing")
            << QByteArray(
                   "<simplecat id='Favorites' icon='t.png'/><parcel simplecat='T' shortcut='a.desktop'/>")
            << QByteArray("<favorites>\n<parcel shortcut='a.desktop'/>\n<parcel "
                          "shortcut='b.desktop'/>\n</favorites>")
            << QStringList { "<fav>:3: favourite (shortcut \"b.desktop\", extraargs \"\") matches no entry" };
        QTest::newRow("corrupted favourites")
            << QByteArray("<simplecat id='Favorites' icon='t.png'/>") << QByteArray("<favorites>\n<parcel")
            << QStringList { "<fav>:2: not well-formed XML" };
    }
    void checkReportsWhatTheLauncherLeavesOut()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, favorites);
        QFETCH(QStringList, lines);
        // home_x is the picture behind the 'x' values of the skin row, and t.png is the icon of
        // the tab and of most desktop entries here.
        for (const char* name : { "home_x", "t.png", "main_background.png" })
            Fixture::writeFile(dataFile(QLatin1String(name)), "png");
        // This entry has a name and an icon that exists, so rows can use it wherever the entry
        // itself must cause no message.
        Fixture::writeFile("/usr/share/applications/a.desktop",
            "[Desktop Entry]\nName=A\nIcon=" + QFile::encodeName(dataFile("t.png")) + "\n");
        const QString favFile = QDir::homePath() + "/.VelkLauncher/favorites.rc";
        // All rows share one home folder, so favourites left by an earlier row would add messages
        // to this one.
        QFile::remove(favFile);
        if (!favorites.isEmpty())
            Fixture::writeFile(favFile, favorites);
        const QString file = QDir::homePath() + "/layout.rc";
        // No backgroundimage: the default pictures, present as files.
        const char* defaults[] = { "barbg", "selleftbarbg", "seltabrbg", "selrightbarbg", "tabdividerbg",
            "icon_background", "folderbarbg", "go_up_button_hi", "go_up_button_norm" };
        for (const char* name : defaults)
            Fixture::writeFile(dataFile(QStringLiteral("home_%1.png").arg(QLatin1String(name))), "png");
        Fixture::writeFile(file,
            "<r>\n<simplecat id='T' icon='t.png'><name lang='en'>T</name></simplecat>\n" + body + "\n</r>\n");

        // It has an icon but no Name, so a parcel that gives no name either ends up with none at
        // all.
        Fixture::writeFile("/usr/share/applications/b.desktop",
            "[Desktop Entry]\nIcon=" + QFile::encodeName(dataFile("t.png")) + "\n");
        // velk-none is a theme icon name that exists nowhere, so the search through folders and
        // theme has to end at the generic icon.
        Fixture::writeFile("/usr/share/applications/c.desktop", "[Desktop Entry]\nName=C\nIcon=velk-none\n");
        Fixture::writeFile("/usr/share/applications/d.desktop",
            "[Desktop Entry]\nName=D\nIcon=" + QFile::encodeName(dataFile("t.png"))
                + "\n[Desktop Action new]\nName=New\nExec=d --new\n");
        Fixture::writeFile("/usr/share/applications/e.desktop",
            "[Desktop Entry]\nName=E\nActions=new;\nIcon=" + QFile::encodeName(dataFile("t.png"))
                + "\n[Desktop Action new]\nName=New\nExec=e --new\n");
        // This runs once for each row in the same folder, so a FIFO made for an earlier row is
        // kept.
        if (!QFileInfo::exists("/usr/share/applications/fifo.desktop"))
            QVERIFY(Fixture::makeEndlessFile("/usr/share/applications/fifo.desktop", "<fifo>"));

        const Run run = velkLayout({ "check", "--verbose", file });
        // For an empty list all_of is true, so the rows that expect no message expect status 0 as
        // well.
        const bool notesOnly = std::all_of(
            lines.begin(), lines.end(), [](const QString& l) { return l.contains(": note: "); });
        QCOMPARE(run.status, notesOnly ? 0 : 1);
        QStringList out = QString::fromUtf8(run.out).split('\n', Qt::SkipEmptyParts);
        // The loop below indexes both lists with the same number, so their lengths have to agree
        // first. A message too many fails here too.
        QCOMPARE(out.size(), lines.size());
        for (int i = 0; i < lines.size(); ++i) {
            QString expected = lines[i];
            // ":3: note: ..." becomes the path of layout.rc followed by that text. Lines that
            // start with "<fav>" get the path of favorites.rc in its place.
            expected = expected.startsWith("<fav>") ? expected.replace("<fav>", favFile) : file + expected;
            // Only the beginning is compared, so a message may go on after the text given in the
            // row.
            QVERIFY2(out[i].startsWith(expected), qPrintable(out[i]));
        }
    }

    // What the machine lacks is a note, summed up unless asked for entry by
    // entry; an entry named by nothing at all stays a problem.
    void checkSumsUpWhatTheMachineLacks_data()
    {
        QTest::addColumn<bool>("verbose");
        QTest::addColumn<bool>("nameless");
        QTest::addColumn<QStringList>("lines");
        // arg() replaces both places of %1 at once, so gone.arg(1) names gone1.desktop in the
        // entry and in the path.
        const QString gone = ": note: entry \"gone%1.desktop\" is not available: desktop entry not found: "
                             "/usr/share/applications/gone%1.desktop";
        // Notes that are summed up belong to no single line, so the file name is followed by the
        // text without a number. Two entries and one entry also cover the plural and the singular
        // wording.
        QTest::newRow("summed up") << false << false
                                   << QStringList {
                                          ": note: 2 entries are not shown: this machine lacks their "
                                          "desktop entries (--verbose names them)",
                                          ": note: one entry shows its desktop entry's untranslated name "
                                          "(--verbose names it)"
                                      };
        QTest::newRow("entry by entry")
            << true << false
            << QStringList {
                   ":3: note: entry \"plain.desktop\" is shown as \"Plain\": its desktop entry has no "
                   "name in \"de_DE\"",
                   ":4" + gone.arg(1), ":5" + gone.arg(2)
               };
        QTest::newRow("a name from nowhere")
            << false << true
            << QStringList {
                   ": note: 2 entries are not shown: this machine lacks their desktop entries "
                   "(--verbose names them)",
                   ": note: one entry shows its desktop entry's untranslated name (--verbose names it)",
                   ":6: entry \"b.desktop\" has no name: neither the layout nor its desktop entry gives one"
               };
    }
    void checkSumsUpWhatTheMachineLacks()
    {
        QFETCH(bool, verbose);
        QFETCH(bool, nameless);
        QFETCH(QStringList, lines);
        const char* defaults[] = { "barbg", "selleftbarbg", "seltabrbg", "selrightbarbg", "tabdividerbg",
            "icon_background", "folderbarbg", "go_up_button_hi", "go_up_button_norm" };
        for (const char* name : defaults)
            Fixture::writeFile(dataFile(QStringLiteral("home_%1.png").arg(QLatin1String(name))), "png");
        for (const char* name : { "t.png", "main_background.png" })
            Fixture::writeFile(dataFile(QLatin1String(name)), "png");
        const QByteArray icon = "Icon=" + QFile::encodeName(dataFile("t.png")) + "\n";
        Fixture::writeFile("/usr/share/applications/plain.desktop", "[Desktop Entry]\nName=Plain\n" + icon);
        Fixture::writeFile("/usr/share/applications/b.desktop", "[Desktop Entry]\n" + icon);
        const QString file = QDir::homePath() + "/lacking.rc";
        // The tab has a German name as well, so the tab itself gives no message about the
        // language. The nameless parcel is added last, which leaves the line numbers of the others
        // alone.
        Fixture::writeFile(file,
            "<r>\n<simplecat id='T' icon='t.png'><name lang='en'>T</name><name "
            "lang='de_DE'>T</name></simplecat>\n"
            "<parcel simplecat='T' shortcut='plain.desktop'/>\n"
            "<parcel simplecat='T' shortcut='gone1.desktop'/>\n"
            "<parcel simplecat='T' shortcut='gone2.desktop'/>\n"
                + QByteArray(nameless ? "<parcel simplecat='T' shortcut='b.desktop'/>\n" : "") + "</r>\n");

        QStringList args { "check" };
        if (verbose)
            args << "--verbose";
        const Run run = velkLayout(args << file, "de_DE.UTF-8");
        QStringList expected;
        for (const QString& line : lines)
            expected << file + line;
        // Unlike the test above, this compares whole lines and their order, so any further message
        // fails too.
        QCOMPARE(QString::fromUtf8(run.out).split('\n', Qt::SkipEmptyParts), expected);
        // The notes alone leave the status at 0; one entry without a name makes it 1.
        QCOMPARE(run.status, nameless ? 1 : 0);
    }

    // Every dropped folder of a huge layout reported, with the right reason.
    void unplacedFoldersAtScale_data()
    {
        QTest::addColumn<bool>("parentsLater");
        QTest::newRow("100000 folders whose parent is missing") << false;
        QTest::newRow("50000 folders listed before their parents") << true;
    }
    // The expected messages are built together with the layout, in the order of its lines. Both
    // kinds of row drop every folder "f", but for a different reason, and the second has to give
    // the line of the parent as well.
    void unplacedFoldersAtScale()
    {
        QFETCH(bool, parentsLater);
        const int count = parentsLater ? 50000 : 100000;
        const QString file = QDir::homePath() + "/folders.rc";
        // The pictures for the tab exist, so the messages are about folders and, at most, the
        // skin.
        Fixture::writeFile(dataFile("t.png"), "png");
        Fixture::writeFile(dataFile("main_background.png"), "png");
        QByteArray layout = "<r>\n<simplecat id='T' icon='t.png'/>\n";
        QStringList expected;
        for (int i = 0; i < count; ++i) {
            const QString parent = parentsLater ? QStringLiteral("p%1").arg(i) : QStringLiteral("missing");
            const QString path = QStringLiteral("%1/f%2").arg(parent).arg(i);
            layout += "<folder simplecat='T' id='" + path.toUtf8() + "'/>\n";
            expected << QStringLiteral("%1:%2: folder \"%3\": ").arg(file).arg(i + 3).arg(path)
                    + (parentsLater
                            ? QStringLiteral("parent folder \"%1\" is defined later (line %2): dropped; "
                                             "list the parent first")
                                  .arg(parent)
                                  .arg(count + i + 3)
                            : QStringLiteral("parent folder \"missing\" not found in tab \"T\": dropped"));
        }
        // The loop does nothing for the row with the missing parent. Otherwise it adds the parents
        // after all their children; as each child was dropped, each parent is empty and gets a
        // message of its own.
        for (int i = 0; parentsLater && i < count; ++i) {
            layout += "<folder simplecat='T' id='p" + QByteArray::number(i) + "'/>\n";
            expected << QStringLiteral("%1:%2: folder \"p%3\" holds no entry and is never shown")
                            .arg(file)
                            .arg(count + i + 3)
                            .arg(i);
        }
        Fixture::writeFile(file, layout + "</r>\n");
        const Run run = velkLayout({ "check", file });
        QCOMPARE(run.status, 1);
        QStringList out = QString::fromUtf8(run.out).split('\n', Qt::SkipEmptyParts);
        // The default skin pictures are not there; that is not what this is about.
        out.removeIf([](const QString& line) { return line.contains(QLatin1String("skin picture")); });
        // Checked before the loop, which reads expected[i] for every line of output.
        QCOMPARE(out.size(), expected.size());
        for (int i = 0; i < out.size(); ++i) {
            // Comparing first keeps QCOMPARE and its formatting away from up to 100000 equal
            // lines; it is called only to report the first that differs.
            if (out[i] != expected[i])
                QCOMPARE(out[i], expected[i]);
        }
    }

    void unreadableFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("missing")
            << QByteArray("<none>")
            << QByteArray("Failed to load settings: simpleui.rc does not exist or is not readable.\n");
        // The elements are never closed, so the file can be read but is not well-formed XML.
        QTest::newRow("corrupted") << QByteArray("<r>\n<simplecat>\n")
                                   << QByteArray("Failed to load settings: simpleui.rc is corrupted.\n");
    }
    void unreadableFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, message);
        const QString file = QDir::homePath() + "/bad.rc";
        // Both rows use the same path, and the "missing" row needs it to be absent even if an
        // earlier row wrote it.
        QFile::remove(file);
        if (content != "<none>")
            Fixture::writeFile(file, content);
        for (const char* command : { "check", "dump" }) {
            const Run run = velkLayout({ QLatin1String(command), file });
            QCOMPARE(run.status, 2);
            QVERIFY2(run.err.startsWith(message), run.err.constData());
            // A reader of the dump must not get part of a JSON document. For check the output is
            // not compared, as it may name the place of the error there.
            if (QByteArray(command) == "dump")
                QCOMPARE(run.out, QByteArray());
        }
        // An unknown command ends with the same status as a file that cannot be loaded.
        QCOMPARE(velkLayout({ "frobnicate" }).status, 2);
    }

    // Without FILE: the file the launcher would read, the personal copy first.
    void defaultFileIsTheLaunchersChoice()
    {
        const QString personal = QDir::homePath() + "/.VelkLauncher/simpleui.rc";
        // Without a personal copy the choice falls to the file in the data folder. Its path at the
        // start of the output proves which one was read.
        QFile::remove(personal);
        Fixture::writeFile(dataFile("simpleui.rc"), "<r><parcel simplecat='T' shortcut='a.desktop'/></r>");
        Run run = velkLayout({ "check" });
        QCOMPARE(run.status, 1);
        QVERIFY2(run.out.startsWith(
                     QFile::encodeName(dataFile("simpleui.rc")) + ":1: entry \"a.desktop\": no tab"),
            run.out.constData());
        Fixture::writeFile(personal, "<r>\n</r");
        run = velkLayout({ "check" });
        QCOMPARE(run.status, 2);
        QVERIFY(run.out.startsWith(QFile::encodeName(personal) + ":2: "));
        // A personal copy left behind would be picked by any later run without a file.
        QFile::remove(personal);
    }

    void dumpWorkedExample()
    {
        const QString file = QDir::homePath() + "/worked.rc";
        Fixture::writeFile(file, workedExample);
        // One desktop entry exists and the other does not, so the dump holds both values of
        // "available". The favourite below adds the same browser entry to the Favorites tab.
        Fixture::writeFile("/usr/share/applications/browser.desktop", "[Desktop Entry]\n");
        QFile::remove("/usr/share/applications/solitaire.desktop");
        Fixture::writeFile(QDir::homePath() + "/.VelkLauncher/favorites.rc",
            "<favorites><parcel shortcut='browser.desktop'/></favorites>");
        const Run run = velkLayout({ "dump", file }, "de_DE.UTF-8");
        QCOMPARE(run.status, 1); // the worked example drops entries
        QJsonParseError error;
        const QJsonObject root = QJsonDocument::fromJson(run.out, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);

        // The full set of keys is compared, here and for images, tabs and items: a key that is
        // added, renamed or dropped changes what readers of the dump see and has to be changed
        // here too.
        QCOMPARE(
            keys(root), sorted({ "lang", "mode", "requireLogin", "userName", "images", "colors", "tabs" }));
        QCOMPARE(root["lang"].toString(), QStringLiteral("de_DE"));
        QCOMPARE(root["mode"].toString(), QStringLiteral("home"));
        // Compared as a QJsonValue and not through toBool(), which would also give false for a
        // missing key or one of another type.
        QCOMPARE(root["requireLogin"], QJsonValue(false));
        QVERIFY(root["userName"].isString());
        const QJsonObject images = root["images"].toObject();
        QCOMPARE(keys(images),
            sorted({ "barBackground", "selTabLeft", "selTabBackground", "selTabRight", "tabDivider",
                "folderBarBackground", "upFolderHigh", "upFolderNorm", "iconBackground" }));
        // The skin pictures appear with the prefix of the mode and as full paths, unlike the tab's
        // icon below, which stays as the layout spells it.
        QCOMPARE(images["tabDivider"].toString(), dataFile("home_tabdividerbg.png"));
        const QJsonObject colors = root["colors"].toObject();
        QCOMPARE(colors["tabTextColor"].toString(), QStringLiteral("#ffffff"));
        QCOMPARE(colors["selTabTextColor"].toString(), QStringLiteral("#7a2906"));
        QCOMPARE(colors["itemTextColor"].toString(), QStringLiteral("#4d4d4d"));
        QCOMPARE(colors["selItemTextColor"].toString(), QStringLiteral("#7a2906"));

        const QJsonArray tabs = root["tabs"].toArray();
        QCOMPARE(tabs.size(), 3);
        const QJsonObject internet = tabs[0].toObject();
        QCOMPARE(keys(internet), sorted({ "id", "name", "icon", "background", "folders", "items" }));
        // The tab has a German name and the entry below has none, so one dump shows both the
        // translation and the fallback to English.
        QCOMPARE(internet["name"].toString(), QStringLiteral("Netz"));
        QCOMPARE(internet["icon"].toString(), QStringLiteral("internet.png"));
        const QJsonObject web = internet["items"].toArray()[0].toObject();
        // An entry that is no folder has "folders" and "items" as well, so a reader can walk the
        // tree without asking which of the two it has.
        QCOMPARE(keys(web),
            sorted({ "name", "shownName", "shownIcon", "desc", "shortcut", "extraArgs", "icon",
                "selectedIcon", "isFolder", "folderId", "isFavorite", "available", "folders", "items" }));
        // What the launcher and the customiser show: here the layout's own.
        QCOMPARE(web["shownName"].toString(), QStringLiteral("Web"));
        // "shownIcon" is the resolved path of the picture that is drawn.
        QCOMPARE(web["shownIcon"].toString(), dataFile("web.png"));
        QCOMPARE(web["desc"].toString(), QStringLiteral("Browse the web"));
        QCOMPARE(web["available"], QJsonValue(true));
        QCOMPARE(web["folders"].toArray().size(), 0);
        // The way to solitaire leads through two levels: a folder inside "games", in the second
        // tab. This checks that nested folders appear nested.
        const QJsonObject games = tabs[1].toObject()["folders"].toArray()[0].toObject();
        QCOMPARE(games["isFolder"], QJsonValue(true));
        QCOMPARE(games["folderId"].toString(), QStringLiteral("games"));
        // A folder's own "available" is false too: solitaire below it has lost its desktop entry.
        QCOMPARE(games["available"], QJsonValue(false));
        const QJsonObject solitaire
            = games["folders"].toArray()[0].toObject()["items"].toArray()[0].toObject();
        QCOMPARE(solitaire["name"].toString(), QStringLiteral("Solitaire"));
        QCOMPARE(solitaire["available"], QJsonValue(false));
        // The Favorites tab holds the browser entry again, with the name from the layout and
        // marked as a favourite.
        const QJsonArray favorites = tabs[2].toObject()["items"].toArray();
        QCOMPARE(favorites.size(), 1);
        QCOMPARE(favorites[0].toObject()["name"].toString(), QStringLiteral("Web"));
        QCOMPARE(favorites[0].toObject()["isFavorite"], QJsonValue(true));
        // Later tests share this home folder and would find the favourite in their own Favorites
        // tab.
        QFile::remove(QDir::homePath() + "/.VelkLauncher/favorites.rc");
    }

    // Both are defined after the class. The place of the declaration decides when they run, and
    // the order matters: with VELK_SKINS_DIR, systemLayout mounts the skins over the data folder
    // and leaves them there, so the tests that write their own pictures come first.
    void systemLayout();
    void systemLayoutFavorites();

    void demoLayout()
    {
#ifdef VELK_SKINS_DIR
        QVERIFY(Fixture::bindMount(QStringLiteral(VELK_SKINS_DIR), QLatin1String(Paths::dataDir), true));
#endif
        const Run check = velkLayout({ "check", QStringLiteral(VELK_DEMO_LAYOUT) });
#ifdef VELK_SKINS_DIR
        // Not even a note is allowed: the demo has to be complete with the generated skins alone.
        QCOMPARE(check.out, QByteArray());
        QCOMPARE(check.status, 0);
#else
        // Without the generated skins only pictures of the data folder may be missing.
        for (const QByteArray& line : check.out.split('\n')) {
            // Splitting leaves an empty piece after the last newline, which is not a message.
            if (!line.isEmpty())
                QVERIFY2(line.contains(" not found: " + QByteArray(Paths::dataDir) + "/"), line.constData());
        }
#endif
        const Run dump = velkLayout({ "dump", QStringLiteral(VELK_DEMO_LAYOUT) }, "de_DE.UTF-8");
        // dump gives the same status as check for the same layout, although it prints no messages
        // as part of its JSON.
        QCOMPARE(dump.status, check.status);
        const QJsonArray tabs = QJsonDocument::fromJson(dump.out).object()["tabs"].toArray();
        QStringList labels;
        int available = 0;
        // A std::function, because the lambda calls itself for the folders and items below each
        // entry. A folder counts as one if it is available, and what it holds is added to that.
        std::function<void(const QJsonArray&)> count = [&](const QJsonArray& list) {
            for (const QJsonValue& entry : list) {
                available += entry.toObject()["available"].toBool() ? 1 : 0;
                count(entry.toObject()["folders"].toArray());
                count(entry.toObject()["items"].toArray());
            }
        };
        for (const QJsonValue& tab : tabs) {
            labels << tab.toObject()["name"].toString();
            count(tab.toObject()["folders"].toArray());
            count(tab.toObject()["items"].toArray());
        }
        // The tab names come in the language of the run, while the id checked next stays
        // "Favorites" in every language.
        QCOMPARE(labels, (QStringList { "Favoriten", "Werkzeuge", "Spielen" }));
        QCOMPARE(tabs[0].toObject()["id"].toString(), QStringLiteral("Favorites"));
        QCOMPARE(available, 11); // every entry and folder of the demo can be shown
    }
};

// The installed system layout on this machine, with the desktop entries
// Debian installed: whatever is missing is only not available, and what is
// installed shows with a name and an icon, in English and in German.
void TestVelkLayout::systemLayout()
{
#ifdef VELK_SKINS_DIR
    QVERIFY(Fixture::bindMount(QStringLiteral(VELK_SKINS_DIR), QLatin1String(Paths::dataDir), true));
#endif
    // C.UTF-8 stands for the English run. The same conditions apply to both, so a German name or
    // translation that is missing may only give a note.
    for (const char* lcAll : { "C.UTF-8", "de_DE.UTF-8" }) {
        const Run run = velkLayout({ "check", QStringLiteral(VELK_SYSTEM_LAYOUT) }, lcAll);
        int available = 0;
        for (const QByteArray& line : run.out.split('\n')) {
            if (line.isEmpty())
                continue;
#ifndef VELK_SKINS_DIR
            // Without the generated skins the data folder has no pictures for this layout, so
            // those messages are left out and the status is not checked either.
            if (line.contains(" not found: " + QByteArray(Paths::dataDir) + "/"))
                continue;
#endif
            // What the machine lacks is no fault of the layout.
            QVERIFY2(line.contains(": note: "), line.constData());
        }
#ifdef VELK_SKINS_DIR
        // The lines above were all notes, and notes alone must not change the status.
        QCOMPARE(run.status, 0);
#endif
        const Run dump = velkLayout({ "dump", QStringLiteral(VELK_SYSTEM_LAYOUT) }, lcAll);
        const QJsonArray tabs = QJsonDocument::fromJson(dump.out).object()["tabs"].toArray();
        QCOMPARE(tabs.first().toObject()["id"].toString(), QStringLiteral("Favorites"));
        // Only entries placed directly in a tab are counted. What is inside a folder does not help
        // to reach the minimum below.
        for (const QJsonValue& tab : tabs) {
            for (const QJsonValue& item : tab.toObject()["items"].toArray())
                available += item.toObject()["available"].toBool() ? 1 : 0;
        }
        // The set-up installs xterm, vim, htop, featherpad and gpicview.
        QVERIFY2(available >= 6, QByteArray::number(available).constData());
    }
}

// A new user's Favorites tab on a machine with a text editor: the editor, then
// the user's favourites, then the favourites editor's cell; the browsers and
// file managers the machine lacks stay hidden.
void TestVelkLayout::systemLayoutFavorites()
{
    const QString applications = QStringLiteral("/usr/share/applications");
    // Both files are read before the tmpfs is mounted, since it hides the installed entries.
    const QByteArray featherpad = Fixture::readFile(applications + QStringLiteral("/featherpad.desktop"));
    const QByteArray vim = Fixture::readFile(applications + QStringLiteral("/vim.desktop"));
    QVERIFY2(!featherpad.isEmpty() && !vim.isEmpty(), "scripts/setup-deps.sh installs featherpad and vim");
    // An empty folder takes the place of the real one, so exactly the three entries written below
    // exist, whatever else the machine has installed.
    QVERIFY(Fixture::mountTmpfs(applications));
    // The guard runs on every way out, also when a QVERIFY or QCOMPARE fails and returns.
    // MNT_DETACH takes the mount away even if something still has it in use. Without this
    // demoLayout would not find the installed entries.
    auto unmount = qScopeGuard([&] { ::umount2(QFile::encodeName(applications).constData(), MNT_DETACH); });
    Fixture::writeFile(applications + QStringLiteral("/featherpad.desktop"), featherpad);
    Fixture::writeFile(applications + QStringLiteral("/vim.desktop"), vim);
    // The command is "true", which exists on any such system, so the cell is available without the
    // real customiser.
    Fixture::writeFile(applications + QStringLiteral("/VelkCustomizer.desktop"),
        "[Desktop Entry]\nType=Application\nName=Edit favorites\nExec=true\n");
    const QString favorites = QDir::homePath() + QStringLiteral("/.VelkLauncher/favorites.rc");
    Fixture::writeFile(favorites, "<favorites><parcel shortcut='vim.desktop'/></favorites>");
    // Declared after the unmount guard and so run before it. The two touch different folders and
    // do not depend on each other.
    auto removeFavorites = qScopeGuard([&] { QFile::remove(favorites); });

    const Run dump = velkLayout({ "dump", QStringLiteral(VELK_SYSTEM_LAYOUT) });
    const QJsonArray tabs = QJsonDocument::fromJson(dump.out).object()["tabs"].toArray();
    QCOMPARE(tabs.first().toObject()["id"].toString(), QStringLiteral("Favorites"));
    QStringList shown;
    for (const QJsonValue& item : tabs.first().toObject()["items"].toArray()) {
        // The dump also lists entries that the machine lacks. Leaving those out gives what the
        // user gets to see.
        if (item.toObject()["available"].toBool())
            shown << item.toObject()["shownName"].toString();
    }
    // The order is part of the test: the layout's own editor, then the favourite from the user's
    // file, then the cell for editing favourites.
    QCOMPARE(shown, (QStringList { "FeatherPad", "Vim", "Edit favorites" }));
}

// The tests start velk-layout and read its output, so QCoreApplication is enough and no display is
// needed.
QTEST_GUILESS_MAIN(TestVelkLayout)
#include "tst_velklayout.moc"
