/*
 * Exercises three text functions in process: quoting a text for the shell, cutting the program
 * name off a command line, and expanding field codes in a desktop entry's command. Each has a
 * table of inputs and exact expected strings that feeds a single comparison. The quoting is also
 * tried for real: fixed and random names go through one /bin/sh run and must come back unchanged.
 * The tests share no state and can run in any order.
 */
#include "launchcommand.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

class TestLaunchCommand : public QObject {
    Q_OBJECT

private slots:
    void shellQuoteEscapesAllButPlainCharacters_data();
    void shellQuoteEscapesAllButPlainCharacters();
    void shellQuoteGivesBackAnyNameThroughTheShell();
    void commandNameEndsAtFirstPlainBlank_data();
    void commandNameEndsAtFirstPlainBlank();
    void fieldCodesExpand_data();
    void fieldCodesExpand();
};

void TestLaunchCommand::shellQuoteEscapesAllButPlainCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("quoted");
    // Empty text gives empty output, not a pair of quotes, so an empty name adds no word to the
    // command.
    QTest::newRow("empty") << QString() << QString();
    // Slash, dot, letters and digits pass as they are, but the hyphen gets a backslash.
    QTest::newRow("plain") << "/usr/bin/gimp-2.10"
                           << "/usr/bin/gimp\\-2.10";
    QTest::newRow("blank") << "Text Editor"
                           << "Text\\ Editor";
    QTest::newRow("quotes") << "a'b\"c"
                            << "a\\'b\\\"c";
    QTest::newRow("underscore and dollar") << "x_$HOME"
                                           << "x\\_\\$HOME";
    // The unescaped letters are the ASCII ones; the shell drops the extra backslash, so escaping
    // too much does no harm.
    QTest::newRow("non-ASCII letter") << QString::fromUtf8("Éditeur") << QString::fromUtf8("\\Éditeur");
    // A shell removes a backslash together with the line end after it, so a line end has to go in
    // single quotes to survive.
    QTest::newRow("line end") << "a\nb"
                              << "a'\n'b";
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
    // The first four names below would create this file if any part of them ran as a command.
    const QString marker = QDir::tempPath() + QStringLiteral("/ran");
    QStringList names = { QStringLiteral("; touch %1").arg(marker), QStringLiteral("$(touch %1)").arg(marker),
        QStringLiteral("`touch %1`").arg(marker), QStringLiteral("a && touch %1").arg(marker),
        QStringLiteral("' \" \\ * ? [a] ~ # | & < > ( ) { } ! %"), QString::fromUtf8("Ölé 字 \t tab"),
        QStringLiteral("line\nend"), QStringLiteral("-n") };
    // Random strings over printable ASCII and a few non-ASCII letters.
    QRandomGenerator random(4711);
    const QString alphabet = QString::fromUtf8(" !\"#$%&'()*+,-./0123456789:;<=>?@AZ[\\]^_`az{|}~\t\néß漢");
    for (int i = 0; i < 200; ++i) {
        QString name;
        // Lengths run from 1 to 23, and the fixed seed makes every run try the same names.
        const int length = int(random.bounded(1, 24));
        for (int j = 0; j < length; ++j)
            name += alphabet.at(int(random.bounded(alphabet.size())));
        names << name;
    }
    // One printf line per name. Each word is ended by a NUL, which no name contains, so names with
    // line ends can still be told apart. The single quotes leave the \0 for printf to interpret.
    QString script;
    for (const QString& name : names)
        script += QStringLiteral("printf '%s\\0' ") + shellQuote(name) + QLatin1Char('\n');
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), script });
    QVERIFY(shell.waitForFinished());
    QCOMPARE(shell.exitStatus(), QProcess::NormalExit);
    QCOMPARE(shell.exitCode(), 0);
    const QList<QByteArray> words = shell.readAllStandardOutput().split('\0');
    // The last NUL leaves one empty piece: 8 fixed and 200 random names give 209 pieces. A name
    // that fell into two words would make printf use its format again and raise the count.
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
    // The result is a raw slice of the command: quotes and backslashes stay in it, and a blank
    // inside double quotes or after a backslash does not end it.
    QTest::newRow("quoted path with blank") << "\"/opt/My App/run\" --x"
                                            << "\"/opt/My App/run\"";
    QTest::newRow("escaped blank") << "/opt/My\\ App/run --x"
                                   << "/opt/My\\ App/run";
    // Since the escaped quote opens nothing, the blank after b is plain and ends the name.
    QTest::newRow("escaped quote does not open") << "a\\\"b c\""
                                                 << "a\\\"b";
    QTest::newRow("tab is ordinary") << "a\tb c"
                                     << "a\tb";
    QTest::newRow("single quotes are ordinary") << "'a b' c"
                                                << "'a";
    // Leading blanks are not skipped, so the name ends at position 0 and is empty.
    QTest::newRow("leading blank") << " gimp"
                                   << "";
    // Without a closing quote no blank counts as plain, and the name runs to the end.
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
    // The four codes vanish but the blanks around them stay: five blanks remain between a and b.
    QTest::newRow("file codes") << "a %u %f %F %m b"
                                << ""
                                << ""
                                << "a     b";
    // The quotes around %c go away, because the inserted name brings its own backslashes, and
    // inside quotes these would reach the program as text.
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
    // The option is written even when there is no icon to follow it.
    QTest::newRow("empty icon") << "app %i"
                                << ""
                                << ""
                                << "app --icon ";
    QTest::newRow("screen size") << "tv --geometry %%width%%x%%height%%"
                                 << ""
                                 << ""
                                 << "tv --geometry 1024x600";
    // A lone %% is not reduced to one percent sign either.
    QTest::newRow("unknown codes stay") << "a %k %d %n %% %v"
                                        << ""
                                        << ""
                                        << "a %k %d %n %% %v";
    QTest::newRow("case-sensitive") << "a %C %I %M"
                                    << ""
                                    << ""
                                    << "a %C %I %M";
    // Inserted text is not searched for codes again: the %i and %%width%% of the name come out as
    // escaped characters, although an icon is given.
    QTest::newRow("name holding codes") << "ed %c"
                                        << "x%i%%width%%"
                                        << "i"
                                        << "ed x\\%i\\%\\%width\\%\\%";
    // The percent sign that ends the name must not join the i after %c to form an icon code.
    QTest::newRow("name ending in percent") << "ed %ci"
                                            << "50%"
                                            << "ico"
                                            << "ed 50\\%i";
}

void TestLaunchCommand::fieldCodesExpand()
{
    QFETCH(QString, exec);
    QFETCH(QString, name);
    QFETCH(QString, icon);
    QFETCH(QString, command);
    // The size is the same for every row; only the screen size row depends on it.
    QCOMPARE(expandFieldCodes(exec, name, icon, QSize(1024, 600)), command);
}

QTEST_GUILESS_MAIN(TestLaunchCommand)
#include "tst_launchcommand.moc"
