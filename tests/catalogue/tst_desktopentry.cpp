// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop-entry reader and the icon search, as pure functions on files.

#include "applicationitem.h"
#include "desktopentry.h"
#include "fixture.h"
#include "launchable.h"
#include "paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

// Writes small desktop entry and icon files, runs the reading and search functions on them, and
// compares the results with tables. Most checks are pairs: the method ending in _data fills rows,
// and its partner runs once per row and fetches the columns by name. Entries are read in two ways,
// parseDesktopEntry for everything found in the file and readDesktopEntry for the record a cell
// uses, and several checks hold the two against each other. The icon rows write below system
// folders, so they depend on the overlays that initTestCase sets up before the first check.
class TestDesktopEntry : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void readsKeysByPrefix_data();
    void readsKeysByPrefix();
    void unreadableFileGivesNothing();
    void onlyRegularFilesOfBoundedSizeAreRead_data();
    void onlyRegularFilesOfBoundedSizeAreRead();
    void readsFiltersAndIgnoredKeys();
    void readsDesktopActions_data();
    void readsDesktopActions();
    void actionsOfInstalledEntries_data();
    void actionsOfInstalledEntries();
    void languageFallbacks_data();
    void languageFallbacks();
    void iconSearchOrder_data();
    void iconSearchOrder();

private:
    QStringList created;
};

// Qt Test calls this once before all checks, and when it fails none of them runs, so no row tries
// to write into an icon folder that has no writable layer.
void TestDesktopEntry::initTestCase()
{
    // Icon folders are system folders; the test works on writable layers over them.
    QVERIFY(Fixture::overlayWritable(QString::fromUtf8(Paths::iconsDir)));
    QVERIFY(Fixture::overlayWritable(QString::fromUtf8(Paths::pixmapsDir)));
}

// The columns after the language are the fields expected in the record, and an empty string there
// means the field must stay empty. Bare string literals are stored as QString, while content needs
// its explicit QByteArray to match the type of its column.
void TestDesktopEntry::readsKeysByPrefix_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QString>("wmClass");
    QTest::addColumn<bool>("notify");

    const QString de = QStringLiteral("de_DE");
    QTest::newRow("localizedNameByExactTag")
        << QByteArray("[Desktop Entry]\nName=Calc\nName[de_DE]=Rechner\n") << de << "Rechner"
        << ""
        << ""
        << "" << false;
    // Name[de_DE] is absent, so the one fallback of de_DE, which is de, supplies the name.
    QTest::newRow("bareLanguageWhenNoExactTag")
        << QByteArray("Name=Calc\nName[de]=Rechner\n") << de << "Rechner"
        << ""
        << ""
        << "" << false;
    // The rank of the tag decides, not the place in the file: Name[de] comes first and plain Name
    // last, yet neither displaces Name[de_DE].
    QTest::newRow("exactTagBeatsFallback")
        << QByteArray("Name[de]=Rechner\nName[de_DE]=Taschenrechner\nName=Calc\n") << de << "Taschenrechner"
        << ""
        << ""
        << "" << false;
    // Closeness of the language is weighed before the key, so a GenericName in the exact language
    // wins over a Name that matches only through the fallback de.
    QTest::newRow("exactGenericNameBeatsFallbackName")
        << QByteArray("Name[de]=Rechner\nGenericName[de_DE]=Taschenrechner\nName=Calc\n") << de
        << "Taschenrechner"
        << ""
        << ""
        << "" << false;
    // All three forms are present in reverse order of rank. For de_DE@euro the order is de_DE,
    // de@euro, de, so DD wins over DE and D.
    QTest::newRow("fallbacksInOrder")
        << QByteArray("Name[de]=D\nName[de@euro]=DE\nName[de_DE]=DD\nName=Calc\n") << "de_DE@euro"
        << "DD"
        << ""
        << ""
        << "" << false;
    QTest::newRow("modifierBeforeBareLanguage")
        << QByteArray("Name[de]=D\nName[de@euro]=DE\nName=Calc\n") << "de_DE@euro"
        << "DE"
        << ""
        << ""
        << "" << false;
    // de_AT shares only the language with de_DE and is not among its fallbacks, so the
    // untranslated name is used.
    QTest::newRow("otherCountryIsNoFallback")
        << QByteArray("Name=Calc\nName[de_AT]=Rechner\n") << de << "Calc"
        << ""
        << ""
        << "" << false;
    // An empty translation counts as none. The exact tag has no text, so the search goes on to
    // Name[de] and gives R instead of a blank name.
    QTest::newRow("emptyTranslationFallsThrough")
        << QByteArray("Name=Calc\nName[de_DE]=\nName[de]=R\n") << de << "R"
        << ""
        << ""
        << "" << false;
    QTest::newRow("localizedNameBeatsGenericName")
        << QByteArray("Name[de_DE]=Rechner\nGenericName[de_DE]=Taschenrechner\nName=Calc\n") << de
        << "Rechner"
        << ""
        << ""
        << "" << false;
    // GenericName is used here only because it is translated; its plain form, Calculator, does not
    // compete with Name.
    QTest::newRow("localizedGenericNameBeatsPlainName")
        << QByteArray("Name=Calc\nGenericName[de_DE]=Taschenrechner\nGenericName=Calculator\n") << de
        << "Taschenrechner"
        << ""
        << ""
        << "" << false;
    QTest::newRow("englishTag") << QByteArray("Name=Editor\nName[en]=Text Editor\n") << "en"
                                << "Text Editor"
                                << ""
                                << ""
                                << "" << false;
    // A tag without its closing bracket makes the whole line void: it gives no translation, and it
    // does not overwrite the plain name although it begins with Name.
    QTest::newRow("tagWithoutBracketIsSkipped")
        << QByteArray("Name=Calc\nName[de_DE=Rechner\n") << de << "Calc"
        << ""
        << ""
        << "" << false;
    // The entry's own keys are recognised by how the line begins, so NameSuffix is taken for Name
    // and, being the later line, replaces Calc. Keys in action groups follow another rule, see the
    // row on keys matched whole.
    QTest::newRow("nameSuffixCountsAsPlainName") << QByteArray("Name=Calc\nNameSuffix=X\n") << "en"
                                                 << "X"
                                                 << ""
                                                 << ""
                                                 << "" << false;
    // Icons are not chosen by language. Icon[de] begins with Icon and comes later, so it wins even
    // though the language asked for is en.
    QTest::newRow("iconTranslationOverwritesIcon") << QByteArray("Icon=calc\nIcon[de]=x\n") << "en"
                                                   << ""
                                                   << "x"
                                                   << ""
                                                   << "" << false;
    // The match is made at the start of the line, so TryExec, which merely contains Exec, leaves
    // the command alone.
    QTest::newRow("tryExecIsNotExec") << QByteArray("Exec=calc %f\nTryExec=/usr/bin/calc\n") << "en"
                                      << ""
                                      << ""
                                      << "calc %f"
                                      << "" << false;
    // The action group repeats Name, Exec, Icon and StartupNotify with other values. If its lines
    // were read as the entry's own, the name would be Neues Fenster and notify would be false.
    QTest::newRow("actionGroupsChangeNothing")
        << QByteArray("[Desktop Entry]\nName=Pad\nName[de]=Block\nExec=pad %U\nIcon=pad\n"
                      "StartupNotify=true\nActions=new;\n\n[Desktop Action new]\nName=New Window\n"
                      "Name[de]=Neues Fenster\nExec=pad --win\nIcon=other\nStartupNotify=false\n")
        << de << "Block"
        << "pad"
        << "pad %U"
        << "" << true;
    QTest::newRow("otherGroupBeforeTheEntry")
        << QByteArray("[X-Extra]\nExec=wrong\n[Desktop Entry]\nExec=right\n") << "en"
        << ""
        << ""
        << "right"
        << "" << false;
    // Lines before the first group header are read as if they stood in the entry's group, which is
    // why many rows here can leave the header out. The header of an action group ends that
    // stretch, so late is not taken.
    QTest::newRow("linesBeforeAnyGroupCount")
        << QByteArray("Exec=early\n[Desktop Action a]\nExec=late\n") << "en"
        << ""
        << ""
        << "early"
        << "" << false;
    // The record keeps the terminal flag apart from the command. The check puts "terminal: " in
    // front of exec when the flag is set, so this one column covers both.
    QTest::newRow("terminalProgramInTerminal")
        << QByteArray("[Desktop Entry]\nExec=vim %F\nTerminal=true\n") << "en"
        << ""
        << ""
        << "terminal: vim %F"
        << "" << false;
    // Terminal is an exception to matching by prefix: TerminalOptions=true must not switch the
    // terminal on.
    QTest::newRow("terminalFalseOrOtherKey")
        << QByteArray("[Desktop Entry]\nExec=vim\nTerminal=false\nTerminalOptions=true\n") << "en"
        << ""
        << ""
        << "vim"
        << "" << false;
    // The line is split at its first equals sign only, so A=B stays in the command, and %U is
    // handed on unexpanded.
    QTest::newRow("valueKeepsEqualsAndFieldCodes") << QByteArray("Exec=env A=B prog %U\n") << "en"
                                                   << ""
                                                   << ""
                                                   << "env A=B prog %U"
                                                   << "" << false;
    // Trimming is done on the line before it is split. The blanks after Writer go with the line's
    // end, but the one after the equals sign stays, giving " Writer". The key "Name " with its
    // blank is still recognised by its beginning.
    QTest::newRow("lineTrimmedButKeyAndValueNot") << QByteArray("   Name = Writer  \n\tExec=prog\t\n") << "en"
                                                  << " Writer"
                                                  << ""
                                                  << "prog"
                                                  << "" << false;
    QTest::newRow("commentWithoutKnownKeyIgnored") << QByteArray("# Name=Bogus\nName=Real\n") << "en"
                                                   << "Real"
                                                   << ""
                                                   << ""
                                                   << "" << false;
    QTest::newRow("startupKeys") << QByteArray("StartupWMClass=Gimp-2.10\nStartupNotify=True\n") << "en"
                                 << ""
                                 << ""
                                 << ""
                                 << "Gimp-2.10" << true;
    // This key sets the same flag as StartupNotify, and the letter case of the value does not
    // matter.
    QTest::newRow("kdeStartupNotifyUpperCase") << QByteArray("X-KDE-StartupNotify=TRUE\n") << "en"
                                               << ""
                                               << ""
                                               << ""
                                               << "" << true;
    // Only the word true, in whatever case, sets the flag; yes is read as false.
    QTest::newRow("startupNotifyYesIsFalse") << QByteArray("StartupNotify=yes\n") << "en"
                                             << ""
                                             << ""
                                             << ""
                                             << "" << false;
    // The literal is broken after \x9c because b and e are hexadecimal digits, and the compiler
    // would otherwise read them as part of the escape.
    QTest::newRow("utf8Name") << QByteArray("Name=Grafik-\xc3\x9c"
                                            "bersicht \xe2\x9c\x93\n")
                              << "en" << QStringLiteral("Grafik-\u00dcbersicht \u2713") << ""
                              << ""
                              << "" << false;
    // A readable file without known keys still gives a record, with empty fields. A null result is
    // kept for files that cannot be read.
    QTest::newRow("noRecognisedKey") << QByteArray("[Desktop Entry]\nType=Application\n\n") << "en"
                                     << ""
                                     << ""
                                     << ""
                                     << "" << false;
}

void TestDesktopEntry::readsKeysByPrefix()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, lang);
    const QString path = QDir::tempPath() + QStringLiteral("/entry.desktop");
    Fixture::writeFile(path, content);

    const auto record = readDesktopEntry(path, lang);
    QVERIFY(record);
    QTEST(record->name, "name");
    QTEST(record->icon, "icon");
    QTEST((record->terminal ? QStringLiteral("terminal: ") : QString()) + record->exec, "exec");
    QTEST(record->startupWMClass, "wmClass");
    QTEST(record->startupNotify, "notify");
    // These fields have no source in the file, so they must come back unset whatever the row
    // contains.
    QVERIFY(record->selectedIcon.isEmpty());
    QVERIFY(record->desc.isEmpty());
    QVERIFY(record->folderId.isEmpty());
    QVERIFY(!record->isFolder);
}

void TestDesktopEntry::unreadableFileGivesNothing()
{
    QVERIFY(!readDesktopEntry(QStringLiteral("/opt/no/such.desktop"), QStringLiteral("en")));
}

void TestDesktopEntry::onlyRegularFilesOfBoundedSizeAreRead_data()
{
    QTest::addColumn<QByteArray>("kind");
    // Opening a FIFO for reading normally blocks until a writer opens it, so a reader that did not
    // look at the file type first would hang here instead of failing.
    QTest::newRow("fifo without writer") << QByteArray("<fifo>");
    // Such a device never reports an end, so reading it whole would not finish.
    QTest::newRow("link to an endless device") << QByteArray("<zero>");
    QTest::newRow("folder") << QByteArray("<dir>");
    QTest::newRow("larger than the bound") << QByteArray("<large>");
}

void TestDesktopEntry::onlyRegularFilesOfBoundedSizeAreRead()
{
    QFETCH(QByteArray, kind);
    // The brackets are cut off to make the file name: "<fifo>" becomes /odd/fifo.desktop. Each
    // kind thus has a path of its own and does not meet what another row left there.
    const QString path = QDir::tempPath() + QStringLiteral("/odd/")
        + QString::fromLatin1(kind.mid(1, kind.size() - 2)) + QStringLiteral(".desktop");
    // The folder and the large file are made here, the other two by the fixture. "Name=Big" and
    // its newline are 9 bytes in front of maxDesktopEntrySize filler bytes, so the file is 9 bytes
    // over the bound.
    if (kind == "<dir>")
        QVERIFY(QDir().mkpath(path));
    else if (kind == "<large>")
        Fixture::writeFile(path, "Name=Big\n" + QByteArray(int(maxDesktopEntrySize), '#'));
    else
        QVERIFY(Fixture::makeEndlessFile(path, kind));
    QString reason;
    // A refusal must come with a reason in the out parameter, and the record reader below must
    // refuse the same file.
    QVERIFY(!parseDesktopEntry(path, QStringLiteral("en"), &reason));
    QVERIFY(!reason.isEmpty());
    QVERIFY(!readDesktopEntry(path, QStringLiteral("en")));
}

void TestDesktopEntry::readsFiltersAndIgnoredKeys()
{
    const QString path = QDir::tempPath() + QStringLiteral("/filters.desktop");
    Fixture::writeFile(path,
        "[Desktop Entry]\nType=Application\nName=Pad\nTryExec=/usr/bin/pad\nNoDisplay=true\nHidden=TRUE\n"
        "Categories=Qt;Utility;TextEditor;\nOnlyShowIn=XFCE;LXQt;\nNotShowIn=GNOME;\n"
        "[Desktop Action new]\nName=New\nName[de]=Neu\nExec=pad --new\nKeywords=x;\n"
        "[Desktop Action other]\nIcon=o\n");
    const std::optional<DesktopEntry> entry = parseDesktopEntry(path, QStringLiteral("de_DE"));
    QVERIFY(entry);
    QCOMPARE(entry->type, QStringLiteral("Application"));
    QCOMPARE(entry->tryExec, QStringLiteral("/usr/bin/pad"));
    QVERIFY(entry->noDisplay);
    QVERIFY(entry->hidden);
    // The closing semicolon of each list must not produce an empty last element.
    QCOMPARE(entry->categories, QStringList({ "Qt", "Utility", "TextEditor" }));
    QCOMPARE(entry->onlyShowIn, QStringList({ "XFCE", "LXQt" }));
    QCOMPARE(entry->notShowIn, QStringList({ "GNOME" }));
    // The language is de_DE, but the only Name[de] stands in an action group, so the entry's own
    // name still counts as not localized.
    QVERIFY(!entry->nameLocalized);
    // Keys the entry reader would know are reported, in file order, when they stand in an action
    // group, with the language tag shortened to [...]. Keywords is not such a key and is not
    // listed.
    QCOMPARE(entry->ignoredKeys,
        QStringList({ "Desktop Action new: Name", "Desktop Action new: Name[...]", "Desktop Action new: Exec",
            "Desktop Action other: Icon" }));
}

namespace {

// "id|name|icon|exec" per action.
QStringList describe(const QList<DesktopAction>& actions)
{
    // An empty field leaves two bars side by side: an action without icon reads "a|A||pad -a".
    QStringList out;
    for (const DesktopAction& action : actions)
        out << QStringList { action.id, action.name, action.icon, action.exec }.join(QLatin1Char('|'));
    return out;
}

} // namespace

void TestDesktopEntry::readsDesktopActions_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QStringList>("actions");
    // The text ends inside the entry's own group, so a row can go on with the Actions key at once.
    const QByteArray head = "[Desktop Entry]\nName=Pad\nExec=pad %U\n";
    QTest::newRow("in the order of the Actions key")
        << head
            + "Actions=b;a;\n[Desktop Action a]\nName=A\nExec=pad -a\n[Desktop Action b]\nName=B\n"
              "Icon=b-icon\nExec=pad -b %U\n"
        << "en" << QStringList { "b|B|b-icon|pad -b %U", "a|A||pad -a" };
    // Each action is resolved by itself: n has the exact tag, m only the fallback de, and o only a
    // French name, so o keeps its plain one.
    QTest::newRow("localized names by the entry's rule")
        << head
            + "Actions=n;m;o;\n[Desktop Action n]\nName=New\nName[de]=Neu\nName[de_DE]=Neu (DE)\nExec=n\n"
              "[Desktop Action m]\nName=More\nName[de]=Mehr\nExec=m\n"
              "[Desktop Action o]\nName=Other\nName[fr]=Autre\nExec=o\n"
        << "de_DE" << QStringList { "n|Neu (DE)||n", "m|Mehr||m", "o|Other||o" };
    // An action needs a listing, a group, a name and a command. Here gone has no group, nameless
    // no Name, dbus no Exec, and hidden is not in Actions, so ok alone remains.
    QTest::newRow("unlisted, undescribed, nameless and commandless left out")
        << head
            + "Actions=gone;nameless;dbus;ok\n[Desktop Action hidden]\nName=H\nExec=h\n"
              "[Desktop Action nameless]\nExec=x\n[Desktop Action dbus]\nName=D\n"
              "[Desktop Action ok]\nName=OK\nExec=ok\n"
        << "en" << QStringList { "ok|OK||ok" };
    // Unlike the entry's own keys, NameX and Executable are not taken for Name and Exec, and the
    // blank after the equals sign is dropped, giving "Spaced". A translated icon is passed over
    // even when its language is the one asked for.
    QTest::newRow("keys matched whole, blanks around the equals sign allowed")
        << head
            + "Actions=a;\n[Desktop Action a]\nNameX=no\nName = Spaced\nExecutable=no\nExec=a\n"
              "Icon[de]=localized-icon-ignored\n"
        << "de" << QStringList { "a|Spaced||a" };
    QTest::newRow("listed twice shows once") << head + "Actions=a;a;\n[Desktop Action a]\nName=A\nExec=a\n"
                                             << "en" << QStringList { "a|A||a" };
    QTest::newRow("the program's own keys stay the program's")
        << QByteArray("[Desktop Entry]\nName=Pad\nExec=pad\nIcon=pad\nActions=a;\n"
                      "[Desktop Action a]\nName=A\nExec=pad --a\nIcon=a\n")
        << "en" << QStringList { "a|A|a|pad --a" };
    // The description of an action does not show the terminal flag; the loop at the end of
    // readsDesktopActions compares it for every action.
    QTest::newRow("a terminal program's actions run in the terminal") << QByteArray(
        "[Desktop Entry]\nName=Top\nExec=top\nTerminal=true\nActions=t;\n"
        "[Desktop Action t]\nName=Tree\nExec=top -t\n") << "en" << QStringList { "t|Tree||top -t" };
    QTest::newRow("no Actions key, no actions") << head + "[Desktop Action a]\nName=A\nExec=a\n"
                                                << "en" << QStringList {};
}

void TestDesktopEntry::readsDesktopActions()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, lang);
    const QString path = QDir::tempPath() + QStringLiteral("/actions.desktop");
    Fixture::writeFile(path, content);
    const std::optional<DesktopEntry> entry = parseDesktopEntry(path, lang);
    QVERIFY(entry);
    QTEST(describe(entry->actions), "actions");
    // The cell's record carries them, and the program's own command is untouched.
    const std::unique_ptr<ApplicationItem> record = readDesktopEntry(path, lang);
    QVERIFY(record);
    // Both readers must agree on the actions, since the record is what the cell works with.
    QCOMPARE(record->actions, entry->actions);
    QVERIFY(!record->exec.contains(QLatin1String(" -a")));
    // A terminal program's actions run in the terminal as the program does.
    for (const DesktopAction& action : entry->actions)
        QCOMPARE(makeActionItem(*record, action)->terminal, entry->terminal);
}

// Desktop entries as Debian packages install them (the set-up installs
// both): a Qt and a GTK program. Only these two files are read.
void TestDesktopEntry::actionsOfInstalledEntries_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QStringList>("actions");
    QTest::newRow("featherpad, English")
        << "featherpad.desktop"
        << "en"
        << "featherpad %U"
        << QStringList { "new-window|New Window||featherpad --win",
               "standalone-window|Standalone Window||featherpad --standalone" };
    QTest::newRow("featherpad, German")
        << "featherpad.desktop"
        << "de_DE"
        << "featherpad %U"
        << QStringList { "new-window|Neues Fenster||featherpad --win",
               QString::fromUtf8("standalone-window|Eigenständiges Fenster||featherpad --standalone") };
    QTest::newRow("mousepad, English")
        << "org.xfce.mousepad.desktop"
        << "en"
        << "mousepad %U" << QStringList { "preferences|Mousepad Preferences||mousepad --preferences" };
    QTest::newRow("mousepad, German")
        << "org.xfce.mousepad.desktop"
        << "de_DE"
        << "mousepad %U" << QStringList { "preferences|Mousepad-Einstellungen||mousepad --preferences" };
}

void TestDesktopEntry::actionsOfInstalledEntries()
{
    QFETCH(QString, file);
    QFETCH(QString, lang);
    const QString path = QStringLiteral("/usr/share/applications/") + file;
    // Checked first so that a package that is not installed is reported as such and not as a
    // parsing failure.
    QVERIFY2(QFileInfo::exists(path), qPrintable(path + " is missing: run scripts/setup-deps.sh"));
    const std::optional<DesktopEntry> entry = parseDesktopEntry(path, lang);
    QVERIFY(entry);
    QTEST(entry->exec, "exec");
    QTEST(describe(entry->actions), "actions");
}

// The tag as given is not part of the result; the list holds only what to try after it.
void TestDesktopEntry::languageFallbacks_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QStringList>("tags");
    QTest::newRow("all parts") << "de_DE@euro" << QStringList { "de_DE", "de@euro", "de" };
    QTest::newRow("country") << "de_DE" << QStringList { "de" };
    QTest::newRow("modifier") << "sr@latin" << QStringList { "sr" };
    // Once the encoding is dropped the tag differs from the one given, so de_DE@euro itself
    // becomes the first fallback.
    QTest::newRow("encoding dropped")
        << "de_DE.UTF-8@euro" << QStringList { "de_DE@euro", "de_DE", "de@euro", "de" };
    QTest::newRow("bare language") << "en" << QStringList {};
}

void TestDesktopEntry::languageFallbacks()
{
    QFETCH(QString, lang);
    // The leading colons are needed: inside this class the bare name would find the test method
    // instead of the function under test.
    QTEST(::languageFallbacks(lang), "tags");
}

void TestDesktopEntry::iconSearchOrder_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    // Folder and file names are appended straight to both constants, so they must end in a slash.
    // Taken together the rows fix the order kde 64, pixmaps, kde 48, kde 32, hicolor.
    const QString icons = QString::fromUtf8(Paths::iconsDir);
    const QString kde64 = icons + QStringLiteral("default.kde/64x64/apps/");
    const QString kde48 = icons + QStringLiteral("default.kde/48x48/apps/");
    const QString kde32 = icons + QStringLiteral("default.kde/32x32/apps/");
    const QString hicolor = icons + QStringLiteral("hicolor/32x32/apps/");
    const QString pixmaps = QString::fromUtf8(Paths::pixmapsDir);

    QTest::newRow("absolutePathUnchanged") << QStringList { "/opt/icons/a.png" } << "/opt/icons/a.png"
                                           << "/opt/icons/a.png";
    QTest::newRow("absolutePathGetsPng") << QStringList { "/opt/icons/b.png" } << "/opt/icons/b"
                                         << "/opt/icons/b.png";
    // The file is created by its full path, but the result stays relative, as the name was, with
    // the suffix added.
    QTest::newRow("relativeToWorkingDirectory")
        << QStringList { QDir::currentPath() + "/rel-icon.png" } << "rel-icon"
        << "rel-icon.png";
    QTest::newRow("pixmapsWhenOnlyThere")
        << QStringList { pixmaps + "velk-gimp.png" } << "velk-gimp" << pixmaps + "velk-gimp.png";
    QTest::newRow("kde64BeatsPixmaps") << QStringList { pixmaps + "velk-gimp.png", kde64 + "velk-gimp.png" }
                                       << "velk-gimp" << kde64 + "velk-gimp.png";
    // The folder outranks the suffix: velk-y without .png in pixmaps wins over velk-y.png in the
    // later 48x48 folder.
    QTest::newRow("earlierFolderWithoutPngBeatsLaterWithPng")
        << QStringList { pixmaps + "velk-y", kde48 + "velk-y.png" } << "velk-y" << pixmaps + "velk-y";
    QTest::newRow("pixmapsBeatKde48")
        << QStringList { kde48 + "velk-z.png", pixmaps + "velk-z.png" } << "velk-z" << pixmaps + "velk-z.png";
    QTest::newRow("kde48BeatsKde32") << QStringList { kde32 + "velk-w.png", kde48 + "velk-w.png" } << "velk-w"
                                     << kde48 + "velk-w.png";
    QTest::newRow("kde32BeatsHicolor")
        << QStringList { hicolor + "velk-v.png", kde32 + "velk-v.png" } << "velk-v" << kde32 + "velk-v.png";
    QTest::newRow("hicolorLast") << QStringList { hicolor + "velk-u.png" } << "velk-u"
                                 << hicolor + "velk-u.png";
    // The result is a path even when no such file exists, so a caller cannot take a non-empty
    // result as proof of a picture.
    QTest::newRow("nothingFoundGivesHicolorPng")
        << QStringList {} << "velk-none" << hicolor + "velk-none.png";
    // With an empty name the candidate is the folder itself. Writing keep creates the 64x64
    // folder, which then is the first one found.
    QTest::newRow("emptyNameGivesFirstReadableFolder") << QStringList { kde64 + "keep" } << "" << kde64;
}

void TestDesktopEntry::iconSearchOrder()
{
    QFETCH(QStringList, files);
    QFETCH(QString, name);
    for (const QString& file : files)
        Fixture::writeFile(file, "picture");
    // The files are removed before the comparison because QTEST returns from the method on
    // failure, and files left behind could change the outcome of later rows.
    const QString found = findIconFile(name);
    for (const QString& file : files)
        QFile::remove(file);
    QTEST(found, "expected");
}

QTEST_GUILESS_MAIN(TestDesktopEntry)
#include "tst_desktopentry.moc"
