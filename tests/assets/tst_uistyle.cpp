// SPDX-License-Identifier: GPL-2.0-or-later
// The mode tool as the launcher runs it: the real binary, reading its setting
// file at the fixed path it was built with. The file's folder is replaced by
// an empty tmpfs in this test's private mount namespace.

#include "fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <unistd.h>

namespace {

// Starts the uistyle program as a child process and checks its exit code, its two output streams
// and the setting file it leaves behind. The run helper packs one finished process into a result,
// and the tests share a single setting path. Before the first test that path's folder is covered
// by an empty mount, and the file is deleted again before each test function and data row, so no
// case sees another's setting. The cases expect 0 for success, 1 for a change refused to an
// unprivileged user and 2 for bad arguments.
struct Run {
    // Stays -1 when the process didn't end normally; a real exit code can't be negative, so a
    // crash fails comparisons with 0, 1 or 2 and isn't taken for the skip value 99.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Blocks up to 10 seconds. A program that can't start, runs over that time or crashes yields a
// default Run, without the output it had produced.
Run uistyle(const QStringList& args, bool asNobody = false)
{
    QProcess p;
    if (asNobody) {
        p.setChildProcessModifier([] {
            // The group goes first, since a process that has given up root may no longer change
            // it. _exit skips the exit handlers and buffers inherited from the test, and 99 tells
            // setNeedsRoot that the switch failed before the tool ran.
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(99);
        });
    }
    p.start(QStringLiteral(UISTYLE_BIN), args);
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return { p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError() };
}

} // namespace

class TestUiStyle : public QObject {
    Q_OBJECT

    const QString conf = QStringLiteral(UISTYLE_CONF);

    // A missing file is fine, so the result is ignored. QFile::remove doesn't delete folders, so a
    // test that puts one at this path must clear it itself.
    void removeSetting() { QFile::remove(conf); }

private Q_SLOTS:
    // A failure here keeps Qt Test from running the test functions, so none of them writes to the
    // real setting folder.
    void initTestCase()
    {
        // The mounts below would change the machine outside the sandbox.
        if (qEnvironmentVariableIsEmpty("VTEST_INSIDE"))
            QFAIL("run this test under tests/harness/vtest (ctest does)");
        const QString dir = QFileInfo(conf).absolutePath();
        if (!QFileInfo::exists(dir)) {
            // Make room for the folder without creating it on the machine.
            QString parent = dir;
            // Climbs to the nearest folder that exists: for /a/b/c with only /a present, parent
            // ends as /a. The path is absolute, so the root ends the loop at the latest.
            while (!QFileInfo::exists(parent))
                parent = QFileInfo(parent).absolutePath();
            QVERIFY(Fixture::overlayWritable(parent));
        }
        QVERIFY(Fixture::mountTmpfs(dir));
        QVERIFY(!QFileInfo::exists(conf));
    }

    void init() { removeSetting(); }

    void modeIsHomeWithoutSettingFile()
    {
        const Run r = uistyle({ QStringLiteral("mode") });
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QByteArray("home\n"));
    }

    // Lines are taken in order, starting from home: a valid mode line replaces the word, a bad
    // line adds a warning and leaves the word as it was. So student followed by $(reboot) still
    // gives student.
    void modePrintsStoredWord_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<bool>("warns");
        QTest::newRow("plain") << QByteArray("mode=business\n") << QByteArray("business") << false;
        QTest::newRow("no line end") << QByteArray("mode=student") << QByteArray("student") << false;
        QTest::newRow("upper case is lowered")
            << QByteArray("mode=Accessibility\n") << QByteArray("accessibility") << false;
        QTest::newRow("blanks and comments") << QByteArray("# chosen by the admin\n\n  mode =  business \r\n")
                                             << QByteArray("business") << false;
        QTest::newRow("last line wins")
            << QByteArray("mode=student\nmode=business\n") << QByteArray("business") << false;
        QTest::newRow("unknown word kept") << QByteArray("mode=kiosk\n") << QByteArray("kiosk") << false;
        QTest::newRow("empty file") << QByteArray() << QByteArray("home") << false;
        QTest::newRow("path in value") << QByteArray("mode=../../tmp/x\n") << QByteArray("home") << true;
        QTest::newRow("two words") << QByteArray("mode=busi ness\n") << QByteArray("home") << true;
        QTest::newRow("empty value") << QByteArray("mode=\n") << QByteArray("home") << true;
        QTest::newRow("digits") << QByteArray("mode=home2\n") << QByteArray("home") << true;
        QTest::newRow("non-ASCII letters") << QByteArray("mode=b\xc3\xbcro\n") << QByteArray("home") << true;
        QTest::newRow("too long") << QByteArray("mode=" + QByteArray(33, 'a') + "\n") << QByteArray("home")
                                  << true;
        QTest::newRow("junk keeps earlier word")
            << QByteArray("mode=student\nmode=$(reboot)\n") << QByteArray("student") << true;
        QTest::newRow("other keys") << QByteArray("colour=red\nmode=business\n") << QByteArray("business")
                                    << true;
        // The length 8 is needed because the data starts with a zero byte; without it the
        // QByteArray would be empty and the row would repeat the empty file, which gives no
        // warning.
        QTest::newRow("binary junk") << QByteArray("\x00\xff\x01mode\n", 8) << QByteArray("home") << true;
    }

    void modePrintsStoredWord()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, expected);
        QFETCH(bool, warns);
        Fixture::writeFile(conf, content);
        const Run r = uistyle({ QStringLiteral("mode") });
        QCOMPARE(r.exitCode, 0);
        // Exactly one line: the launcher reads only the first.
        QCOMPARE(r.out, expected + '\n');
        QCOMPARE(!r.err.isEmpty(), warns);
    }

    void unreadableSettingGivesHome()
    {
        QVERIFY(QDir().mkpath(conf)); // a folder where the file should be
        const Run r = uistyle({ QStringLiteral("mode") });
        // Cleared before the checks, since a failing QCOMPARE returns at once and init() can't
        // remove a folder.
        QDir(conf).removeRecursively();
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QByteArray("home\n"));
    }

    void setStoresModeForLaterReads()
    {
        Run r = uistyle({ QStringLiteral("set"), QStringLiteral("Business") });
        QCOMPARE(r.exitCode, 0);
        // The leading line break means the mode line isn't the file's first, and the lower-case
        // word shows that Business was changed before it was stored.
        QVERIFY(Fixture::readFile(conf).contains("\nmode=business\n"));
        QVERIFY(!QFileInfo::exists(conf + QStringLiteral(".new")));
        QCOMPARE(QFileInfo(conf).permissions() & QFile::ReadOther, QFile::ReadOther);
        r = uistyle({ QStringLiteral("mode") });
        QCOMPARE(r.out, QByteArray("business\n"));

        QCOMPARE(uistyle({ QStringLiteral("set"), QStringLiteral("accessibility") }).exitCode, 0);
        QCOMPARE(uistyle({ QStringLiteral("mode") }).out, QByteArray("accessibility\n"));
    }

    void setWarnsAboutModeWithoutSkin()
    {
        const Run r = uistyle({ QStringLiteral("set"), QStringLiteral("kiosk") });
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.err.contains("kiosk"));
        QCOMPARE(uistyle({ QStringLiteral("mode") }).out, QByteArray("kiosk\n"));
    }

    void setRejectsJunk_data()
    {
        QTest::addColumn<QString>("word");
        QTest::newRow("empty") << QString();
        QTest::newRow("path") << QStringLiteral("../../etc/x");
        QTest::newRow("slash") << QStringLiteral("home/x");
        QTest::newRow("blank") << QStringLiteral("home x");
        QTest::newRow("shell") << QStringLiteral("home;reboot");
        // Stored as given, the text would add a second line, mode=x, which would win as the last
        // one.
        QTest::newRow("line break") << QStringLiteral("home\nmode=x");
        QTest::newRow("digits") << QStringLiteral("2home");
        QTest::newRow("umlaut") << QStringLiteral("büro");
        QTest::newRow("too long") << QString(33, QLatin1Char('a'));
    }

    void setRejectsJunk()
    {
        QFETCH(QString, word);
        Fixture::writeFile(conf, "mode=student\n");
        const Run r = uistyle({ QStringLiteral("set"), word });
        QCOMPARE(r.exitCode, 2);
        QVERIFY(!r.err.isEmpty());
        QCOMPARE(Fixture::readFile(conf), QByteArray("mode=student\n"));
    }

    void setNeedsRoot()
    {
        Fixture::writeFile(conf, "mode=student\n");
        const Run r = uistyle({ QStringLiteral("set"), QStringLiteral("business") }, true);
        if (r.exitCode == 99)
            QSKIP("no unprivileged user id available in this sandbox");
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains("root"));
        QCOMPARE(Fixture::readFile(conf), QByteArray("mode=student\n"));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("none") << QStringList();
        QTest::newRow("unknown command") << QStringList { QStringLiteral("style") };
        QTest::newRow("set without mode") << QStringList { QStringLiteral("set") };
        QTest::newRow("mode with extra") << QStringList { QStringLiteral("mode"), QStringLiteral("x") };
        QTest::newRow("set with two")
            << QStringList { QStringLiteral("set"), QStringLiteral("a"), QStringLiteral("b") };
    }

    void usageErrors()
    {
        QFETCH(QStringList, args);
        const Run r = uistyle(args);
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.out.isEmpty());
        QVERIFY(r.err.contains("usage"));
        QVERIFY(!QFileInfo::exists(conf));
    }
};

QTEST_GUILESS_MAIN(TestUiStyle)
#include "tst_uistyle.moc"
