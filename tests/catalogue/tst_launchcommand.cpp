// SPDX-License-Identifier: GPL-2.0-or-later
#include "launchcommand.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

// Compares shellQuote, commandName and expandFieldCodes with exact strings from tables, and also
// hands the output of the first and last to /bin/sh. The two shell tests join one command per name
// into a script, run it, split standard output at NUL bytes and match words to names by position.
// They also require that a marker file in the temporary folder is absent at the end, so a name
// that ran as a command is noticed. Each _data slot fills the rows its partner fetches, so column
// names and types must agree in both.
class TestLaunchCommand : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shellQuoteEscapesAllButPlainCharacters_data();
    void shellQuoteEscapesAllButPlainCharacters();
    void shellQuoteGivesBackAnyNameThroughTheShell();
    void commandNameEndsAtFirstPlainBlank_data();
    void commandNameEndsAtFirstPlainBlank();
    void fieldCodesExpand_data();
    void fieldCodesExpand();
    void expandedTextsComeBackThroughTheShellInEveryContext_data();
    void expandedTextsComeBackThroughTheShellInEveryContext();
};

namespace {

// Names an attacker could put into a layout: every shell metacharacter, every
// control character, quotes of each kind, and ways out of each quoting context.
// marker.sh, when it runs, leaves the marker behind.
QStringList hostileNames(const QString& marker)
{
    // Names with line ends would put a command on a line of its own if the line end got through
    // unquoted; the variants with a quote on either side first try to close the quotes around
    // them. The last name looks like field codes, which must not be expanded when they arrive as
    // part of a name.
    QStringList names = { QStringLiteral("; touch %1").arg(marker), QStringLiteral("$(touch %1)").arg(marker),
        QStringLiteral("`touch %1`").arg(marker), QStringLiteral("a && touch %1").arg(marker),
        QStringLiteral("x\n%1.sh\ny").arg(marker), QStringLiteral("x\ntouch %1\ny").arg(marker),
        QStringLiteral("x'\ntouch %1\n'y").arg(marker), QStringLiteral("x\"\ntouch %1\n\"y").arg(marker),
        QStringLiteral("'; touch %1; '").arg(marker), QStringLiteral("\"; touch %1; \"").arg(marker),
        QStringLiteral("\\\"$(touch %1)").arg(marker), QStringLiteral("`touch %1`\\`").arg(marker),
        QStringLiteral(") ; touch %1 ; (").arg(marker),
        QStringLiteral("' \" \\ * ? [a] ~ # | & < > ( ) { } ! % $HOME ${HOME}"),
        QString::fromUtf8("Ölé 字 \t tab \U0001F600 𝄞"), QStringLiteral("-n"),
        QStringLiteral("%c %i %%width%%") };
    QString controls;
    for (ushort u = 1; u < 0x20; ++u)
        controls += QChar(u);
    // NUL gets a name of its own, with a command behind it, because a program argument ends at its
    // first NUL: left in, it would cut off the rest of the script.
    names << controls + QChar(0x7f)
          << QStringLiteral("a") + QChar(0) + QStringLiteral("; touch %1").arg(marker);
    // The fixed seed gives the same names on every run, so a failure can be repeated.
    QRandomGenerator random(4711);
    // Each character here is a single UTF-16 unit, so picking by index cannot tear a surrogate
    // pair apart.
    const QString alphabet
        = QString::fromUtf8(" !\"#$%&'()*+,-./0123456789:;<=>?@AZ[\\]^_`az{|}~\t\n\r\x01éß漢");
    for (int i = 0; i < 300; ++i) {
        QString name;
        // The upper bound is exclusive: names have 1 to 23 characters and are never empty.
        const int length = int(random.bounded(1, 24));
        for (int j = 0; j < length; ++j)
            name += alphabet.at(int(random.bounded(alphabet.size())));
        names << name;
    }
    return names;
}

// What the shell must give back: line ends and NULs carry no meaning in a
// display name and come back as blanks.
QString flattened(QString text)
{
    // Each character is replaced by itself, so the length stays the same: "a\r\nb" comes back with
    // two blanks, not one.
    for (QChar& c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0))
            c = QLatin1Char(' ');
    }
    return text;
}

} // namespace

void TestLaunchCommand::shellQuoteEscapesAllButPlainCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("quoted");
    // An empty text gives an empty string, not a pair of quotes, so it adds no word to a command
    // line.
    QTest::newRow("empty") << QString() << QString();
    // Letters, digits, slash and dot pass unchanged, but the hyphen gets a backslash although the
    // shell would not need it.
    QTest::newRow("plain") << "/usr/bin/gimp-2.10"
                           << "/usr/bin/gimp\\-2.10";
    QTest::newRow("blank") << "Text Editor"
                           << "Text\\ Editor";
    QTest::newRow("quotes") << "a'b\"c"
                            << "a\\'b\\\"c";
    QTest::newRow("underscore and dollar") << "x_$HOME"
                                           << "x\\_\\$HOME";
    QTest::newRow("non-ASCII letter") << QString::fromUtf8("Éditeur") << QString::fromUtf8("\\Éditeur");
    // A backslash before a line end would make the shell join the two lines and lose the
    // character, so a line end goes into single quotes instead.
    QTest::newRow("line end") << "a\nb"
                              << "a'\n'b";
    // The character takes two UTF-16 units but gets one backslash before the pair; one between the
    // halves would leave neither half encodable.
    QTest::newRow("beyond the basic plane")
        << QString::fromUtf8("a\U0001F600b") << QString::fromUtf8("a\\\U0001F600b");
}

void TestLaunchCommand::shellQuoteEscapesAllButPlainCharacters()
{
    QFETCH(QString, text);
    QFETCH(QString, quoted);
    QCOMPARE(shellQuote(text), quoted);
}

// Whatever the name, the shell must read the quoted form back as exactly that
// one word and run nothing else.
void TestLaunchCommand::shellQuoteGivesBackAnyNameThroughTheShell()
{
    const QString marker = QDir::tempPath() + QStringLiteral("/ran");
    QStringList names = { QStringLiteral("; touch %1").arg(marker), QStringLiteral("$(touch %1)").arg(marker),
        QStringLiteral("`touch %1`").arg(marker), QStringLiteral("a && touch %1").arg(marker),
        QStringLiteral("' \" \\ * ? [a] ~ # | & < > ( ) { } ! %"),
        QString::fromUtf8("Ölé 字 \t tab \U0001F600 𝄞"), QStringLiteral("line\nend"), QStringLiteral("-n") };
    // Random strings over printable ASCII and a few non-ASCII letters.
    QRandomGenerator random(4711);
    const QString alphabet = QString::fromUtf8(" !\"#$%&'()*+,-./0123456789:;<=>?@AZ[\\]^_`az{|}~\t\néß漢");
    for (int i = 0; i < 200; ++i) {
        QString name;
        const int length = int(random.bounded(1, 24));
        for (int j = 0; j < length; ++j)
            name += alphabet.at(int(random.bounded(alphabet.size())));
        names << name;
    }
    QString script;
    // The shell's printf turns \0 into a NUL byte, which none of these names contains, so it can
    // separate them even when they hold blanks or line ends. A quote left open in one line would
    // swallow the lines after it and upset the word count.
    for (const QString& name : names)
        script += QStringLiteral("printf '%s\\0' ") + shellQuote(name) + QLatin1Char('\n');
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), script });
    // This also fails when the shell cannot be started or does not end within the default timeout.
    QVERIFY(shell.waitForFinished());
    QCOMPARE(shell.exitStatus(), QProcess::NormalExit);
    QCOMPARE(shell.exitCode(), 0);
    const QList<QByteArray> words = shell.readAllStandardOutput().split('\0');
    // The output ends with a NUL, so the split leaves one empty piece at the end: 8 fixed and 200
    // random names give 209 pieces.
    QCOMPARE(words.size(), names.size() + 1);
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(QString::fromLocal8Bit(words.at(i)), names.at(i));
    QVERIFY(!QFile::exists(marker));
}

void TestLaunchCommand::commandNameEndsAtFirstPlainBlank_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("single word") << "gimp"
                                 << "gimp";
    QTest::newRow("trailing blank") << "gimp "
                                    << "gimp";
    QTest::newRow("options") << "firefox -new-window x"
                             << "firefox";
    // The quotes stay in the result, so the name is still in shell form and not a plain path.
    QTest::newRow("quoted path with blank") << "\"/opt/My App/run\" --x"
                                            << "\"/opt/My App/run\"";
    QTest::newRow("escaped blank") << "/opt/My\\ App/run --x"
                                   << "/opt/My\\ App/run";
    // The backslash takes the meaning from the first quote, so the blank after b lies outside
    // quotes and ends the name.
    QTest::newRow("escaped quote does not open") << "a\\\"b c\""
                                                 << "a\\\"b";
    QTest::newRow("tab is ordinary") << "a\tb c"
                                     << "a\tb";
    QTest::newRow("single quotes are ordinary") << "'a b' c"
                                                << "'a";
    // Leading blanks are not skipped: the name ends before it has begun and is empty.
    QTest::newRow("leading blank") << " gimp"
                                   << "";
    // Without a closing quote no blank counts as plain, and the whole text is the name.
    QTest::newRow("unclosed quote") << "\"a b c"
                                    << "\"a b c";
}

void TestLaunchCommand::commandNameEndsAtFirstPlainBlank()
{
    QFETCH(QString, command);
    QFETCH(QString, name);
    QCOMPARE(commandName(command), name);
}

void TestLaunchCommand::fieldCodesExpand_data()
{
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("command");
    QTest::newRow("url list") << "gimp %U"
                              << "GIMP"
                              << ""
                              << "gimp ";
    // Each code vanishes but the blanks around it stay: four codes between a and b leave five
    // blanks.
    QTest::newRow("file codes") << "a %u %f %F %m b"
                                << ""
                                << ""
                                << "a     b";
    // When the quotes hold nothing but the name code, they are replaced along with it. Kept, they
    // would make the backslash before the blank part of the title.
    QTest::newRow("name in double quotes") << "ed --title \"%c\""
                                           << "Text Editor"
                                           << ""
                                           << "ed --title Text\\ Editor";
    QTest::newRow("name in single quotes") << "ed --title '%c'"
                                           << "Text Editor"
                                           << ""
                                           << "ed --title Text\\ Editor";
    QTest::newRow("bare name") << "ed %c"
                               << "A;B"
                               << ""
                               << "ed A\\;B";
    QTest::newRow("icon") << "app %i"
                          << ""
                          << "/usr/share/icons/a b.png"
                          << "app --icon /usr/share/icons/a\\ b.png";
    // The option is written even without an icon, with nothing after its blank.
    QTest::newRow("empty icon") << "app %i"
                                << ""
                                << ""
                                << "app --icon ";
    QTest::newRow("screen size") << "tv --geometry %%width%%x%%height%%"
                                 << ""
                                 << ""
                                 << "tv --geometry 1024x600";
    QTest::newRow("unknown codes stay") << "a %k %d %n %% %v"
                                        << ""
                                        << ""
                                        << "a %k %d %n %% %v";
    QTest::newRow("case-sensitive") << "a %C %I %M"
                                    << ""
                                    << ""
                                    << "a %C %I %M";
    // Text that has been put in is not searched for codes again, so the %i and %%width%% of the
    // name stay as text.
    QTest::newRow("name holding codes") << "ed %c"
                                        << "x%i%%width%%"
                                        << "i"
                                        << "ed x\\%i\\%\\%width\\%\\%";
    // The percent sign of the name meets the i that follows the code. Replacing one code after
    // another over the whole text could take the two for an icon code.
    QTest::newRow("name ending in percent") << "ed %ci"
                                            << "50%"
                                            << "ico"
                                            << "ed 50\\%i";
    // Unlike shellQuote, which keeps a line end, the expansion turns it into a blank.
    QTest::newRow("line end in a bare name") << "ed %c"
                                             << "a\nb"
                                             << ""
                                             << "ed a\\ b";
    // With other text in the quotes they stay, and an apostrophe in the name is written as '\'':
    // close, escaped apostrophe, open again.
    QTest::newRow("name inside a single-quoted word") << "ed '--title=%c'"
                                                      << "a'b\nc"
                                                      << ""
                                                      << "ed '--title=a'\\''b c'";
    // Inside double quotes just the dollar sign, quote, backquote and backslash need a backslash;
    // one before the blank would show up in the word.
    QTest::newRow("name inside a double-quoted word") << "ed \"--title=%c\""
                                                      << "$x\"`\\ y"
                                                      << ""
                                                      << "ed \"--title=\\$x\\\"\\`\\\\ y\"";
    // Quotes around an icon code are kept, unlike those around a name code, so the option and the
    // path become one word.
    QTest::newRow("icon inside single quotes") << "app '%i'"
                                               << ""
                                               << "a'b"
                                               << "app '--icon a'\\''b'";
    QTest::newRow("escaped code stays") << "ed \\%c"
                                        << "x"
                                        << ""
                                        << "ed \\%c";
    // Within double quotes the single quotes are ordinary characters, so they must stay and the
    // name is escaped for double quotes.
    QTest::newRow("code in single quotes not taken as the quoted form") << "ed \"'%c'\""
                                                                        << "a b"
                                                                        << ""
                                                                        << "ed \"'a b'\"";
}

void TestLaunchCommand::fieldCodesExpand()
{
    QFETCH(QString, exec);
    QFETCH(QString, name);
    QFETCH(QString, icon);
    QFETCH(QString, command);
    QCOMPARE(expandFieldCodes(exec, name, icon, QSize(1024, 600)), command);
}

void TestLaunchCommand::expandedTextsComeBackThroughTheShellInEveryContext_data()
{
    // Each template prints its words NUL-separated; "expected" gives the word
    // the name must come back as, with N for the name.
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QString>("expected");
    // The %s of the printf passes through the expansion untouched, as it is no field code; these
    // templates rely on that.
    QTest::newRow("bare") << "printf '%s\\0' %c"
                          << "N";
    QTest::newRow("quoted name code") << "printf '%s\\0' '%c'"
                                      << "N";
    QTest::newRow("double-quoted name code") << "printf '%s\\0' \"%c\""
                                             << "N";
    QTest::newRow("inside single quotes") << "printf '%s\\0' '--title=%c'"
                                          << "--title=N";
    QTest::newRow("inside double quotes") << "printf '%s\\0' \"--title=%c\""
                                          << "--title=N";
    QTest::newRow("icon inside single quotes") << "printf '%s\\0' '%i'"
                                               << "--icon N";
    // A substitution starts afresh inside the double quotes, so the name stands bare there. The
    // shell drops line ends at the end of a substitution's output; names survive because theirs
    // are already blanks.
    QTest::newRow("command substitution in double quotes") << "printf '%s\\0' \"<$(printf '%s' %c)>\""
                                                           << "<N>";
    QTest::newRow("single quotes in a substitution") << "printf '%s\\0' \"$(printf '%s' 'x%cx')\""
                                                     << "xNx";
    // The shell takes away one layer of backslashes inside backquotes before it reads the command,
    // so the name needs more escaping here than in $( ).
    QTest::newRow("backquotes in double quotes") << "printf '%s\\0' \"`printf '%s' %c`\""
                                                 << "N";
    QTest::newRow("double quotes in backquotes") << "printf '%s\\0' \"`printf '%s' \"%c\"`\""
                                                 << "N";
    // That layer is removed even within single quotes, where a backslash would otherwise be an
    // ordinary character.
    QTest::newRow("single quotes in backquotes") << "printf '%s\\0' \"`printf '%s' 'y%c'`\""
                                                 << "yN";
}

// Whatever the name and wherever its code stands, the shell must read back
// exactly the name (line ends as blanks) and run nothing else.
void TestLaunchCommand::expandedTextsComeBackThroughTheShellInEveryContext()
{
    QFETCH(QString, exec);
    QFETCH(QString, expected);
    const QString marker = QDir::tempPath() + QStringLiteral("/ran");
    QFile program(marker + QStringLiteral(".sh"));
    QVERIFY(program.open(QIODevice::WriteOnly));
    // $0 is the path the script was started by, so running it leaves a file of that path plus
    // ".ran", apart from the marker that the touch commands would make.
    program.write("#!/bin/sh\ntouch \"$0.ran\"\n");
    // Closed before the shell starts, since a file still open for writing cannot be executed on
    // Linux.
    program.close();
    QVERIFY(program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QStringList names = hostileNames(marker);
    // With an icon code the hostile text goes in as the icon and the name stays empty; otherwise
    // it is the other way round.
    const bool iconCode = exec.contains(QLatin1String("%i"));
    QString script;
    for (const QString& name : names) {
        const QString command = iconCode ? expandFieldCodes(exec, QString(), name, QSize(1, 1))
                                         : expandFieldCodes(exec, name, QString(), QSize(1, 1));
        script += command + QLatin1Char('\n');
    }
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), script });
    QVERIFY(shell.waitForFinished());
    QCOMPARE(shell.exitStatus(), QProcess::NormalExit);
    // The shell's exit code is that of the last command alone, so an unknown command further up
    // would show only in its error output.
    QCOMPARE(QString::fromLocal8Bit(shell.readAllStandardError()), QString());
    QCOMPARE(shell.exitCode(), 0);
    const QList<QByteArray> words = shell.readAllStandardOutput().split('\0');
    // 19 fixed and 300 random names give 320 pieces, the last one empty.
    QCOMPARE(words.size(), names.size() + 1);
    for (int i = 0; i < names.size(); ++i) {
        QString want = expected;
        // The replacement does not look again at what it has put in, so an N inside a name does no
        // harm.
        want.replace(QLatin1Char('N'), flattened(names.at(i)));
        QCOMPARE(QString::fromUtf8(words.at(i)), want);
    }
    QVERIFY(!QFile::exists(marker));
    QVERIFY(!QFile::exists(program.fileName() + QStringLiteral(".ran")));
}

QTEST_GUILESS_MAIN(TestLaunchCommand)
#include "tst_launchcommand.moc"
