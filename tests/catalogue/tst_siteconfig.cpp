// SPDX-License-Identifier: GPL-2.0-or-later
#include "siteconfig.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The switches that are off, in a fixed order, so a table row says them in one string.
QString offSwitches(const SiteConfig& c)
{
    // The order here is the order of the names in the tables' expected strings, so moving an entry
    // breaks rows such as "help search".
    const std::pair<const char*, bool> all[] = {
        { "user-layout", c.userLayout },
        { "favorites", c.favorites },
        { "full-desktop", c.fullDesktop },
        { "help", c.help },
        { "search", c.search },
        { "lock", c.lock },
        { "logout", c.logout },
        { "restart", c.restart },
        { "shutdown", c.shutdown },
    };
    QStringList off;
    for (const auto& [name, on] : all)
        if (!on)
            off.append(QLatin1String(name));
    // With every switch on this gives an empty string, which compares equal to the null QString()
    // used in the rows.
    return off.join(QLatin1Char(' '));
}

// Opening with WriteOnly empties an existing file first. The QFile is closed and flushed on
// return, so the text is on disk before the caller has it parsed; a short write counts as failure.
bool writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// waitForFinished() is also false when the program could not be started or exceeds the default 30
// seconds. A crash is checked separately, because the exit code means nothing then.
bool run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    return p.waitForFinished() && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

// Checks how a site configuration file becomes the settings for one user. Most tests write a file
// into a temporary folder and pass the group names straight to readForGroups(), so they need no
// real accounts; offSwitches() then condenses the switches into one string to compare. Only the
// last test takes the full way, from a user name through the group lookup to the finished
// settings, and it needs the right to mount.
class TestSiteConfig : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decisions_data();
    void decisions();
    void problemsNameTheLine_data();
    void problemsNameTheLine();
    void missingFileOffersEverything();
    void unreadableFileIsReported();
    void groupsComeFromTheSystemDatabases();
};

void TestSiteConfig::decisions_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("off");
    QTest::addColumn<QString>("kiosk");

    // Shared by the first four rows. The [everyone] section stands first but ranks below the group
    // sections, and "off", "no", "false" and "OFF" are four spellings of the same value.
    const QByteArray school = "# a school\n"
                              "[everyone]\n"
                              "search = off\n"
                              "help = off\n"
                              "\n"
                              "[group teachers]\n"
                              "search = on\n"
                              "layout = /etc/velk/layouts/teachers.rc\n"
                              "\n"
                              "[group pupils]\n"
                              "layout = /etc/velk/layouts/pupils.rc\n"
                              "user-layout = off\n"
                              "favorites = no\n"
                              "full-desktop = false\n"
                              "restart = off\n"
                              "shutdown = OFF\n";
    // lock and logout are not mentioned anywhere in the text, so they stay on; only the two lines
    // of [everyone] show.
    QTest::newRow("no group matches: everyone")
        << school << QStringList { "users" } << QString() << "help search" << QString();
    // help and search come from [everyone], the other five from [group pupils].
    QTest::newRow("pupil") << school << QStringList { "pupils", "users" } << "/etc/velk/layouts/pupils.rc"
                           << "user-layout favorites full-desktop help search restart shutdown" << QString();
    QTest::newRow("teacher turns search back on")
        << school << QStringList { "teachers" } << "/etc/velk/layouts/teachers.rc"
        << "help" << QString();
    // The file's order decides, not the order the system lists the groups in.
    QTest::newRow("in both: the first section of the file")
        << school << QStringList { "pupils", "teachers" } << "/etc/velk/layouts/teachers.rc"
        << "user-layout favorites full-desktop help restart shutdown" << QString();
    // search is settled as off by group a, so the "on" of group b comes too late; lock is not set
    // in a and is taken from b.
    QTest::newRow("a later section only fills what the first leaves")
        << QByteArray("[group a]\nsearch = off\n[group b]\nsearch = on\nlock = off\n")
        << QStringList { "b", "a" } << QString() << "search lock" << QString();
    // Within one section it is the other way round from between sections: the later "help = on"
    // replaces the "off", so nothing is off.
    QTest::newRow("last line of a section wins") << QByteArray("[everyone]\nhelp = off\nhelp = on\n")
                                                 << QStringList {} << QString() << QString() << QString();
    QTest::newRow("kiosk for a group")
        << QByteArray("[group library]\nkiosk = firefox-esr.desktop\nlogout = off\n")
        << QStringList { "library" } << QString() << "logout"
        << "firefox-esr.desktop";
    QTest::newRow("kiosk not for others") << QByteArray("[group library]\nkiosk = firefox-esr.desktop\n")
                                          << QStringList { "users" } << QString() << QString() << QString();
    // Blanks around section names, keys and values are dropped, as is the carriage return;
    // otherwise "off  \r" would be reported as a bad switch.
    QTest::newRow("blanks, comments, CRLF") << QByteArray("  # x\r\n[ everyone ]\r\n  lock   =   off  \r\n")
                                            << QStringList {} << QString() << "lock" << QString();
}

void TestSiteConfig::decisions()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, groups);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site.conf"));
    QVERIFY(writeFile(path, text));
    const SiteConfig config = SiteConfig::readForGroups(path, groups);
    // Comes before the comparisons so that a mistyped row fails with the parser's own message and
    // not with a puzzling difference in values.
    QVERIFY2(config.problems.isEmpty(), qPrintable(config.problems.join(QLatin1Char('\n'))));
    // QTEST compares with the column of that name in the current row, so these strings must match
    // those given to addColumn().
    QTEST(config.layout, "layout");
    QTEST(offSwitches(config), "off");
    QTEST(config.kiosk, "kiosk");
}

void TestSiteConfig::problemsNameTheLine_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("problem");

    QTest::newRow("unknown key") << QByteArray("[everyone]\nserach = off\n")
                                 << "site.conf:2: unknown setting \"serach\"";
    QTest::newRow("bad switch") << QByteArray("[everyone]\n\nhelp = maybe\n")
                                << "site.conf:3: help: expected on or off";
    // The section is [group x] because the test reads the file as a member of group x.
    QTest::newRow("relative layout") << QByteArray("[group x]\nlayout = pupils.rc\n")
                                     << "site.conf:2: layout: expected an absolute path";
    QTest::newRow("kiosk with a path") << QByteArray("[everyone]\nkiosk = /usr/bin/firefox\n")
                                       << "site.conf:2: kiosk: expected a desktop entry's file name";
    QTest::newRow("outside a section")
        << QByteArray("help = off\n") << "site.conf:1: \"help\" outside a section";
    // Only the header is reported. The help line below it belongs to the unknown section, so it
    // neither adds a second message nor switches help off.
    QTest::newRow("unknown section")
        << QByteArray("[groups x]\nhelp = off\n")
        << "site.conf:1: unknown section \"groups x\" (expected [everyone] or [group NAME])";
    QTest::newRow("no equals sign") << QByteArray("[everyone]\nhelp off\n")
                                    << "site.conf:2: not a \"key = value\" line";
}

// A line that cannot be used is reported and changes nothing: what it meant
// to lock is not guessed at, and the rest of the file still counts.
void TestSiteConfig::problemsNameTheLine()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site.conf"));
    // The appended section shows that reading goes on after the bad line, even where [everyone]
    // appears for the second time.
    QVERIFY(writeFile(path, text + "[everyone]\nsearch = off\n"));
    const SiteConfig config = SiteConfig::readForGroups(path, { QStringLiteral("x") });
    // The whole list is compared, so a second message for the same mistake fails as well.
    QCOMPARE(config.problems, QStringList { problem });
    // Only the appended line may have an effect; a "help" here would mean that the faulty line had
    // been applied.
    QCOMPARE(offSwitches(config), QStringLiteral("search"));
    QVERIFY(config.layout.isEmpty());
    QVERIFY(config.kiosk.isEmpty());
}

void TestSiteConfig::missingFileOffersEverything()
{
    QTemporaryDir dir;
    // The folder is new and the file was not created. Having no site configuration is a normal
    // state, so it brings no problem message and leaves all switches on.
    const SiteConfig config = SiteConfig::readForGroups(dir.filePath(QStringLiteral("site.conf")), {});
    QVERIFY(config.problems.isEmpty());
    QCOMPARE(offSwitches(config), QString());
}

// A FIFO must not stall the session's start, and a file that is there but
// cannot be read is an administrator's mistake worth a word in velk-layout.
void TestSiteConfig::unreadableFileIsReported()
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("site.conf"));
    // Nothing opens the other end of this FIFO, so a plain blocking open for reading would wait
    // forever and hang the test.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const SiteConfig config = SiteConfig::readForGroups(fifo, { QStringLiteral("pupils") });
    QCOMPARE(config.problems.size(), 1);
    QVERIFY2(config.problems.first().contains(QLatin1String("not a regular file")),
        qPrintable(config.problems.first()));
    // As with a missing file, nothing gets locked; the difference lies in the message.
    QCOMPARE(offSwitches(config), QString());
}

// Real users and groups, looked up through the C library as the launcher
// does: the test's own passwd and group files are bound over the system's
// inside the test's private mount namespace, so the machine's are untouched.
void TestSiteConfig::groupsComeFromTheSystemDatabases()
{
    QTemporaryDir dir;
    const QString passwd = dir.filePath(QStringLiteral("passwd"));
    const QString group = dir.filePath(QStringLiteral("group"));
    QVERIFY(writeFile(passwd,
        "root:x:0:0:root:/root:/bin/sh\n"
        "anna:x:2001:3001:Anna:/home/anna:/bin/sh\n"
        "ben:x:2002:3002:Ben:/home/ben:/bin/sh\n"));
    QVERIFY(writeFile(group,
        "root:x:0:\n"
        "anna:x:3001:\n"
        "ben:x:3002:\n"
        "pupils:x:3100:anna\n"
        "teachers:x:3101:ben,anna\n"));
    QVERIFY(
        run(QStringLiteral("mount"), { QStringLiteral("--bind"), passwd, QStringLiteral("/etc/passwd") }));
    QVERIFY(run(QStringLiteral("mount"), { QStringLiteral("--bind"), group, QStringLiteral("/etc/group") }));
    // Declared after the temporary folder and therefore run before it is deleted. It also runs
    // when a failing check returns early, so later tests do not see these accounts.
    auto unmount = qScopeGuard([] {
        run(QStringLiteral("umount"), { QStringLiteral("/etc/passwd") });
        run(QStringLiteral("umount"), { QStringLiteral("/etc/group") });
    });

    // The group file lists no members for the group "anna"; it is found through the primary group
    // id 3001 in the passwd line. The other two come from the member lists.
    QCOMPARE(SiteConfig::groupsOf(QStringLiteral("anna")), (QStringList { "anna", "pupils", "teachers" }));
    QCOMPARE(SiteConfig::groupsOf(QStringLiteral("ben")), (QStringList { "ben", "teachers" }));
    // An unknown user gets an empty list and so matches no group section.
    QVERIFY(SiteConfig::groupsOf(QStringLiteral("nobody-here")).isEmpty());

    const QString conf = dir.filePath(QStringLiteral("site.conf"));
    QVERIFY(writeFile(conf,
        "[group pupils]\nlayout = /etc/velk/pupils.rc\nsearch = off\n"
        "[group teachers]\nlayout = /etc/velk/teachers.rc\n"));
    // anna is in both groups, so the pupils section, first in the file, supplies the layout and
    // the teachers' layout is passed over.
    const SiteConfig anna = SiteConfig::read(conf, QStringLiteral("anna"));
    QCOMPARE(anna.layout, QStringLiteral("/etc/velk/pupils.rc"));
    QVERIFY(!anna.search);
    QCOMPARE(anna.origins.front().where, QStringLiteral("site.conf:2 [group pupils]"));
    // ben is only in teachers, so the "search = off" of the pupils section does not reach him.
    const SiteConfig ben = SiteConfig::read(conf, QStringLiteral("ben"));
    QCOMPARE(ben.layout, QStringLiteral("/etc/velk/teachers.rc"));
    QVERIFY(ben.search);
    // This process runs as root inside the sandbox: the name comes from the
    // user id, whatever $USER says.
    qputenv("USER", "anna");
    QCOMPARE(SiteConfig::thisUser(), QStringLiteral("root"));
}

QTEST_GUILESS_MAIN(TestSiteConfig)
#include "tst_siteconfig.moc"
