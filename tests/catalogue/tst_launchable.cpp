// SPDX-License-Identifier: GPL-2.0-or-later
// From a catalogue entry to the record a cell launches.

#include "applicationitem.h"
#include "categoryitem.h"
#include "fixture.h"
#include "launchable.h"
#include "paths.h"

#include <QDir>
#include <QTest>

// Checks the steps that turn a catalogue entry into what a cell starts: resolving the shortcut
// path, finding the program word in the extra arguments, and laying catalogue values over the
// desktop entry. The first two are tables of strings compared with QTEST. The last writes a
// desktop entry to the temporary folder, fills a CategoryItem, calls makeApplicationItem() and
// joins the resulting fields with bars, so that one expected string describes most of the record.
class TestLaunchable : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shortcutPath_data();
    void shortcutPath();
    void extraArgsProgramSkipsOptionsAndSudo_data();
    void extraArgsProgramSkipsOptionsAndSudo();
    void catalogueValuesLaidOverDesktopEntry_data();
    void catalogueValuesLaidOverDesktopEntry();
};

void TestLaunchable::shortcutPath_data()
{
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QString>("path");
    // The rows append to this value directly, so the slash between folder and file has to come
    // from the constant itself.
    const QString apps = QString::fromUtf8(Paths::applicationsDir);
    QTest::newRow("bare name in the applications folder") << "xterm.desktop" << apps + "xterm.desktop";
    QTest::newRow("relative path below it") << "kde4/a.desktop" << apps + "kde4/a.desktop";
    QTest::newRow("absolute path unchanged") << "/opt/x/a.desktop"
                                             << "/opt/x/a.desktop";
}

void TestLaunchable::shortcutPath()
{
    QFETCH(QString, shortcut);
    QTEST(desktopEntryPath(shortcut), "path");
}

void TestLaunchable::extraArgsProgramSkipsOptionsAndSudo_data()
{
    QTest::addColumn<QString>("extraArgs");
    QTest::addColumn<QString>("program");
    QTest::newRow("first word") << "/usr/bin/tool -x"
                                << "/usr/bin/tool";
    QTest::newRow("sudo and its options skipped") << "sudo -E /usr/bin/tool -x"
                                                  << "/usr/bin/tool";
    QTest::newRow("any word holding sudo skipped") << "gksudo tool"
                                                   << "tool";
    // The option -u is dropped, but root is not recognised as its value and so counts as the first
    // plain word.
    QTest::newRow("option values are not skipped") << "sudo -u root tool"
                                                   << "root";
    // The two leading blanks make empty words, which are passed over; the tab does not split, so a
    // and b stay one word.
    QTest::newRow("split at single blanks only") << "  a\tb  c"
                                                 << "a\tb";
    QTest::newRow("only options") << "sudo -E --x"
                                  << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestLaunchable::extraArgsProgramSkipsOptionsAndSudo()
{
    QFETCH(QString, extraArgs);
    QTEST(extraArgsProgram(extraArgs), "program");
}

void TestLaunchable::catalogueValuesLaidOverDesktopEntry_data()
{
    // An entry: "file" is the desktop entry (none: no shortcut; "<missing>":
    // a shortcut to nothing), "over" the catalogue's name|desc|icon|selected,
    // "extra" its extra arguments. Expected: exec (after "terminal: " when it
    // runs in the terminal)|name|desc|icon|selected, or
    // "<none>" when no cell is to be made.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("over");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("expected");

    const QByteArray calc = "[Desktop Entry]\nName=Calc\nExec=calc %f\nIcon=calc\n";
    QTest::newRow("desktop entry alone; desc copies the name") << calc << false << "|||"
                                                               << ""
                                                               << "calc %f|Calc|Calc|calc|";
    // The extra arguments go after the whole Exec value, field code included: "calc %f" and
    // "--big" give "calc %f --big".
    QTest::newRow("catalogue values win") << calc << false << "Mine|Sums|/i/n.png|/i/s.png"
                                          << "--big"
                                          << "calc %f --big|Mine|Sums|/i/n.png|/i/s.png";
    // The entry has no Comment, so desc is filled from the name, and from the name after the
    // catalogue has replaced it: Mine, not Calc.
    QTest::newRow("catalogue name becomes the desc") << calc << false << "Mine|||"
                                                     << ""
                                                     << "calc %f|Mine|Mine|calc|";
    // Without a desktop entry the command in front of the extra arguments is empty, but the
    // joining blank stays, hence the leading space in the expected exec.
    QTest::newRow("no shortcut: a blank and the extra arguments") << QByteArray() << false << "Tool|||"
                                                                  << "/usr/bin/tool -x"
                                                                  << " /usr/bin/tool -x|Tool|Tool||";
    QTest::newRow("terminal program runs in the terminal, extra arguments last")
        << QByteArray("[Desktop Entry]\nName=Vim\nExec=vim %F\nTerminal=true\n") << false << "|||"
        << "-R"
        << "terminal: vim %F -R|Vim|Vim||";
    QTest::newRow("unreadable desktop entry gives no cell") << QByteArray("<missing>") << false << "Mine|||"
                                                            << ""
                                                            << "<none>";
    QTest::newRow("folder keeps only its id and names") << QByteArray() << true << "Games||/i/f.png|"
                                                        << ""
                                                        << "|Games|Games|/i/f.png|";
}

void TestLaunchable::catalogueValuesLaidOverDesktopEntry()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, folder);
    QFETCH(QString, over);
    QFETCH(QString, extra);
    QFETCH(QString, expected);

    CategoryItem item;
    if (!file.isEmpty()) {
        item.shortcut = QDir::tempPath() + QStringLiteral("/entry.desktop");
        // Rows share this path, so the file of an earlier row has to go; otherwise "<missing>"
        // would find it and a record would be made.
        QFile::remove(item.shortcut);
        if (file != "<missing>")
            Fixture::writeFile(item.shortcut, file);
    }
    // Each row needs three bars in over, even for empty values: "|||" splits into four empty
    // strings, while fewer parts would put at(3) out of range.
    const QStringList values = over.split(QLatin1Char('|'));
    item.name = values.at(0);
    item.desc = values.at(1);
    item.icon = values.at(2);
    item.selectedIcon = values.at(3);
    item.extraArgs = extra;
    item.isFolder = folder;
    if (folder)
        item.folderId = QStringLiteral("games");

    const auto record = makeApplicationItem(item, QStringLiteral("en"));
    if (expected == QLatin1String("<none>")) {
        // A row that expects no cell has to end here, because the lines below dereference record.
        QVERIFY(!record);
        return;
    }
    QVERIFY(record);
    // The terminal flag is folded into the text, so a wrong flag shows up in the same comparison
    // as a wrong command.
    const QString exec = (record->terminal ? QStringLiteral("terminal: ") : QString()) + record->exec;
    QCOMPARE(QStringList({ exec, record->name, record->desc, record->icon, record->selectedIcon })
                 .join(QLatin1Char('|')),
        expected);
    // These two fields are not in the joined string. An entry that is no folder has to come out
    // with an empty folderId.
    QCOMPARE(record->isFolder, folder);
    QCOMPARE(record->folderId, folder ? QStringLiteral("games") : QString());
}

QTEST_GUILESS_MAIN(TestLaunchable)
#include "tst_launchable.moc"
