// SPDX-License-Identifier: GPL-2.0-or-later
// Programs whose desktop entry asks for a terminal start inside the session's
// terminal emulator, with the same quoting as every other launch.

#include "applicationitem.h"
#include "categoryitem.h"
#include "fixture.h"
#include "launchable.h"
#include "mainapp.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <signal.h>

// Launches desktop entries through MainApp with a replaced x-terminal-emulator first in PATH, and
// checks what reaches it. The replacement writes its arguments to a record file, which the
// data-driven test waits for and compares with the expected list. The last test swaps in a script
// that runs xterm and looks for the resulting window instead. PATH is set once for the whole run,
// while the recording script is written anew before each test and each data row.
class TestTerminalEntry : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void terminalGetsTheCommandAsItsArguments_data();
    void terminalGetsTheCommandAsItsArguments();
    void realTerminalShowsTheProgram();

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
                                      << "" << QStringList { "-e", "vim" };
    QTest::newRow("htop as installed") << "htop.desktop"
                                       << "" << QStringList { "-e", "htop" };
    QTest::newRow("extra arguments go to the program")
        << "vim.desktop"
        << "-R /etc/hostname" << QStringList { "-e", "vim", "-R", "/etc/hostname" };
    // %c stands for the entry's Name, so the semicolon, spaces and # must all arrive inside the
    // single argument after --title.
    QTest::newRow("a hostile name stays one word")
        << "=[Desktop Entry]\nName=a; touch /tmp/pwned #\nExec=prog --title %c\nTerminal=true\n"
        << "" << QStringList { "-e", "prog", "--title", "a; touch /tmp/pwned #" };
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
    // Replaces the recording script from init. The exec keeps the shell's process id, so the
    // number written beforehand is that of xterm itself.
    Fixture::writeScript(bin + QStringLiteral("/x-terminal-emulator"),
        "echo $$ >" + pidFile + "\nexec xterm -class VelkTestTerm \"$@\"\n");
    CategoryItem item;
    item.shortcut = QStringLiteral("vim.desktop");
    const auto app = makeApplicationItem(item, QStringLiteral("en"));
    QVERIFY(app);
    MainApp::instance()->slotLaunch(app.get());

    // xterm names its window after the program it runs.
    QString found;
    // Each try asks xdotool afresh, since the window may not exist yet or may not have its final
    // name. Only the first window id listed is looked at.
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
            return found == QLatin1String("vim");
        }(),
        10000);
    const long pid = Fixture::readFile(QString::fromLocal8Bit(pidFile)).trimmed().toLong();
    // Unreadable text converts to 0, and kill with 0 would signal the test's own process group.
    QVERIFY(pid > 0);
    ::kill(pid_t(pid), SIGTERM);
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
