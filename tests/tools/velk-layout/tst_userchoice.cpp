// SPDX-License-Identifier: GPL-2.0-or-later
// velk-layout check, dump and render for another user: the layout that user's
// groups give, the locks, and why. Users, groups and the site configuration
// are the test's own: /etc is overlaid inside the test's private mount
// namespace, so the machine's databases are never touched.
#include "fixture.h"
#include "paths.h"
#include "velklayoutrun.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// The id serves as the tab's English name too, so the first tab's id in a dump tells which of the
// site's, the user's or the system's files was read.
QByteArray layoutWithTab(const char* id)
{
    return QByteArray("<simpleui><simplecat id=\"") + id + "\" icon=\"x.png\"><name lang=\"en\">" + id
        + "</name></simplecat></simpleui>\n";
}

// Output that is not JSON, or a layout with no tab, gives an empty string: each step of the chain
// falls back to an empty value. The test then fails on the comparison and does not crash.
QString firstTab(const Run& run)
{
    return QJsonDocument::fromJson(run.out)
        .object()
        .value(QLatin1String("tabs"))
        .toArray()
        .at(0)
        .toObject()
        .value(QLatin1String("id"))
        .toString();
}

} // namespace

class TestUserChoice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // This has to come before the first write below. If a mount fails, QVERIFY leaves
        // initTestCase and QtTest runs none of the tests, so none of them works on the machine's
        // own files.
        QVERIFY(Fixture::overlayWritable(QStringLiteral("/etc")));
        QVERIFY(Fixture::mountTmpfs(QLatin1String(Paths::dataDir)));
        QVERIFY(Fixture::mountTmpfs(QStringLiteral("/home")));
        // Each of the three users has a primary group of the same name, given here by number.
        // Membership of pupils and teachers comes from /etc/group alone, so the tool has to
        // combine both files to print "groups anna, pupils".
        Fixture::writeFile(QStringLiteral("/etc/passwd"),
            "root:x:0:0:root:/root:/bin/sh\n"
            "anna:x:2001:3001:Anna:/home/anna:/bin/sh\n"
            "ben:x:2002:3002:Ben:/home/ben:/bin/sh\n"
            "carl:x:2003:3003:Carl:/home/carl:/bin/sh\n");
        Fixture::writeFile(QStringLiteral("/etc/group"),
            "root:x:0:\nanna:x:3001:\nben:x:3002:\ncarl:x:3003:\n"
            "pupils:x:3100:anna,carl\nteachers:x:3101:ben\n");
        // The pictures the layouts name, so that a check finds nothing but what the site file says.
        QImage picture(4, 4, QImage::Format_ARGB32);
        picture.fill(Qt::white);
        for (const char* name :
            { "home_barbg.png", "home_selleftbarbg.png", "home_seltabrbg.png", "home_selrightbarbg.png",
                "home_tabdividerbg.png", "home_icon_background.png", "home_folderbarbg.png",
                "home_go_up_button_hi.png", "home_go_up_button_norm.png", "x.png", "main_background.png" })
            QVERIFY(picture.save(QLatin1String(Paths::dataDir) + QLatin1Char('/') + QLatin1String(name)));
        Fixture::writeFile(
            QLatin1String(Paths::dataDir) + QStringLiteral("/simpleui.rc"), layoutWithTab("System"));
        Fixture::writeFile(QStringLiteral("/etc/velk/layouts/pupils.rc"), layoutWithTab("Pupils"));
        Fixture::writeFile(QStringLiteral("/etc/velk/site.conf"),
            "[everyone]\nhelp = off\n\n"
            "[group teachers]\nhelp = on\nlayout = /etc/velk/layouts/teachers.rc\n\n"
            "[group pupils]\nlayout = /etc/velk/layouts/pupils.rc\nuser-layout = off\nsearch = off\n"
            "kiosk = quiz.desktop\n");
        // Every user keeps a layout of their own; only the pupils' is ignored.
        for (const char* user : { "anna", "ben", "carl" })
            Fixture::writeFile(QStringLiteral("/home/%1/.VelkLauncher/simpleui.rc").arg(QLatin1String(user)),
                layoutWithTab("Own"));
        // carl is left with no layout of his own, so when the pupils' file goes missing the system
        // layout is the one left to find.
        QFile::remove(QStringLiteral("/home/carl/.VelkLauncher/simpleui.rc"));
    }

    void layoutPerUser_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("tab");
        QTest::newRow("pupil: the group's layout, own one ignored") << "anna"
                                                                    << "Pupils";
        // teachers.rc does not exist: the own layout still wins for a teacher.
        QTest::newRow("teacher: own layout allowed") << "ben"
                                                     << "Own";
        QTest::newRow("root: no group line, no own layout") << "root"
                                                            << "System";
    }
    void layoutPerUser()
    {
        QFETCH(QString, user);
        const Run run = velkLayout({ QStringLiteral("dump"), QStringLiteral("--user"), user });
        QCOMPARE(run.status, 0);
        // QTEST compares with the "tab" column of the current row, which is why that column is not
        // fetched above.
        QTEST(firstTab(run), "tab");
    }

    void checkSaysWhy()
    {
        const Run anna
            = velkLayout({ QStringLiteral("check"), QStringLiteral("--user"), QStringLiteral("anna") });
        // Six lines, each ended by a newline, split into seven fields, and field 6 is the empty
        // one after the last newline. A seventh line of output would appear here by itself, easier
        // to read than in the full comparison below.
        QCOMPARE(QString::fromUtf8(anna.out).section(QLatin1Char('\n'), 6), QString());
        QCOMPARE(anna.status, 0);
        // Each line names the setting that decided, so settings from two sections mix: help is off
        // through [everyone], the rest comes from [group pupils].
        QCOMPARE(QString::fromUtf8(anna.out),
            QStringLiteral("user anna (groups anna, pupils)\n"
                           "layout /etc/velk/layouts/pupils.rc (site.conf:9 [group pupils])\n"
                           "the user's own layout is ignored (site.conf:10 [group pupils])\n"
                           "help off (site.conf:2 [everyone])\n"
                           "search off (site.conf:11 [group pupils])\n"
                           "kiosk: only quiz.desktop (site.conf:12 [group pupils])\n"));

        // ben's group names a layout that is not there: ben would get his own.
        Fixture::writeFile(QStringLiteral("/etc/velk/layouts/teachers.rc"), layoutWithTab("Teachers"));
        // ben's own file is not put back. layoutPerUser needs it, but is declared earlier and
        // QtTest runs the slots in order.
        QFile::remove(QStringLiteral("/home/ben/.VelkLauncher/simpleui.rc"));
        const Run ben
            = velkLayout({ QStringLiteral("check"), QStringLiteral("--user"), QStringLiteral("ben") });
        // Removed before the comparisons, since a failing QCOMPARE returns at once and would leave
        // the file for the tests that follow.
        QFile::remove(QStringLiteral("/etc/velk/layouts/teachers.rc"));
        QCOMPARE(ben.status, 0);
        // There is no help line: the teachers' "help = on" overrides the "help = off" of
        // [everyone], and only what is switched off is listed.
        QCOMPARE(QString::fromUtf8(ben.out),
            QStringLiteral("user ben (groups ben, teachers)\n"
                           "layout /etc/velk/layouts/teachers.rc (site.conf:6 [group teachers])\n"));
    }

    void missingGroupLayoutFallsBackToTheSystemOne()
    {
        // The first run shows that carl gets the group's file while it exists, so the second
        // differs by the missing file alone.
        const Run carl
            = velkLayout({ QStringLiteral("check"), QStringLiteral("--user"), QStringLiteral("carl") });
        QCOMPARE(carl.status, 0);
        QVERIFY(carl.out.contains("layout /etc/velk/layouts/pupils.rc (site.conf:9 [group pupils])\n"));
        QFile::rename(
            QStringLiteral("/etc/velk/layouts/pupils.rc"), QStringLiteral("/etc/velk/layouts/gone.rc"));
        const Run gone
            = velkLayout({ QStringLiteral("check"), QStringLiteral("--user"), QStringLiteral("carl") });
        // Put back before any result is compared: renderShowsTheUsersLayout still needs pupils.rc,
        // even when this test fails.
        QFile::rename(
            QStringLiteral("/etc/velk/layouts/gone.rc"), QStringLiteral("/etc/velk/layouts/pupils.rc"));
        // A missing group layout does not count as a problem for the exit status. The fallback and
        // its reason appear only in the layout line.
        QCOMPARE(gone.status, 0);
        QVERIFY2(
            gone.out.contains(QByteArray("layout ") + Paths::dataDir
                + "/simpleui.rc (the system layout: /etc/velk/layouts/pupils.rc does not exist (site.conf:9 "
                  "[group pupils]))\n"),
            gone.out.constData());
    }

    // A line the reader skipped is a problem for the administrator to mend.
    void brokenSiteLineIsAProblem()
    {
        const QByteArray good = Fixture::readFile(QStringLiteral("/etc/velk/site.conf"));
        Fixture::writeFile(QStringLiteral("/etc/velk/site.conf"), good + "serach = off\n");
        const Run run
            = velkLayout({ QStringLiteral("check"), QStringLiteral("--user"), QStringLiteral("root") });
        // The good file returns before the comparisons, so a failure here does not spoil the tests
        // after it.
        Fixture::writeFile(QStringLiteral("/etc/velk/site.conf"), good);
        QCOMPARE(run.status, 1);
        QVERIFY2(run.out.endsWith("site.conf:13: unknown setting \"serach\"\n"), run.out.constData());
    }

    void unknownUser()
    {
        const Run run
            = velkLayout({ QStringLiteral("check"), QStringLiteral("--user"), QStringLiteral("zoe") });
        // Status 2 means that the command could not do its work, as against 1 for a layout or site
        // file with problems.
        QCOMPARE(run.status, 2);
        QCOMPARE(run.err, QByteArray("velk-layout: no such user: zoe\n"));
    }

    void renderShowsTheUsersLayout()
    {
        const QString out = QDir::homePath() + QStringLiteral("/render");
        const Run run
            = velkLayout({ QStringLiteral("render"), QStringLiteral("--user"), QStringLiteral("anna"),
                QStringLiteral("--size"), QStringLiteral("320x240"), QStringLiteral("--out"), out });
        QCOMPARE(run.status, 0);
        // One picture for the one tab of the group's layout. Had anna's own file been used, the
        // picture would be Own.png.
        QCOMPARE(QDir(out).entryList(QDir::Files), QStringList { QStringLiteral("Pupils.png") });
    }
};

// No GUI application is needed, as QImage can fill and save the pictures without one.
QTEST_GUILESS_MAIN(TestUserChoice)
#include "tst_userchoice.moc"
