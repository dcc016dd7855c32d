// SPDX-License-Identifier: GPL-2.0-or-later
#include "fixture.h"
#include "layoutloader.h"
#include "paths.h"
#include "sessionfacts.h"
#include "simplesettings.h"

#include <QDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Shell scripts written to this path stand in for the real tool, and their text decides what
// mode() gets to read.
const QString tool = QStringLiteral("/opt/fake/uistyle");
const QString pidFile = QStringLiteral("/opt/fake/pid");

// Signal 0 delivers nothing and only checks that the pid exists. A killed child that nobody has
// waited for still counts as existing, so this is true only once the process is both dead and
// reaped.
bool processGone(const QString& file)
{
    const pid_t pid = Fixture::readFile(file).trimmed().toInt();
    // An empty or unreadable number becomes 0, and kill(0, 0) would address the test's own process
    // group, hence the check for a positive pid.
    return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Several children ending close together may raise a single SIGCHLD, so the handler loops until
// waitpid reports 0 (children still running) or -1 (none left).
void reapAll(int)
{
    while (::waitpid(-1, nullptr, WNOHANG) > 0) { }
}

// Restores SIGCHLD to what it was when the test row began.
class SigchldGuard {
public:
    // Takes SIG_DFL and SIG_IGN as well as a real function, since all three go into sa_handler.
    explicit SigchldGuard(void (*handler)(int))
    {
        struct sigaction action = {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        sigaction(SIGCHLD, &action, &old);
    }
    ~SigchldGuard() { sigaction(SIGCHLD, &old, nullptr); }
    // A copy would put the old action back a second time, possibly while another guard is still in
    // force.
    SigchldGuard(const SigchldGuard&) = delete;
    SigchldGuard& operator=(const SigchldGuard&) = delete;

private:
    struct sigaction old = {};
};

} // namespace

// Checks the facts a session is started with: language, mode, login marker and user name. Qt Test
// calls a slot once per row of its _data partner. The mode tests share one script path and one pid
// file: a script that is meant to hang first records its own pid, mode() runs it and gives up at
// the bound, and processGone() then checks that nothing was left behind.
class TestSessionFacts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void language_data()
    {
        // A separate flag is needed because an unset variable and an empty one are different
        // cases, and an empty QByteArray cannot tell them apart.
        QTest::addColumn<bool>("set");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("lang");
        QTest::newRow("unset") << false << QByteArray() << "en";
        QTest::newRow("empty") << true << QByteArray() << "en";
        QTest::newRow("C") << true << QByteArray("C") << "en";
        QTest::newRow("c") << true << QByteArray("c") << "en";
        QTest::newRow("C.UTF-8") << true << QByteArray("C.UTF-8") << "en";
        QTest::newRow("POSIX stays") << true << QByteArray("POSIX") << "POSIX";
        QTest::newRow("de_DE.UTF-8") << true << QByteArray("de_DE.UTF-8") << "de_DE";
        QTest::newRow("zh_TW") << true << QByteArray("zh_TW") << "zh_TW";
        QTest::newRow("en_GB.UTF-8") << true << QByteArray("en_GB.UTF-8") << "en";
        QTest::newRow("EN_GB is case-sensitive") << true << QByteArray("EN_GB") << "EN_GB";
        QTest::newRow("sv_SE.UTF-8") << true << QByteArray("sv_SE.UTF-8") << "sv_SE";
        // Cutting ".UTF-8" at the dot leaves nothing, which must end in the default "en" and not
        // in an empty language.
        QTest::newRow("only a dot part") << true << QByteArray(".UTF-8") << "en";
        QTest::newRow("modifier kept") << true << QByteArray("de_DE@euro") << "de_DE@euro";
    }
    void language()
    {
        QFETCH(bool, set);
        QFETCH(QByteArray, value);
        QFETCH(QString, lang);
        Fixture::EnvGuard lcAll("LC_ALL");
        // Only LC_ALL counts.
        Fixture::EnvGuard lang2("LANG", "fr_FR.UTF-8");
        if (set)
            lcAll.set(value);
        else
            lcAll.unset();
        // With LC_ALL unset, a fallback to LANG would show up here as fr_FR instead of en.
        QCOMPARE(SessionFacts::language(), lang);
    }

    void modeTool_data()
    {
        QTest::addColumn<QByteArray>("script"); // empty: no tool at all
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("toolKilled");
        // Rows whose tool ends by itself get the regular bound; the hanging ones pass 300 ms to
        // keep the run short.
        const int normal = SessionFacts::modeToolTimeoutMs;
        QTest::newRow("lower-cased") << QByteArray("echo Business\n") << normal << "business" << false;
        QTest::newRow("first line only")
            << QByteArray("echo student; echo home\n") << normal << "student" << false;
        QTest::newRow("unknown word kept") << QByteArray("echo kiosk\n") << normal << "kiosk" << false;
        QTest::newRow("no line end") << QByteArray("printf accessibility\n") << normal << "accessibility"
                                     << false;
        // The doubled backslashes reach the script as \r\n, and the shell's printf turns them into
        // the two bytes. The carriage return must not stay on the word.
        QTest::newRow("CRLF") << QByteArray("printf 'business\\r\\n'\n") << normal << "business" << false;
        QTest::newRow("prints nothing") << QByteArray("exit 0\n") << normal << "home" << false;
        QTest::newRow("empty first line") << QByteArray("echo; echo business\n") << normal << "home" << false;
        QTest::newRow("stderr not read") << QByteArray("echo business >&2\n") << normal << "home" << false;
        QTest::newRow("failing exit status ignored")
            << QByteArray("echo student; exit 3\n") << normal << "student" << false;
        // The script prints only when it gets exactly one argument and that is "mode"; any other
        // call prints nothing and would give "home".
        QTest::newRow("argument is mode")
            << QByteArray("[ \"$#\" = 1 ] && [ \"$1\" = mode ] && echo business\n") << normal << "business"
            << false;
        QTest::newRow("missing tool") << QByteArray() << normal << "home" << false;
        // exec replaces the shell but keeps its pid, so the recorded $$ is the pid of the sleep.
        // The word already printed does not count, because the tool did not end in time.
        QTest::newRow("hangs after printing")
            << QByteArray("echo $$ > /opt/fake/pid; echo business; exec sleep 60\n") << 300 << "home" << true;
        // The reader sees end of file at once while the process lives on, so end of file alone
        // must not be taken for success.
        QTest::newRow("closes stdout and lingers")
            << QByteArray("echo $$ > /opt/fake/pid; echo business; exec >&-; exec sleep 60\n") << 300
            << "home" << true;
        // Output keeps arriving here, so the bound has to hold for the whole run and not just for
        // the wait between two reads.
        QTest::newRow("floods its output")
            << QByteArray("echo $$ > /opt/fake/pid; exec yes business\n") << 300 << "home" << true;
    }
    void modeTool()
    {
        QFETCH(QByteArray, script);
        QFETCH(int, timeoutMs);
        QFETCH(QString, mode);
        QFETCH(bool, toolKilled);
        // The script and pid of the previous row are still on disk. The first would break the
        // "missing tool" row, the second would let processGone() judge an old process.
        QFile::remove(tool);
        QFile::remove(pidFile);
        if (!script.isEmpty())
            Fixture::writeScript(tool, script);
        QCOMPARE(SessionFacts::mode(tool, timeoutMs), mode);
        // There is no retry: the tool must be dead and reaped by the time mode() returns.
        if (toolKilled)
            QVERIFY(processGone(pidFile));
    }

    void toolNotExecutable()
    {
        Fixture::writeFile(tool, "#!/bin/sh\necho business\n");
        // Even root cannot execute a file that has no execute bit at all, so the start fails
        // whoever runs the test.
        QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(SessionFacts::mode(tool), QStringLiteral("home"));
    }

    // The tool has exited; a child it left behind still holds the pipe open.
    void toolExitsLeavingChild()
    {
        // The background sleep inherits stdout, so end of file would not come for 60 seconds. The
        // tool's own exit has to end the read.
        Fixture::writeScript(tool, "sleep 60 & echo $! > /opt/fake/pid\necho business\nexit 0\n");
        QCOMPARE(SessionFacts::mode(tool), QStringLiteral("business"));
        const pid_t child = Fixture::readFile(pidFile).trimmed().toInt();
        // Must come before the kill: with pid 0 the SIGKILL would hit the test's own process
        // group.
        QVERIFY(child > 0);
        ::kill(child, SIGKILL);
    }

    // The launcher ignores SIGCHLD; other code may install a reaper.
    void modeUnderSigchldDisposition_data()
    {
        QTest::addColumn<int>("disposition");
        QTest::addColumn<bool>("hangs");
        QTest::newRow("default") << 0 << false;
        QTest::newRow("ignored") << 1 << false;
        QTest::newRow("reaping handler") << 2 << false;
        QTest::newRow("ignored, tool hangs") << 1 << true;
        QTest::newRow("reaping handler, tool hangs") << 2 << true;
    }
    // With SIGCHLD ignored the kernel discards ended children, and with the handler reapAll() may
    // collect the tool first. Either way a waitpid for the tool can fail with ECHILD, and mode()
    // must still return the right word.
    void modeUnderSigchldDisposition()
    {
        QFETCH(int, disposition);
        QFETCH(bool, hangs);
        // Installed before the tool starts; the destructor also runs when a failing QCOMPARE
        // returns early.
        SigchldGuard guard(disposition == 0 ? SIG_DFL : disposition == 1 ? SIG_IGN : reapAll);
        QFile::remove(pidFile);
        Fixture::writeScript(tool,
            hangs ? "echo $$ > /opt/fake/pid; echo business; exec sleep 60\n"
                  : "sleep 0.05; echo business\n");
        QCOMPARE(SessionFacts::mode(tool, hangs ? 300 : SessionFacts::modeToolTimeoutMs),
            hangs ? QStringLiteral("home") : QStringLiteral("business"));
        if (hangs)
            QVERIFY(processGone(pidFile));
    }

    // The real load runs the installed tool, with the bound, and keeps going.
    void loadUsesInstalledToolWithBound()
    {
        Fixture::writeScript(QLatin1String(Paths::modeTool), "echo $$ > /opt/fake/pid; exec sleep 60\n");
        Fixture::writeFile(QDir::homePath() + "/.VelkLauncher/simpleui.rc", "<simpleui/>");
        SimpleSettings settings;
        QVERIFY(loadSettings(&settings));
        // The hung tool costs only its answer: the mode falls back to "home" while loadSettings()
        // still succeeds.
        QCOMPARE(settings.mode, QStringLiteral("home"));
        QVERIFY(processGone(pidFile));
        QFile::remove(QLatin1String(Paths::modeTool));
    }

    void requireLoginFollowsMarker()
    {
        const QString marker = QDir::homePath() + "/.VelkLauncher/requireLogin";
        QFile::remove(marker);
        QVERIFY(!SessionFacts::requireLogin());
        // An empty file is enough, since only the marker's existence counts. The answers change
        // from call to call, so the result must not be cached.
        Fixture::writeFile(marker, "");
        QVERIFY(SessionFacts::requireLogin());
        QVERIFY(QFile::remove(marker));
        QVERIFY(!SessionFacts::requireLogin());
        QVERIFY(QDir().mkpath(marker)); // a folder of that name counts too
        QVERIFY(SessionFacts::requireLogin());
        {
            // The marker folder still exists at this point, so the false below comes from the
            // missing HOME alone.
            Fixture::EnvGuard home("HOME");
            home.unset();
            QVERIFY(!SessionFacts::requireLogin());
        }
        QVERIFY(QDir().rmdir(marker));
    }

    void userName_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QString>("name");
        QTest::newRow("up to the first comma") << QByteArray("ann") << "Ann Lee";
        QTest::newRow("no comma") << QByteArray("cleo") << QString::fromUtf8("Cléo Ünal");
        QTest::newRow("empty GECOS") << QByteArray("bob") << "";
        QTest::newRow("unknown user") << QByteArray("nobody-here") << "";
        QTest::newRow("no USER") << QByteArray() << "";
    }
    void userName()
    {
        QFETCH(QByteArray, user);
        QFETCH(QString, name);
        const QString passwd = QDir::homePath() + "/passwd";
        // A hex escape swallows every hex digit that follows it; "o" and "n" are not hex digits,
        // so these literals need no splitting.
        Fixture::writeFile(passwd,
            "root:x:0:0:root:/root:/bin/sh\n"
            "ann:x:1001:1001:Ann Lee,Room 5,,:/home/ann:/bin/sh\n"
            "bob:x:1002:1002::/home/bob:/bin/sh\n"
            "cleo:x:1003:1003:Cl\xc3\xa9o \xc3\x9cnal:/home/cleo:/bin/sh\n");
        // Bound over the system's file so that the looked-up users exist with known GECOS fields
        // on any machine.
        QVERIFY(Fixture::bindMount(passwd, "/etc/passwd", true));
        Fixture::EnvGuard userEnv("USER");
        if (user.isEmpty())
            userEnv.unset();
        else
            userEnv.set(user);
        QCOMPARE(SessionFacts::userName(), name);
    }

    void cleanupTestCase() { QDir("/opt/fake").removeRecursively(); }
};

QTEST_GUILESS_MAIN(TestSessionFacts)
#include "tst_sessionfacts.moc"
