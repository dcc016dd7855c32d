// SPDX-License-Identifier: GPL-2.0-or-later
// velk-layout render: the demo layout drawn in every UI mode, and a layout
// that velk-layout generate wrote, must match the reference pictures in
// golden/ pixel for pixel. When the look changes on
// purpose, scripts/update-golden.sh runs this test with VELK_UPDATE_GOLDEN=1,
// which writes the references instead of comparing.

#include "fixture.h"
#include "paths.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTest>

namespace {

// What one finished child process left behind. The status stays -1, a value no test expects,
// unless the child ended by itself, so a failed start, a crash or a timeout fails every comparison
// with 0, 1 or 2.
struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

Run render(const QStringList& args)
{
    // Being local, the QProcess is destroyed on return, which kills a child that is still running
    // after the timeout.
    QProcess process;
    process.start(QStringLiteral(VELK_LAYOUT_BIN), QStringList { QStringLiteral("render") } + args);
    Run run;
    // waitForFinished takes milliseconds, so this allows two minutes. It also returns false when
    // the program could not be started. The exit status is asked as well because an exit code
    // means nothing after a crash.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Sorted by character code, case counting, which the expected lists rely on:
// "Play--toys--clocks.png" comes before "Play--toys.png" because "-" sorts before ".". A folder
// that does not exist gives an empty list.
QStringList pictures(const QString& dir)
{
    return QDir(dir).entryList({ QStringLiteral("*.png") }, QDir::Files, QDir::Name);
}

QString xsetrootLog()
{
    return QDir::tempPath() + QStringLiteral("/xsetroot.log");
}

// Red where the pictures differ, the actual picture faded elsewhere.
QImage diffPicture(const QImage& actual, const QImage& expected, int* differing)
{
    // Both pictures must have the same size, since the loops run over the size of `actual` alone;
    // matchesGolden checks this before it calls.
    QImage diff(actual.size(), QImage::Format_RGB32);
    *differing = 0;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y);
            if (a != expected.pixel(x, y)) {
                ++*differing;
                diff.setPixel(x, y, qRgb(255, 0, 0));
            } else {
                // Squeezes the brightness into the light range 192 to 255: black gives 192 + 0 =
                // 192, white gives 192 + 255 / 4 = 255. Nothing overflows, and the shapes stay
                // visible behind the red.
                const int grey = 192 + qGray(a) / 4;
                diff.setPixel(x, y, qRgb(grey, grey, grey));
            }
        }
    }
    return diff;
}

// Ids that are unsafe in file names or lead to the same name.
const QByteArray oddNames = R"(<simpleui>
  <simplecat id="Play"><name lang="en">Play</name></simplecat>
  <simplecat id="play"><name lang="en">Games</name></simplecat>
  <simplecat id="Bad id/&#xfc;*"><name lang="en">Odd</name></simplecat>
  <simplecat id=""><name lang="en">Nameless</name></simplecat>
  <simplecat id="Play--x_y"><name lang="en">Clash</name></simplecat>
  <folder simplecat="Play" id="x y"><name lang="en">XY</name></folder>
  <folder simplecat="Play" id="x y/deep"><name lang="en">Deep</name></folder>
  <folder simplecat="Play" id="empty"><name lang="en">Empty</name></folder>
  <parcel simplecat="Play/x y/deep" extraargs="/usr/bin/xeyes"><name lang="en">Eyes</name></parcel>
</simpleui>
)";

// Exactly "1" switches the comparison off; an unset variable, "0" or "yes" all leave the test
// comparing.
bool updating()
{
    return qEnvironmentVariable("VELK_UPDATE_GOLDEN") == QLatin1String("1");
}

} // namespace

// Mounts and scripts outlive the test that made them, and Qt Test runs the slots in the order
// declared here. Each test that depends on the mode tool or on the translation catalogue therefore
// puts it into the state it needs first.
class TestRender : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The generated skins at the data folder, writable on top so a test
        // can add a translation catalogue.
        const QString data = QString::fromUtf8(Paths::dataDir);
        QVERIFY(Fixture::bindMount(QStringLiteral(VELK_SKINS_DIR), data, true));
        // Has to come after the bind mount: mounted the other way round, the skins would cover the
        // writable layer.
        QVERIFY(Fixture::overlayWritable(data));
        // The demo's "Red eyes" entry is available when its program exists;
        // the pictures must not depend on what this machine has installed.
        QVERIFY(Fixture::overlayWritable(QStringLiteral("/usr/bin")));
        Fixture::writeScript(QStringLiteral("/usr/bin/xeyes"), "exit 0\n");
        // Offscreen there is no root window: the view must not try to colour one.
        const QString xsetroot = QString::fromUtf8(Paths::xsetroot);
        // /usr/bin has its writable layer already, so another is needed only for a path elsewhere:
        // /opt/x/xsetroot would get one over /opt/x.
        if (!xsetroot.startsWith(QLatin1String("/usr/bin/")))
            QVERIFY(Fixture::overlayWritable(QFileInfo(xsetroot).absolutePath()));
        // Takes the place of the real program and appends its arguments to the log, so a call
        // leaves a trace whatever it asked for.
        Fixture::writeScript(xsetroot, "echo \"$@\" >> " + QFile::encodeName(xsetrootLog()) + "\n");
    }

    // Runs once after the last test, so it covers the renders of all of them; the arguments kept
    // in the log help to find out which one made the call.
    void cleanupTestCase() { QVERIFY2(!QFileInfo::exists(xsetrootLog()), "xsetroot ran while rendering"); }

    void demoMatchesGolden_data()
    {
        // An empty mode means that --mode is not passed at all.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QByteArray>("tool"); // what the mode tool prints; empty: no tool
        QTest::addColumn<QString>("golden");
        for (const char* mode : { "home", "business", "student", "accessibility" })
            QTest::newRow(mode) << QString::fromLatin1(mode) << QByteArray() << QString::fromLatin1(mode);
        // Without --mode the launcher's own fact counts; with it, the tool is overruled.
        QTest::newRow("mode from the tool") << QString() << QByteArray("Accessibility") << "accessibility";
        // This row and the one before have no references of their own: they borrow those of
        // "student" and "accessibility". The row before also shows that the tool's answer may be
        // capitalised, as "Accessibility" has to lead to the same pictures as the mode
        // "accessibility".
        QTest::newRow("--mode beats the tool") << "student" << QByteArray("business") << "student";
    }

    void demoMatchesGolden()
    {
        QFETCH(QString, mode);
        QFETCH(QByteArray, tool);
        QFETCH(QString, golden);
        // The script stays on disk between rows, so each row either overwrites it or removes it.
        // Otherwise a row without a tool would still see the answer of the row before. The result
        // of the removal is ignored, as there may be nothing to remove.
        const QString modeTool = QString::fromUtf8(Paths::modeTool);
        if (tool.isEmpty())
            QFile::remove(modeTool);
        else
            Fixture::writeScript(modeTool, "echo " + tool + "\n");
        // The first condition catches "mode from the tool", the second "--mode beats the tool".
        // Without the skip they would replace the references of a plain row with the very result
        // they are meant to check.
        if (updating() && (mode.isEmpty() || !tool.isEmpty()))
            QSKIP("references are written from the plain mode rows only");

        // One folder per row, so no row finds the pictures of another. Row names may contain
        // spaces; the arguments are handed over as a list without a shell, so they need no
        // quoting.
        const QString out
            = QDir::tempPath() + QStringLiteral("/render-") + QString::fromLatin1(QTest::currentDataTag());
        // The size must stay the one matchesGolden demands of each picture, 1024x768.
        QStringList args { QStringLiteral(VELK_DEMO_LAYOUT), QStringLiteral("--size"),
            QStringLiteral("1024x768"), QStringLiteral("--out"), out };
        if (!mode.isEmpty())
            args << QStringLiteral("--mode") << mode;
        const Run run = render(args);
        QVERIFY2(run.status == 0, run.err.constData());
        // Success alone is not enough: a warning on stderr fails the row too.
        QCOMPARE(run.err, QByteArray());

        // Every tab and every folder a user can open, nested ones too.
        matchesGolden(out, golden,
            { "Favorites.png", "Play--toys--clocks.png", "Play--toys.png", "Play.png", "Tools.png" });
    }

    // A layout that velk-layout generate wrote from desktop entries of every
    // kind of icon (small and large bitmaps, scalable pictures), with German
    // names, one too long for two lines, in the home mode.
    void generatedMatchesGolden()
    {
        const QString apps = QString::fromUtf8(Paths::applicationsDir);
        // The path ends in a slash, which the file names below are appended to; chopped(1) takes
        // it off for the mount. The empty file system hides the machine's own entries, which would
        // otherwise turn up in the pictures.
        QVERIFY(Fixture::mountTmpfs(QString(apps).chopped(1)));
        QVERIFY(Fixture::overlayWritable(QString::fromUtf8(Paths::pixmapsDir)));
        const QString scalable = QString::fromUtf8(Paths::iconsDir) + QStringLiteral("hicolor/scalable/apps");
        QVERIFY(Fixture::overlayWritable(scalable));
        // An opaque square over pixels 8 to 39 in both directions, 32 wide, with a transparent
        // border of 8 pixels on each side. The border makes the handling of transparency part of
        // the picture.
        QImage small(48, 48, QImage::Format_ARGB32);
        small.fill(Qt::transparent);
        for (int i = 8; i < 40; ++i) {
            for (int j = 8; j < 40; ++j)
                small.setPixelColor(i, j, QColor(200, 60, 40));
        }
        QVERIFY(small.save(QString::fromUtf8(Paths::pixmapsDir) + QStringLiteral("velk-gen-calc.png")));
        QImage large(128, 128, QImage::Format_ARGB32);
        large.fill(QColor(40, 120, 200));
        QVERIFY(large.save(QString::fromUtf8(Paths::pixmapsDir) + QStringLiteral("velk-gen-view.png")));
        const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64'>"
                               "<circle cx='32' cy='32' r='28' fill='#2a9d4a'/>"
                               "<rect x='20' y='20' width='24' height='24' fill='#ffffff'/></svg>\n";
        Fixture::writeFile(scalable + QStringLiteral("/velk-gen-web.svg"), svg);
        // The same drawing in another colour, so that two swapped icons would show. replace()
        // changes the array it is called on, hence the copy of `svg`.
        Fixture::writeFile(
            scalable + QStringLiteral("/velk-gen-paint.svg"), QByteArray(svg).replace("2a9d4a", "9d2a8a"));
        // The keys come last, so they belong to [Desktop Entry] until they open a group
        // themselves, as those of web.desktop do.
        const auto entry = [&](const char* file, const QByteArray& keys) {
            Fixture::writeFile(
                apps + QLatin1String(file), "[Desktop Entry]\nType=Application\nExec=prog\n" + keys);
        };
        entry("calc.desktop", "Name=Calculator\nName[de]=Rechner\nIcon=velk-gen-calc\nCategories=Utility;\n");
        entry("paint.desktop",
            "Name=Paint\nName[de]=Zeichenprogramm mit einem viel zu langen Namen f\xc3\xbcr zwei Zeilen\n"
            "Icon=velk-gen-paint\nCategories=Graphics;\n");
        // Has its German name under the full tag de_DE while the other entries use the bare de, so
        // both ways of finding a name are drawn.
        entry("view.desktop",
            "Name=Viewer\nName[de_DE]=Bildbetrachter\nIcon=velk-gen-view\nCategories=Graphics;\n");
        // The second group has a Name and an Exec of its own; if they replaced those of the entry,
        // the Internet picture would show "Private" in place of "Netz".
        entry("web.desktop",
            "Name=Web\nName[de]=Netz\nIcon=velk-gen-web\nCategories=Network;\n"
            "[Desktop Action private]\nName=Private\nExec=prog --private\n");
        entry("top.desktop",
            "Name=Processes\nName[de]=Prozesse\nIcon=velk-gen-calc\nTerminal=true\n"
            "Categories=System;\n");

        const QString dir = QDir::tempPath() + QStringLiteral("/generated");
        QVERIFY(QDir().mkpath(dir));
        // Started directly because render() puts the word "render" in front of its arguments.
        QProcess generate;
        generate.start(QStringLiteral(VELK_LAYOUT_BIN),
            { QStringLiteral("generate"), QStringLiteral("--lang"), QStringLiteral("de_DE"),
                QStringLiteral("--out"), dir + QStringLiteral("/simpleui.rc") });
        QVERIFY(generate.waitForFinished(60000));
        QCOMPARE(generate.exitCode(), 0);

        // The last row of demoMatchesGolden leaves a tool behind that answers "business".
        QFile::remove(QString::fromUtf8(Paths::modeTool));
        // The language must be the one given to generate, as the layout holds its German names
        // under that tag.
        const Run run = render(
            { dir + QStringLiteral("/simpleui.rc"), QStringLiteral("--size"), QStringLiteral("1024x768"),
                QStringLiteral("--mode"), QStringLiteral("home"), QStringLiteral("--lang"),
                QStringLiteral("de_DE"), QStringLiteral("--out"), dir + QStringLiteral("/out") });
        QVERIFY2(run.status == 0, run.err.constData());
        matchesGolden(dir + QStringLiteral("/out"), QStringLiteral("generated"),
            { "Favorites.png", "Graphics.png", "Internet.png", "System.png", "Utilities.png" });
    }

    // One picture per tab and folder, in the order the bar and the grid show
    // them, with names that are safe and never overwrite one another.
    void fileNamesAreSafeAndUnique()
    {
        const QString dir = QDir::tempPath() + QStringLiteral("/names");
        Fixture::writeFile(dir + QStringLiteral("/simpleui.rc"), oddNames);

        const QString out = dir + QStringLiteral("/out");
        // Passes the values as --option=value, where the tests before use two separate arguments,
        // so both spellings are covered.
        const Run run = render({ dir + QStringLiteral("/simpleui.rc"), QStringLiteral("--size=640x480"),
            QStringLiteral("--mode=home"), QStringLiteral("--out=") + out });
        QVERIFY2(run.status == 0, run.err.constData());
        QStringList written;
        // render prints one path per picture; the newline after the last one yields an empty
        // piece, which is skipped.
        for (const QByteArray& line : run.out.split('\n')) {
            if (!line.isEmpty())
                written << QFileInfo(QFile::decodeName(line)).fileName();
        }
        // The folder without entries is not shown to users, so it gets no picture.
        const QStringList expected { "Play.png", "Play--x_y.png", "Play--x_y--deep.png", "play-2.png",
            "Bad_id___.png", "Nameless.png", "Play--x_y-2.png" };
        // How the names arise: "Bad id/ü*" turns its space, slash, umlaut and star into
        // underscores, the tab with the empty id falls back to its name, and "play" becomes
        // "play-2" because it differs from "Play" in case alone. The tab "Play--x_y" gets "-2"
        // because the folder "x y" inside Play already took that name.
        QCOMPARE(written, expected);
        // The folder is listed by name, not in display order. Comparing it as well shows that the
        // seven names printed are seven separate files with nothing beside them.
        QStringList sorted = expected;
        sorted.sort();
        QCOMPARE(pictures(out), sorted);
        // An unreadable picture loads as a null image of size 0x0 and fails here as well.
        for (const QString& name : expected)
            QCOMPARE(QImage(out + QLatin1Char('/') + name).size(), QSize(640, 480));
    }

    void badArguments_data()
    {
        // Status 1 stands for a rejected command line, 2 for a layout that cannot be loaded. The
        // message is just a part that stderr must contain.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("message");
        const QString out = QStringLiteral("--out=/tmp/unused");
        const QString demo = QStringLiteral(VELK_DEMO_LAYOUT);
        QTest::newRow("no size") << QStringList { demo, out } << 1 << QByteArray("--size is missing");
        QTest::newRow("no out") << QStringList { demo, "--size", "800x600" } << 1
                                << QByteArray("--out is missing");
        QTest::newRow("zero size") << QStringList { demo, "--size", "0x600", out } << 1
                                   << QByteArray("--size");
        QTest::newRow("size not WxH")
            << QStringList { demo, "--size", "big", out } << 1 << QByteArray("--size");
        QTest::newRow("value missing")
            << QStringList { demo, out, "--size" } << 1 << QByteArray("needs a value");
        // The 8x8 size here and below is valid, which leaves the argument under test as the one
        // thing wrong.
        QTest::newRow("unknown option")
            << QStringList { demo, "--size=8x8", out, "--fast" } << 1 << QByteArray("unknown option --fast");
        QTest::newRow("two files") << QStringList { demo, demo, "--size=8x8", out } << 1
                                   << QByteArray("unexpected argument");
        QTest::newRow("mode with a path")
            << QStringList { demo, "--size=8x8", out, "--mode=../x" } << 1 << QByteArray("--mode");
        QTest::newRow("lang with a path")
            << QStringList { demo, "--size=8x8", out, "--lang=../../x" } << 1 << QByteArray("--lang");
        QTest::newRow("missing file")
            << QStringList { "/nowhere/simpleui.rc", "--size=8x8", out } << 2
            << QByteArray("Failed to load settings: simpleui.rc does not exist or is not readable.");
        // The row holds just the path; badArguments writes the file before it runs the program.
        // The message speaks of simpleui.rc although the file is called broken.rc.
        QTest::newRow("broken file") << QStringList { QDir::tempPath() + "/broken.rc", "--size=8x8", out }
                                     << 2 << QByteArray("Failed to load settings: simpleui.rc is corrupted.");
    }

    void badArguments()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QByteArray, message);
        // Both elements are left open, so the XML cannot be parsed.
        Fixture::writeFile(QDir::tempPath() + QStringLiteral("/broken.rc"), "<simpleui><simplecat>");
        const Run run = render(args);
        QCOMPARE(run.status, status);
        QVERIFY2(run.err.contains(message), run.err.constData());
        // The usage text must appear with status 1 and must not appear with status 2, where the
        // command line was fine.
        QCOMPARE(run.err.contains("usage: velk-layout render"), status == 1);
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/unused")));
    }

    // --lang chooses the layout's texts and loads the launcher's catalogue of
    // that language for the widgets' own texts.
    void languageAndTranslation()
    {
#ifndef VELK_TEST_QM
        QSKIP("lrelease is not installed");
#else
        const QString messages = QString::fromUtf8(Paths::messagesDir);
        const QString catalogue = messages + QStringLiteral("/VelkLauncher_de.qm");
        // The first two renders are the state without a catalogue, so one that is already there
        // has to go first.
        QFile::remove(catalogue);
        // Gives a null image both when render fails and when the picture cannot be read.
        const auto folderPicture = [](const QString& lang, const QString& out) {
            const Run run = render({ QStringLiteral(VELK_DEMO_LAYOUT), QStringLiteral("--size=1024x768"),
                QStringLiteral("--mode=home"), QStringLiteral("--lang=") + lang,
                QStringLiteral("--out=") + out });
            return run.status == 0 ? QImage(out + QStringLiteral("/Play--toys.png")) : QImage();
        };
        const QImage english = folderPicture(QStringLiteral("en"), QDir::tempPath() + QStringLiteral("/en"));
        const QImage german
            = folderPicture(QStringLiteral("de_DE"), QDir::tempPath() + QStringLiteral("/de"));
        // Checked before the comparison, as a failed render would also count as a difference.
        QVERIFY(!english.isNull() && !german.isNull());
        // "Spielzeug" in the folder bar: the layout's German names are used.
        QVERIFY(english != german);
        // The folder bar row holds the path on the left and the back button on
        // the right; only the button may change with the catalogue.
        Fixture::writeFile(catalogue, Fixture::readFile(QStringLiteral(VELK_TEST_QM)));
        // The language now carries a codeset. It has to find the "de" catalogue and the same
        // German layout names as plain de_DE, or the left half would differ below.
        const QImage translated
            = folderPicture(QStringLiteral("de_DE.UTF-8"), QDir::tempPath() + QStringLiteral("/de-qm"));
        QVERIFY(!translated.isNull());
        QVERIFY(translated != german);
        // The left 512 of 1024 columns in full height must be unchanged; with the check before,
        // that places the change in the right half.
        QCOMPARE(translated.copy(0, 0, 512, 768), german.copy(0, 0, 512, 768));
        QFile::remove(catalogue);
#endif
    }

private:
    // The pictures in `out` must be `expected` and equal those in golden/`golden`
    // (which VELK_UPDATE_GOLDEN=1 writes instead).
    void matchesGolden(const QString& out, const QString& golden, const QStringList& expected)
    {
        // A failing QVERIFY or QCOMPARE returns from this helper, not from the test that called
        // it, so callers keep the call as their last statement.
        const QString goldenDir = QStringLiteral(VELK_GOLDEN_DIR "/") + golden;
        if (updating()) {
            // The old references go first because QFile::copy does not overwrite, and so that
            // pictures no longer drawn disappear.
            QDir(goldenDir).removeRecursively();
            QVERIFY(QDir().mkpath(goldenDir));
            for (const QString& name : pictures(out))
                QVERIFY(QFile::copy(out + QLatin1Char('/') + name, goldenDir + QLatin1Char('/') + name));
            qInfo("references written to %s", qPrintable(goldenDir));
            return;
        }

        QCOMPARE(pictures(out), expected);
        // Finds references that are missing or left over, which the loop over `expected` would not
        // tell apart from changed pictures.
        QCOMPARE(pictures(goldenDir), expected);

        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        // Named after the row where there is one: "mode from the tool" and "accessibility" share
        // their references and would otherwise overwrite each other's failures.
        const QString failures = QStringLiteral(VELK_FAILURES_DIR "/") + (tag.isEmpty() ? golden : tag);
        QDir(failures).removeRecursively();
        QStringList mismatches;
        for (const QString& name : expected) {
            // Both sides are brought to one format without alpha, so the way a PNG was stored does
            // not count as a difference.
            const QImage actual = QImage(out + QLatin1Char('/') + name).convertToFormat(QImage::Format_RGB32);
            const QImage reference
                = QImage(goldenDir + QLatin1Char('/') + name).convertToFormat(QImage::Format_RGB32);
            QCOMPARE(actual.size(), QSize(1024, 768));
            if (actual == reference)
                continue;
            QDir().mkpath(failures);
            actual.save(failures + QLatin1Char('/') + name);
            // -1 marks a reference of another size, for which no diff can be drawn; the report
            // then reads "(-1 pixels)". Otherwise diffPicture replaces the 0 with its count.
            int differing = actual.size() == reference.size() ? 0 : -1;
            if (differing == 0) {
                const QString diffName = QFileInfo(name).completeBaseName() + QStringLiteral(".diff.png");
                diffPicture(actual, reference, &differing).save(failures + QLatin1Char('/') + diffName);
            }
            // Collected rather than failed at once, so one run reports and saves each picture that
            // changed.
            mismatches << QStringLiteral("%1 (%2 pixels)").arg(name).arg(differing);
        }
        QVERIFY2(mismatches.isEmpty(),
            qPrintable(QStringLiteral("differs from %1: %2; actual and diff pictures in %3")
                           .arg(goldenDir, mismatches.join(QStringLiteral(", ")), failures)));
    }
};

QTEST_GUILESS_MAIN(TestRender)
#include "tst_render.moc"
