// SPDX-License-Identifier: GPL-2.0-or-later
// Programs whose desktop entry asks for a terminal start inside the session's
// terminal emulator, with the same quoting as every other launch: the
// terminal gets the shell and the command as separate words, so no terminal
// reads a name or a quoted path again as a command line of its own.

#include "applicationitem.h"
#include "categoryitem.h"
#include "fixture.h"
#include "launchable.h"
#include "mainapp.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <signal.h>

class TestTerminalEntry : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void terminalGetsTheCommandAsItsArguments_data();
    void terminalGetsTheCommandAsItsArguments();
    void realTerminalShowsTheProgram();
    void realTerminalRunsNothingHiddenInAName_data();
    void realTerminalRunsNothingHiddenInAName();

private:
    QString bin;
    QString record;
    // Held as a member so that the guard outlives initTestCase and covers the launches in the
    // later tests.
    std::unique_ptr<Fixture::EnvGuard> path;
};

void TestTerminalEntry::initTestCase()
{
    bin = QDir::tempPath() + QStringLiteral("/bin");
    path = std::make_unique<Fixture::EnvGuard>("PATH", bin.toLocal8Bit() + ':' + qgetenv("PATH"));
}

void TestTerminalEntry::init()
{
    record = QDir::tempPath() + QStringLiteral("/terminal-args");
    // A record left by the previous row would end the wait for the file at once and be compared in
    // place of the new one.
    QFile::remove(record);
    // A stand-in terminal emulator that writes down each argument it got.
    Fixture::writeScript(bin + QStringLiteral("/x-terminal-emulator"),
        "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >" + record.toLocal8Bit() + ".part\nmv "
            + record.toLocal8Bit() + ".part " + record.toLocal8Bit() + "\n");
}

void TestTerminalEntry::terminalGetsTheCommandAsItsArguments_data()
{
    QTest::addColumn<QString>("shortcut"); // installed entry, or inline text after "="
    QTest::addColumn<QString>("extraArgs");
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("vim as installed") << "vim.desktop"
                                      << "" << QStringList { "-T", "Vim", "-e", "/bin/sh", "-c", "vim " };
    QTest::newRow("htop as installed") << "htop.desktop"
                                       << "" << QStringList { "-T", "Htop", "-e", "/bin/sh", "-c", "htop" };
    QTest::newRow("extra arguments go to the program")
        << "vim.desktop"
        << "-R /etc/hostname" << QStringList { "-T", "Vim", "-e", "/bin/sh", "-c", "vim  -R /etc/hostname" };
    QTest::newRow("a hostile name stays one word")
        << "=[Desktop Entry]\nName=a; touch /tmp/pwned #\nExec=prog --title %c\nTerminal=true\n"
        << ""
        << QStringList { "-T", "a; touch /tmp/pwned #", "-e", "/bin/sh", "-c",
               "prog --title a\\;\\ touch\\ /tmp/pwned\\ \\#" };
    QTest::newRow("a command of one word is still the shell's")
        << "=[Desktop Entry]\nName=x; touch /tmp/pwned\nExec=%c\nTerminal=true\n"
        << ""
        << QStringList { "-T", "x; touch /tmp/pwned", "-e", "/bin/sh", "-c", "x\\;\\ touch\\ /tmp/pwned" };
}

void TestTerminalEntry::terminalGetsTheCommandAsItsArguments()
{
    QFETCH(QString, shortcut);
    QFETCH(QString, extraArgs);

    CategoryItem item;
    item.shortcut = shortcut;
    // Inline text is written to a file without its leading "=", because the item takes a shortcut,
    // not the entry's content.
    if (shortcut.startsWith(QLatin1Char('='))) {
        item.shortcut = QDir::tempPath() + QStringLiteral("/inline.desktop");
        Fixture::writeFile(item.shortcut, shortcut.mid(1).toUtf8());
    }
    item.extraArgs = extraArgs;
    const auto app = makeApplicationItem(item, QStringLiteral("en"));
    QVERIFY(app);
    MainApp::instance()->slotLaunch(app.get());

    // The script fills a .part file and renames it, so once the record exists it is complete.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
    QStringList arguments = QString::fromLocal8Bit(Fixture::readFile(record)).split(QLatin1Char('\n'));
    // Every argument ends in a newline, so the split leaves an empty last element: "-e\nvim\n"
    // gives "-e", "vim" and "".
    arguments.removeLast();
    QTEST(arguments, "arguments");
    // This file would appear only if a shell had run the text in the entry's name as a command.
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/pwned")));
}

void TestTerminalEntry::realTerminalShowsTheProgram()
{
    // The real terminal, told to run the program from the installed entry.
    const QByteArray pidFile = QDir::tempPath().toLocal8Bit() + "/terminal.pid";
    Fixture::writeScript(bin + QStringLiteral("/x-terminal-emulator"),
        "echo $$ >" + pidFile + "\nexec xterm -class VelkTestTerm \"$@\"\n");
    CategoryItem item;
    item.shortcut = QStringLiteral("vim.desktop");
    const auto app = makeApplicationItem(item, QStringLiteral("en"));
    QVERIFY(app);
    MainApp::instance()->slotLaunch(app.get());

    // xterm names its window after the program it runs.
    QString found;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            QProcess search;
            search.start(QStringLiteral("xdotool"),
                { QStringLiteral("search"), QStringLiteral("--class"), QStringLiteral("VelkTestTerm") });
            search.waitForFinished();
            const QString window = QString::fromLatin1(search.readAllStandardOutput()).trimmed();
            if (window.isEmpty())
                return false;
            QProcess name;
            name.start(
                QStringLiteral("xdotool"), { QStringLiteral("getwindowname"), window.section('\n', 0, 0) });
            name.waitForFinished();
            found = QString::fromLocal8Bit(name.readAllStandardOutput()).trimmed();
            return found == QLatin1String("Vim");
        }(),
        10000);
    const long pid = Fixture::readFile(QString::fromLocal8Bit(pidFile)).trimmed().toLong();
    QVERIFY(pid > 0);
    ::kill(pid_t(pid), SIGTERM);
}

void TestTerminalEntry::realTerminalRunsNothingHiddenInAName_data()
{
    QTest::addColumn<QString>("terminal");
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("programRuns"); // whether the program in "my app" runs

    // A terminal handed one word after -e that is no program runs it through
    // the shell (xterm does), or splits it at blanks.
    const QString app = QDir::tempPath() + QStringLiteral("/my app");
    for (const char* terminal : { "xterm", "lxterminal" }) {
        const QByteArray t(terminal);
        QTest::newRow(t + ": a name as the whole command") << terminal << "%c"
                                                           << "x; pwn" << false;
        QTest::newRow(t + ": a quoted name as the whole command") << terminal << "'%c'"
                                                                  << "x; pwn" << false;
        QTest::newRow(t + ": a double-quoted name as the whole command") << terminal << "\"%c\""
                                                                         << "y;pwn" << false;
        QTest::newRow(t + ": a quoted path with a blank") << terminal << "\"" + app + "\""
                                                          << "My app" << true;
    }
}

void TestTerminalEntry::realTerminalRunsNothingHiddenInAName()
{
    QFETCH(QString, terminal);
    QFETCH(QString, exec);
    QFETCH(QString, name);
    QFETCH(bool, programRuns);
    if (QStandardPaths::findExecutable(terminal).isEmpty())
        QSKIP("terminal not installed; scripts/setup-deps.sh installs it");

    const QString tmp = QDir::tempPath();
    const QString marks = tmp + QStringLiteral("/marks");
    QDir(marks).removeRecursively();
    QVERIFY(QDir().mkpath(marks));
    const QByteArray m = marks.toLocal8Bit();
    // What must never run: what follows the ";" in the name, and the path up to the blank.
    Fixture::writeScript(bin + QStringLiteral("/pwn"), "touch " + m + "/pwned\n");
    Fixture::writeScript(tmp + QStringLiteral("/my"), "touch " + m + "/split\n");
    Fixture::writeScript(tmp + QStringLiteral("/my app"), "touch " + m + "/ran\n");
    // The real terminal as x-terminal-emulator; its end is written down, so
    // that what it ran is known to be over.
    const QByteArray options = terminal == QLatin1String("lxterminal") ? "--no-remote " : "";
    Fixture::writeScript(bin + QStringLiteral("/x-terminal-emulator"),
        terminal.toLocal8Bit() + " " + options + "\"$@\"\ntouch " + m + "/over\n");

    CategoryItem item;
    item.shortcut = tmp + QStringLiteral("/hostile.desktop");
    Fixture::writeFile(item.shortcut,
        "[Desktop Entry]\nName=Plain\nName[de]=" + name.toUtf8() + "\nExec=" + exec.toUtf8()
            + "\nTerminal=true\n");
    const auto app = makeApplicationItem(item, QStringLiteral("de"));
    QVERIFY(app);
    MainApp::instance()->slotLaunch(app.get());

    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marks + QStringLiteral("/over")), 20000);
    QCOMPARE(QFile::exists(marks + QStringLiteral("/ran")), programRuns);
    QVERIFY(!QFile::exists(marks + QStringLiteral("/pwned")));
    QVERIFY(!QFile::exists(marks + QStringLiteral("/split")));
}

// The tests reach the application through MainApp::instance(), so a MainApp is created here before
// they run.
int main(int argc, char** argv)
{
    MainApp app(argc, argv);
    TestTerminalEntry test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_terminalentry.moc"
