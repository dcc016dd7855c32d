// SPDX-License-Identifier: GPL-2.0-or-later
// The XDG Autostart rules of the session: which entries of the autostart
// folders run, with which command line, and why the others do not.

#include "autostart.h"
#include "fixture.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Checks which desktop entries autostartEntries lets run, how splitExec cuts an Exec line into
// arguments, and what autostartContextFromEnvironment derives from the environment. The first two
// tests are table driven: a _data slot fills the rows, and Qt Test calls the slot of the same name
// once per row. Entry rows become real files in a temporary folder, while program lookup and
// GSettings are answered by lambdas, so those results do not hang on the machine. Argument lists
// are compared as one string joined by '|'.
QString joined(const std::vector<std::string>& argv)
{
    QStringList parts;
    for (const std::string& each : argv)
        parts.append(QString::fromStdString(each));
    return parts.join(QLatin1Char('|'));
}

// Puts the group header and Type=Application before the keys, which may hold several lines. Rows
// that need another Type, no Type or no header spell out their bytes instead.
QByteArray entry(const QByteArray& keys)
{
    return "[Desktop Entry]\nType=Application\nName=Test\n" + keys + "\n";
}

} // namespace

class TestAutostart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void entriesFollowTheRules_data();
    void entriesFollowTheRules();
    void execLinesAreSplitAndExpanded_data();
    void execLinesAreSplitAndExpanded();
    void foldersComeFromTheEnvironment();
};

void TestAutostart::entriesFollowTheRules_data()
{
    QTest::addColumn<QByteArray>("system"); // the entry in $XDG_CONFIG_DIRS, empty for none
    QTest::addColumn<QByteArray>("user"); // the user's entry of the same file name, empty for none
    // Also picks the branch of checks: empty means exactly one skip message is expected, anything
    // else means exactly one entry.
    QTest::addColumn<QString>("runs"); // the command line run, empty when left out
    QTest::addColumn<QString>("reason"); // part of the reason given when left out

    QTest::newRow("a system entry runs") << entry("Exec=prog --flag") << QByteArray() << "prog|--flag"
                                         << "";
    QTest::newRow("Hidden") << entry("Exec=prog\nHidden=true") << QByteArray() << ""
                            << "Hidden";
    QTest::newRow("the user's entry replaces the system's")
        << entry("Exec=system") << entry("Exec=mine") << "mine"
        << "";
    // The user's file has neither Type nor Exec, yet the reason must be Hidden, so that key has to
    // be judged before the missing command. The system's entry must not come back in its place.
    QTest::newRow("the user's Hidden turns the system's off")
        << entry("Exec=system") << QByteArray("[Desktop Entry]\nHidden=true\n") << ""
        << "Hidden";
    QTest::newRow("a user entry alone") << QByteArray() << entry("Exec=mine") << "mine"
                                        << "";
    QTest::newRow("OnlyShowIn other desktops")
        << entry("Exec=prog\nOnlyShowIn=GNOME;MATE;") << QByteArray() << ""
        << "OnlyShowIn";
    // Velk is the second name in context.desktops, after X-Test: a match with either name is
    // enough.
    QTest::newRow("OnlyShowIn this desktop")
        << entry("Exec=prog\nOnlyShowIn=GNOME;Velk;") << QByteArray() << "prog"
        << "";
    QTest::newRow("NotShowIn this desktop") << entry("Exec=prog\nNotShowIn=Velk;") << QByteArray() << ""
                                            << "NotShowIn";
    QTest::newRow("NotShowIn other desktops") << entry("Exec=prog\nNotShowIn=KDE;") << QByteArray() << "prog"
                                              << "";
    QTest::newRow("TryExec missing") << entry("Exec=prog\nTryExec=/nonexistent/prog") << QByteArray() << ""
                                     << "TryExec";
    // The canRun lambda knows sh but not prog, and the entry still runs: TryExec decides here, not
    // a lookup of the Exec program.
    QTest::newRow("TryExec on PATH") << entry("Exec=prog\nTryExec=sh") << QByteArray() << "prog"
                                     << "";
    QTest::newRow("turned off the GNOME way")
        << entry("Exec=prog\nX-GNOME-Autostart-enabled=false") << QByteArray() << ""
        << "turned off";
    QTest::newRow("a GSettings switch that is on")
        << entry("Exec=orca\nAutostartCondition=GSettings org.test.a11y reader-on") << QByteArray() << "orca"
        << "";
    QTest::newRow("a GSettings switch that is off")
        << entry("Exec=orca\nAutostartCondition=GSettings org.test.a11y reader-off") << QByteArray() << ""
        << "is off";
    // The file name is relative and is looked up in configHome, where the test writes
    // present-file.
    QTest::newRow("if-exists, present")
        << entry("Exec=prog\nAutostartCondition=if-exists present-file") << QByteArray() << "prog"
        << "";
    QTest::newRow("if-exists, missing")
        << entry("Exec=prog\nAutostartCondition=if-exists missing-file") << QByteArray() << ""
        << "missing";
    QTest::newRow("unless-exists, present")
        << entry("Exec=prog\nAutostartCondition=unless-exists present-file") << QByteArray() << ""
        << "exists";
    QTest::newRow("not an application")
        << QByteArray("[Desktop Entry]\nType=Link\nURL=http://x/\n") << QByteArray() << ""
        << "Type=Link";
    QTest::newRow("no command") << entry("Comment=nothing to run") << QByteArray() << ""
                                << "no command";
    // An unterminated quote makes splitExec return no arguments, so the entry is reported like one
    // without Exec.
    QTest::newRow("a malformed command") << entry("Exec=prog \"open") << QByteArray() << ""
                                         << "no command";
    // Keys count only inside the [Desktop Entry] group; otherwise the later Exec=other could
    // replace main.
    QTest::newRow("the command of an action is not the entry's")
        << QByteArray("[Desktop Entry]\nType=Application\nExec=main\n[Desktop Action new]\nExec=other\n")
        << QByteArray() << "main"
        << "";
    QTest::newRow("no group at all") << QByteArray("Exec=prog\n") << QByteArray() << ""
                                     << "not a readable";
}

void TestAutostart::entriesFollowTheRules()
{
    QFETCH(QByteArray, system);
    QFETCH(QByteArray, user);
    QFETCH(QString, runs);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (!system.isEmpty())
        Fixture::writeFile(dir.filePath("xdg/autostart/test.desktop"), system);
    if (!user.isEmpty())
        Fixture::writeFile(dir.filePath("config/autostart/test.desktop"), user);
    // Its content is empty because the conditions ask only whether the file exists.
    Fixture::writeFile(dir.filePath("config/present-file"), "");
    // Files that are not desktop entries are no entries.
    Fixture::writeFile(dir.filePath("xdg/autostart/notes.txt"), entry("Exec=never"));

    AutostartContext context;
    context.configHome = dir.filePath("config").toStdString();
    // The order is the precedence: the user's folder comes first and hides a file of the same name
    // further on. The last folder is never created, and must be passed over without a skip
    // message.
    context.folders = { context.configHome + "/autostart", dir.filePath("xdg/autostart").toStdString(),
        dir.filePath("missing/autostart").toStdString() };
    context.desktops = { "X-Test", "Velk" };
    context.canRun = [](const std::string& program) { return program == "sh" || program == "/bin/sh"; };
    context.gsettingsTrue = [](const std::string& schema, const std::string& key) {
        return schema == "org.test.a11y" && key == "reader-on";
    };
    std::vector<std::string> skipped;
    const std::vector<AutostartEntry> entries = autostartEntries(context, &skipped);

    if (runs.isEmpty()) {
        QVERIFY(entries.empty());
        // One message even when both folders hold test.desktop, and none for notes.txt. A failed
        // check leaves the test, so front() below is not reached on an empty list.
        QCOMPARE(skipped.size(), std::size_t(1));
        const QString said = QString::fromStdString(skipped.front());
        QVERIFY2(said.contains(reason) && said.contains(QLatin1String("test.desktop")), qPrintable(said));
    } else {
        QCOMPARE(entries.size(), std::size_t(1));
        QVERIFY(skipped.empty());
        QCOMPARE(joined(entries.front().argv), runs);
        // Tells which of the two files won, which the command line alone would not show for equal
        // entries.
        QCOMPARE(QString::fromStdString(entries.front().file),
            dir.filePath(user.isEmpty() ? "xdg/autostart/test.desktop" : "config/autostart/test.desktop"));
    }
}

void TestAutostart::execLinesAreSplitAndExpanded_data()
{
    QTest::addColumn<QString>("exec");
    // A trailing '|' stands for an empty last argument: "prog|" is two arguments, prog and an
    // empty one.
    QTest::addColumn<QString>("argv"); // joined by '|'; empty for a malformed line

    // A run of blanks separates once: the two spaces after prog give no empty argument.
    QTest::newRow("words") << "prog  -a\tb"
                           << "prog|-a|b";
    QTest::newRow("quoted spaces") << "prog \"two words\" x"
                                   << "prog|two words|x";
    // The escaped $HOME stays as text; no variable is expanded.
    QTest::newRow("escapes inside quotes") << R"(prog "a\"b" "c\\d" "\$HOME" "\`x\`")"
                                           << R"(prog|a"b|c\d|$HOME|`x`)";
    QTest::newRow("an empty quoted argument") << "prog \"\""
                                              << "prog|";
    // A code that is a whole word leaves no argument at all, not an empty one, which would read
    // "prog||--x|".
    QTest::newRow("file codes vanish with their argument") << "prog %U --x %f"
                                                           << "prog|--x";
    QTest::newRow("a file code inside a word") << "prog --file=%f"
                                               << "prog|--file=";
    QTest::newRow("a literal percent") << "prog 100%%"
                                       << "prog|100%";
    QTest::newRow("the name and the file") << "prog %c %k"
                                           << "prog|Reader|/etc/xdg/autostart/r.desktop";
    // One code becomes two arguments, the option and the icon name.
    QTest::newRow("the icon") << "prog %i"
                              << "prog|--icon|reader-icon";
    QTest::newRow("an unterminated quote") << "prog \"open"
                                           << "";
    // One bad code rejects the whole line; prog is not kept.
    QTest::newRow("an unknown code") << "prog %z"
                                     << "";
    QTest::newRow("an escape quoting cannot have") << R"(prog "\a")"
                                                   << "";
}

void TestAutostart::execLinesAreSplitAndExpanded()
{
    QFETCH(QString, exec);
    QFETCH(QString, argv);
    QCOMPARE(
        joined(splitExec(exec.toStdString(), "Reader", "reader-icon", "/etc/xdg/autostart/r.desktop")), argv);
}

void TestAutostart::foldersComeFromTheEnvironment()
{
    Fixture::EnvGuard home("HOME", "/home/someone");
    Fixture::EnvGuard config("XDG_CONFIG_HOME");
    // Without XDG_CONFIG_HOME the user's folder falls back to .config under HOME.
    config.unset();
    Fixture::EnvGuard dirs("XDG_CONFIG_DIRS", "/etc/first:/etc/second");
    Fixture::EnvGuard desktop("XDG_CURRENT_DESKTOP", "Velk:X-Extra");
    AutostartContext context = autostartContextFromEnvironment();
    QCOMPARE(context.folders,
        (std::vector<std::string> {
            "/home/someone/.config/autostart", "/etc/first/autostart", "/etc/second/autostart" }));
    QCOMPARE(context.desktops, (std::vector<std::string> { "Velk", "X-Extra" }));
    // This canRun is the real one, so the test needs sh to be found on the machine.
    QVERIFY(context.canRun("sh"));
    QVERIFY(!context.canRun("velk-no-such-program"));

    config.set("/elsewhere");
    dirs.unset();
    // Built anew to pick up the changed variables: XDG_CONFIG_HOME now wins over HOME, and the
    // unset XDG_CONFIG_DIRS gives /etc/xdg.
    context = autostartContextFromEnvironment();
    QCOMPARE(context.folders, (std::vector<std::string> { "/elsewhere/autostart", "/etc/xdg/autostart" }));
}

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestAutostart)
#include "tst_autostart.moc"
