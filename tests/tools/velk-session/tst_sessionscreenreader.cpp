// SPDX-License-Identifier: GPL-2.0-or-later
// A screen reader from the first moment of a session: the session program
// with the real launcher, orca from Debian started by its autostart entry
// (as a user's accessibility setting enables it), the accessibility bus from
// its own entry, speech through speech-dispatcher's dummy module. What
// reaches orca is read back from its debug output: the launcher's objects in
// the events it gets, and its SPEECH OUTPUT lines, in English and German.
// The lines of a short walk are kept in the build tree for a person to read.

#include "fixture.h"
#include "xsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSocketNotifier>
#include <QTest>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

QSet<long> allProcesses()
{
    QSet<long> pids;
    for (const QString& each : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const long pid = each.toLong(&number);
        if (number)
            pids.insert(pid);
    }
    return pids;
}

QString commandOf(long pid)
{
    return QString::fromUtf8(Fixture::readFile(QStringLiteral("/proc/%1/comm").arg(pid)).trimmed());
}

} // namespace

class TestSessionScreenReader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void orcaReadsTheLauncherFromTheFirstLogin_data();
    void orcaReadsTheLauncherFromTheFirstLogin();

    void cleanupTestCase();

private:
    void readDebugOutput()
    {
        char buffer[65536];
        ssize_t got;
        while ((got = ::read(terminal, buffer, sizeof buffer)) > 0)
            debugText.append(buffer, got);
    }
    const QByteArray& debugOutput() const { return debugText; }
    // Whether orca's debug output matches `pattern` after what had been read
    // (orca's releases word their debug lines differently).
    bool orcaSaw(const QRegularExpression& pattern) const
    {
        return pattern.match(QString::fromUtf8(debugOutput().mid(readUpTo))).hasMatch();
    }
    // Whether orca's debug output stays the same for a second, within 20 s.
    bool orcaWentQuiet()
    {
        qsizetype size = -1;
        QElapsedTimer unchanged;
        return QTest::qWaitFor(
            [&] {
                const qsizetype now = debugOutput().size();
                if (now != size) {
                    size = now;
                    unchanged.start();
                }
                return unchanged.elapsed() >= 1000;
            },
            20000);
    }
    // What orca said after the first `from` bytes of its debug output, one
    // entry per SPEECH OUTPUT line (the one form of them orca's releases share).
    QStringList spokenAfter(qsizetype from) const;
    // Presses `key` and waits until orca has said `lines` after it, in this
    // order: the next key goes only to a launcher orca has caught up with,
    // as a person waits to hear where they are. A line is heard as it stands
    // or followed by the word orca says for the object's role (which
    // changes between releases: "push button", "button").
    bool pressAndHear(const char* key, const QStringList& lines);

    // Orca's debug output goes to a terminal the test holds: Python writes a
    // file line by line only when it is a terminal, and a test that waits for
    // a line must not wait for a buffer to fill.
    int terminal = -1;
    int terminalSide = -1;
    QString debugFile;
    QByteArray debugText;
    QSocketNotifier* debugReader = nullptr;
    qsizetype readUpTo = 0;
};

void TestSessionScreenReader::initTestCase()
{
    QVERIFY(qEnvironmentVariableIsSet("DISPLAY"));
    for (const char* needed :
        { "/usr/bin/orca", "/usr/bin/speech-dispatcher", "/etc/xdg/autostart/orca-autostart.desktop",
            "/etc/xdg/autostart/at-spi-dbus-bus.desktop", "/usr/bin/localedef" })
        QVERIFY2(QFile::exists(QLatin1String(needed)),
            "orca, speech-dispatcher, at-spi2-core and locales are needed "
            "(scripts/setup-deps.sh)");

    // The installed launcher, its pictures, German texts and configurations.
    QVERIFY(Fixture::overlayWritable(QStringLiteral(VELK_LAUNCHER_PATH).section('/', 0, -2)));
    QFile::remove(QStringLiteral(VELK_LAUNCHER_PATH));
    QVERIFY(QFile::link(QStringLiteral(VELKLAUNCHER), QStringLiteral(VELK_LAUNCHER_PATH)));
    const QString data = QStringLiteral("/opt/morvane/share/VelkLauncher");
    QVERIFY(QDir().mkpath(data + QStringLiteral("/messages")));
    const QDir skins(QStringLiteral(VELK_SKINS_DIR));
    for (const QString& file :
        skins.entryList({ QStringLiteral("*.png"), QStringLiteral("*.jpg") }, QDir::Files))
        QVERIFY(QFile::copy(skins.filePath(file), data + QLatin1Char('/') + file));
    QVERIFY(QFile::copy(QStringLiteral(VELK_MESSAGES_DIR "/VelkLauncher_de.qm"),
        data + QStringLiteral("/messages/VelkLauncher_de.qm")));
    Fixture::writeFile(QStringLiteral(VELK_PANEL_CONFIG),
        Fixture::readFile(Fixture::sourceDir() + QStringLiteral("/data/xsession/tint2rc")));
    Fixture::writeFile(QStringLiteral(VELK_OPENBOX_CONFIG),
        Fixture::readFile(Fixture::sourceDir() + QStringLiteral("/data/xsession/openbox-rc.xml")));
    Fixture::writeScript(QStringLiteral("/opt/morvane/bin/uistyle"), "echo home\n");
    // The demo layout with one folder more, whose only program cannot be
    // read (its desktop entry is a folder): the folder shows empty.
    QByteArray layout = Fixture::readFile(QStringLiteral(VELK_DEMO_LAYOUT));
    const QString unreadable = QDir::homePath() + QStringLiteral("/unreadable.desktop");
    QVERIFY(QDir().mkpath(unreadable));
    const QByteArray later = "  <folder simplecat=\"Play\" id=\"toys/later\" icon=\"folder.png\"\n"
                             "          selected_icon=\"folder_selected.png\">\n"
                             "    <name lang=\"en\">Later</name><name lang=\"de_DE\">Später</name>\n"
                             "  </folder>\n"
                             "  <parcel simplecat=\"Play/toys/later\" shortcut=\""
        + unreadable.toUtf8() + "\" icon=\"eyes.png\"><name lang=\"en\">Unreadable</name></parcel>\n";
    QVERIFY(layout.contains("</simpleui>"));
    layout.replace("</simpleui>", later + "</simpleui>");
    Fixture::writeFile(QDir::homePath() + QStringLiteral("/.VelkLauncher/simpleui.rc"), layout);

    // A German locale for orca's own texts, made inside the test's mount
    // namespace: the machine's locales stay as they are.
    QVERIFY(Fixture::overlayWritable(QStringLiteral("/usr/lib/locale")));
    QCOMPARE(
        QProcess::execute(QStringLiteral("localedef"), { "-i", "de_DE", "-f", "UTF-8", "de_DE.UTF-8" }), 0);

    // The system's autostart entries as the packages install them, in the
    // test's own configuration folder.
    const QString xdg = QDir::tempPath() + QStringLiteral("/xdg");
    QVERIFY(QDir().mkpath(xdg + QStringLiteral("/autostart")));
    for (const char* entry : { "orca-autostart.desktop", "at-spi-dbus-bus.desktop" })
        QVERIFY(QFile::copy(QStringLiteral("/etc/xdg/autostart/") + QLatin1String(entry),
            xdg + QStringLiteral("/autostart/") + QLatin1String(entry)));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(xdg));

    // The user turned the screen reader on, as a desktop's accessibility
    // settings do: the GSettings switch orca's entry asks for, and a copy of
    // the entry in the user's autostart folder that is not limited to the
    // desktops the package names. (The copy also asks orca for its debug
    // output, which is what this test reads.)
    terminal = posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(terminal >= 0 && grantpt(terminal) == 0 && unlockpt(terminal) == 0);
    debugFile = QString::fromLocal8Bit(ptsname(terminal));
    // Held open here, raw: no echo, no line discipline between orca and the test.
    terminalSide = ::open(ptsname(terminal), O_RDWR | O_NOCTTY);
    QVERIFY(terminalSide >= 0);
    termios raw {};
    QCOMPARE(tcgetattr(terminalSide, &raw), 0);
    cfmakeraw(&raw);
    QCOMPARE(tcsetattr(terminalSide, TCSANOW, &raw), 0);
    QVERIFY(fcntl(terminal, F_SETFL, O_NONBLOCK) == 0);
    debugReader = new QSocketNotifier(terminal, QSocketNotifier::Read, this);
    connect(debugReader, &QSocketNotifier::activated, this, &TestSessionScreenReader::readDebugOutput);
    QString entry
        = QString::fromUtf8(Fixture::readFile(QStringLiteral("/etc/xdg/autostart/orca-autostart.desktop")));
    entry.remove(QRegularExpression(QStringLiteral("\nOnlyShowIn=[^\n]*")));
    entry.replace(QStringLiteral("\nExec=orca"), QStringLiteral("\nExec=orca --debug-file=") + debugFile);
    QVERIFY(entry.contains(QLatin1String("--debug-file")));
    Fixture::writeFile(
        QDir::homePath() + QStringLiteral("/.config/autostart/orca-autostart.desktop"), entry.toUtf8());
    QCOMPARE(QProcess::execute(QStringLiteral("dbus-run-session"),
                 { "--", "gsettings", "set", "org.gnome.desktop.a11y.applications", "screen-reader-enabled",
                     "true" }),
        0);
    // Speech to the dummy module, its sound to ALSA's null device.
    Fixture::writeFile(QDir::homePath() + QStringLiteral("/.config/speech-dispatcher/speechd.conf"),
        "AddModule \"dummy\" \"sd_dummy\" \"\"\nDefaultModule dummy\n"
        "AudioOutputMethod \"alsa\"\nAudioALSADevice \"null\"\n");
}

void TestSessionScreenReader::cleanupTestCase()
{
    delete debugReader;
    if (terminalSide >= 0)
        ::close(terminalSide);
    if (terminal >= 0)
        ::close(terminal);
}

QStringList TestSessionScreenReader::spokenAfter(qsizetype from) const
{
    QStringList spoken;
    const QRegularExpression speech(
        QStringLiteral("SPEECH OUTPUT: '(.*)' ?\\{"), QRegularExpression::InvertedGreedinessOption);
    for (auto match = speech.globalMatch(QString::fromUtf8(debugOutput().mid(from))); match.hasNext();)
        spoken.append(match.next().captured(1));
    return spoken;
}

bool TestSessionScreenReader::pressAndHear(const char* key, const QStringList& lines)
{
    const qsizetype from = debugOutput().size();
    XSupport::pressKey(key);
    const auto heard = [&] {
        qsizetype next = 0;
        for (const QString& said : spokenAfter(from)) {
            if (next < lines.size()
                && (said == lines[next] || said.startsWith(lines[next] + QLatin1Char(' '))))
                ++next;
        }
        return next == lines.size();
    };
    if (QTest::qWaitFor(heard, 20000))
        return true;
    qWarning() << "after" << key << "orca said" << spokenAfter(from) << "instead of" << lines;
    return false;
}

void TestSessionScreenReader::orcaReadsTheLauncherFromTheFirstLogin_data()
{
    QTest::addColumn<QString>("lang");
    // What orca says after each key of the walk, in order.
    QTest::addColumn<QList<QStringList>>("said");
    QTest::newRow("English") << "C.UTF-8"
                             << QList<QStringList> {
                                    // Tab: the next tab, its first cell and what that is.
                                    { "Tools", "Terminal", "A command line in a window." },
                                    // Right: the cell on.
                                    { "Calculator", "A scientific calculator." },
                                    { "Play", "Toys" },
                                    // Return: into the folder.
                                    { "Toys", "Clocks" },
                                    { "Later" },
                                    { "Eyes", "A pair of eyes that follow the pointer." },
                                    // A cell the layout has no description for: the entry's comment.
                                    { "X Logo", "Shows the X Window System logo." },
                                    { "Eyes" },
                                    { "Later" },
                                    // Into a folder with nothing in it.
                                    { "Later", "There are no programs in this folder." },
                                };
    QTest::newRow("German") << "de_DE.UTF-8"
                            << QList<QStringList> {
                                   { "Werkzeuge", "Terminal", "Eine Kommandozeile im Fenster." },
                                   { "Taschenrechner", "Ein wissenschaftlicher Taschenrechner." },
                                   { "Spielen", "Spielzeug" },
                                   { "Spielzeug", "Uhren" },
                                   { "Später" },
                                   { "Augen", "Zwei Augen, die dem Mauszeiger folgen." },
                                   { "X Logo", "Zeigt das Logo des X Window System." },
                                   { "Augen" },
                                   { "Später" },
                                   { "Später", "In diesem Ordner sind keine Programme." },
                               };
}

void TestSessionScreenReader::orcaReadsTheLauncherFromTheFirstLogin()
{
    QFETCH(QString, lang);
    QFETCH(QList<QStringList>, said);
    // What an orca of an earlier row still said on its way out is not this row's.
    readDebugOutput();
    debugText.clear();
    readUpTo = 0;
    const QSet<long> before = allProcesses();

    // The session as a display manager starts it: LANG set, no bus, the
    // toolkit's accessibility left to the session's own setting.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name :
        { "LC_ALL", "QT_ACCESSIBILITY", "DBUS_SESSION_BUS_ADDRESS", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON" })
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("LANG"), lang);
    QProcess session;
    session.setProcessEnvironment(env);
    session.setProcessChannelMode(QProcess::ForwardedChannels);
    session.start(QStringLiteral(VELK_SESSION_BUILT), {});
    QVERIFY(session.waitForStarted());
    auto end = qScopeGuard([&session] {
        session.terminate();
        session.waitForFinished(20000);
    });

    // All orca wrote, for whoever looks into a failure.
    auto keepDebugOutput = qScopeGuard([this] {
        readDebugOutput();
        Fixture::writeFile(QStringLiteral(VELK_BUILD_DIR "/tests/tools/velk-session/orca-debug-%1.txt")
                               .arg(QString::fromLatin1(QTest::currentDataTag()).toLower()),
            debugOutput());
    });

    // Orca came up from the autostart entry and found the launcher.
    // (Orca 43 writes "Setting active script: VelkLauncher", orca 47 "Setting
    // active script to VelkLauncher".)
    QTRY_VERIFY_WITH_TIMEOUT(
        orcaSaw(QRegularExpression(QStringLiteral("Setting active script(?::| to) VelkLauncher"))), 60000);
    // Orca 47 takes its key grabs away and back while it settles on the
    // active window: a key pressed in that moment reaches nobody.
    QVERIFY(orcaWentQuiet());
    readUpTo = debugOutput().size();

    // A short walk through two tabs and into a folder and one more.
    const char* const keys[]
        = { "Tab", "Right", "Tab", "Return", "Right", "Right", "Right", "Left", "Left", "Return" };
    QCOMPARE(said.size(), qsizetype(std::size(keys)));
    for (qsizetype i = 0; i < said.size(); ++i)
        QVERIFY2(pressAndHear(keys[i], said[i]), keys[i]);

    // What orca said, from its start to the end of the walk, once it has
    // said all of it (its output stays the same for a second).
    QVERIFY(orcaWentQuiet());
    const QStringList spoken = spokenAfter(0);
    // Orca's greeting, and what it says on the walk.
    QVERIFY2(spoken.size() >= 2, qPrintable(spoken.join(QLatin1Char('|'))));
    Fixture::writeFile(QStringLiteral(VELK_BUILD_DIR "/tests/tools/velk-session/orca-walk-%1.txt")
                           .arg(QString::fromLatin1(QTest::currentDataTag()).toLower()),
        spoken.join(QLatin1Char('\n')).toUtf8() + '\n');

    // Log out: orca, speech-dispatcher (a daemon of its own, adopted by the
    // session) and the buses end with the session.
    QCOMPARE(::kill(pid_t(session.processId()), SIGTERM), 0);
    QVERIFY(session.waitForFinished(20000));
    QCOMPARE(session.exitCode(), 0);
    QStringList left;
    for (const long pid : allProcesses() - before)
        left.append(QStringLiteral("%1 %2").arg(pid).arg(commandOf(pid)));
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral(", "))));
}

QTEST_MAIN(TestSessionScreenReader)
#include "tst_sessionscreenreader.moc"
