// The desktop-entry reader and the icon search, as pure functions on files.

#include "applicationitem.h"
#include "desktopentry.h"
#include "fixture.h"
#include "paths.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Writes small files, hands them to readDesktopEntry or findIconFile and compares the answer with
// the row's expected columns. The reader rows pin down a line-by-line reading in which keys are
// matched by how a line begins and group headers have no effect. The icon rows put files of the
// same name into two folders at a time, and taken together they fix the whole search order. Rows
// share the temporary entry path and the icon folders, so each has to overwrite or remove what the
// one before it left.
class TestDesktopEntry : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void readsKeysByPrefix_data();
    void readsKeysByPrefix();
    void unreadableFileGivesNothing();
    void iconSearchOrder_data();
    void iconSearchOrder();

private:
    QStringList created;
};

void TestDesktopEntry::initTestCase()
{
    // Icon folders are system folders; the test works on writable layers over them.
    QVERIFY(Fixture::overlayWritable(QString::fromUtf8(Paths::iconsDir)));
    QVERIFY(Fixture::overlayWritable(QString::fromUtf8(Paths::pixmapsDir)));
}

// Several rows leave out the [Desktop Entry] header on purpose, as the reader does not ask for it.
// Fields a row is not about are expected to stay empty or false.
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
    // There is no fallback from de_DE to de: the translated line is dropped and the plain name
    // stays.
    QTest::newRow("tagMustEqualLangExactly") << QByteArray("Name=Calc\nName[de]=Rechner\n") << de << "Calc"
                                             << ""
                                             << ""
                                             << "" << false;
    // The kind of key decides, not its place in the file: Name[de_DE] comes first here and still
    // beats both lines after it.
    QTest::newRow("localizedNameBeatsGenericName")
        << QByteArray("Name[de_DE]=Rechner\nGenericName[de_DE]=Taschenrechner\nName=Calc\n") << de
        << "Rechner"
        << ""
        << ""
        << "" << false;
    // A translated generic name ranks above an untranslated name, while the untranslated
    // GenericName is not used at all.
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
    // A line with an opening bracket but no closing one is dropped; it does not fall back to
    // counting as a plain Name, which would have given Rechner.
    QTest::newRow("tagWithoutBracketIsSkipped")
        << QByteArray("Name=Calc\nName[de_DE=Rechner\n") << de << "Calc"
        << ""
        << ""
        << "" << false;
    // NameSuffix begins with Name and has no bracket, so it is read as another plain name, and the
    // later line wins.
    QTest::newRow("nameSuffixCountsAsPlainName") << QByteArray("Name=Calc\nNameSuffix=X\n") << "en"
                                                 << "X"
                                                 << ""
                                                 << ""
                                                 << "" << false;
    // Unlike for names, the language tag of an icon is not looked at: Icon[de] replaces Icon even
    // though the language is en.
    QTest::newRow("iconTranslationOverwritesIcon") << QByteArray("Icon=calc\nIcon[de]=x\n") << "en"
                                                   << ""
                                                   << "x"
                                                   << ""
                                                   << "" << false;
    // The match is made at the start of the line, so the Exec inside TryExec does not count.
    QTest::newRow("tryExecIsNotExec") << QByteArray("Exec=calc %f\nTryExec=/usr/bin/calc\n") << "en"
                                      << ""
                                      << ""
                                      << "calc %f"
                                      << "" << false;
    // Group headers do not end the entry, so the Exec of an action placed further down replaces
    // the main one.
    QTest::newRow("laterExecWinsAcrossGroups")
        << QByteArray("[Desktop Entry]\nExec=first\n[Desktop Action New]\nExec=second --new\n") << "en"
        << ""
        << ""
        << "second --new"
        << "" << false;
    // The line is split at its first equals sign only, and field codes such as %U are passed on
    // without being expanded.
    QTest::newRow("valueKeepsEqualsAndFieldCodes") << QByteArray("Exec=env A=B prog %U\n") << "en"
                                                   << ""
                                                   << ""
                                                   << "env A=B prog %U"
                                                   << "" << false;
    // Blanks are cut from the ends of the whole line before it is split. "Name = Writer" therefore
    // keeps the blank after the equals sign in its value, and the key "Name " is still recognised
    // by its beginning.
    QTest::newRow("lineTrimmedButKeyAndValueNot") << QByteArray("   Name = Writer  \n\tExec=prog\t\n") << "en"
                                                  << " Writer"
                                                  << ""
                                                  << "prog"
                                                  << "" << false;
    // The line begins with "# Name" rather than Name, so it matches no key.
    QTest::newRow("commentWithoutKnownKeyIgnored") << QByteArray("# Name=Bogus\nName=Real\n") << "en"
                                                   << "Real"
                                                   << ""
                                                   << ""
                                                   << "" << false;
    // The value is compared without regard to case, so True counts as true.
    QTest::newRow("startupKeys") << QByteArray("StartupWMClass=Gimp-2.10\nStartupNotify=True\n") << "en"
                                 << ""
                                 << ""
                                 << ""
                                 << "Gimp-2.10" << true;
    // The prefixed KDE key sets the same flag as StartupNotify.
    QTest::newRow("kdeStartupNotifyUpperCase") << QByteArray("X-KDE-StartupNotify=TRUE\n") << "en"
                                               << ""
                                               << ""
                                               << ""
                                               << "" << true;
    // Only the word true switches the flag on; yes is read as false.
    QTest::newRow("startupNotifyYesIsFalse") << QByteArray("StartupNotify=yes\n") << "en"
                                             << ""
                                             << ""
                                             << ""
                                             << "" << false;
    // The literal is split because a hex escape takes in every hex digit that follows: without the
    // break, the b and e of "bersicht" would become part of \x9c.
    QTest::newRow("utf8Name") << QByteArray("Name=Grafik-\xc3\x9c"
                                            "bersicht \xe2\x9c\x93\n")
                              << "en" << QStringLiteral("Grafik-\u00dcbersicht \u2713") << ""
                              << ""
                              << "" << false;
    // A readable file without known keys still gives a record, only with empty fields. This
    // differs from an unreadable file, which gives none.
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
    // Every row writes to this same path, so a row reads its own content only because the file is
    // written anew first.
    const QString path = QDir::tempPath() + QStringLiteral("/entry.desktop");
    Fixture::writeFile(path, content);

    const auto record = readDesktopEntry(path, lang);
    // Has to come before the record is dereferenced; a missing record ends the row here.
    QVERIFY(record);
    QTEST(record->name, "name");
    QTEST(record->icon, "icon");
    QTEST(record->exec, "exec");
    QTEST(record->startupWMClass, "wmClass");
    QTEST(record->startupNotify, "notify");
    // The reader leaves these fields at their defaults, whatever the file contains.
    QVERIFY(record->selectedIcon.isEmpty());
    QVERIFY(record->desc.isEmpty());
    QVERIFY(record->folderId.isEmpty());
    QVERIFY(!record->isFolder);
}

void TestDesktopEntry::unreadableFileGivesNothing()
{
    QVERIFY(!readDesktopEntry(QStringLiteral("/opt/no/such.desktop"), QStringLiteral("en")));
}

void TestDesktopEntry::iconSearchOrder_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    const QString icons = QString::fromUtf8(Paths::iconsDir);
    const QString kde64 = icons + QStringLiteral("default.kde/64x64/apps/");
    const QString kde48 = icons + QStringLiteral("default.kde/48x48/apps/");
    const QString kde32 = icons + QStringLiteral("default.kde/32x32/apps/");
    const QString hicolor = icons + QStringLiteral("hicolor/32x32/apps/");
    const QString pixmaps = QString::fromUtf8(Paths::pixmapsDir);

    QTest::newRow("absolutePathUnchanged") << QStringList { "/opt/icons/a.png" } << "/opt/icons/a.png"
                                           << "/opt/icons/a.png";
    // The name as given does not exist, so .png is appended.
    QTest::newRow("absolutePathGetsPng") << QStringList { "/opt/icons/b.png" } << "/opt/icons/b"
                                         << "/opt/icons/b.png";
    // The file is written by its full path, but the answer stays relative, as the name was.
    QTest::newRow("relativeToWorkingDirectory")
        << QStringList { QDir::currentPath() + "/rel-icon.png" } << "rel-icon"
        << "rel-icon.png";
    QTest::newRow("pixmapsWhenOnlyThere")
        << QStringList { pixmaps + "velk-gimp.png" } << "velk-gimp" << pixmaps + "velk-gimp.png";
    QTest::newRow("kde64BeatsPixmaps") << QStringList { pixmaps + "velk-gimp.png", kde64 + "velk-gimp.png" }
                                       << "velk-gimp" << kde64 + "velk-gimp.png";
    // Both spellings, without and with .png, are tried in one folder before the next folder is
    // looked at. Pixmaps comes before 48x48, so its file without a suffix wins.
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
    // The search does not report failure: it returns the hicolor path with .png although no such
    // file exists.
    QTest::newRow("nothingFoundGivesHicolorPng")
        << QStringList {} << "velk-none" << hicolor + "velk-none.png";
    // The file "keep" is there only so that the 64x64 folder exists. The answer is that folder
    // itself, with its closing slash and no .png.
    QTest::newRow("emptyNameGivesFirstReadableFolder") << QStringList { kde64 + "keep" } << "" << kde64;
}

void TestDesktopEntry::iconSearchOrder()
{
    QFETCH(QStringList, files);
    QFETCH(QString, name);
    for (const QString& file : files)
        Fixture::writeFile(file, "picture");
    // The answer is kept and the files are removed before the comparison, since a failed
    // comparison leaves the function at once. A velk-gimp.png left in one folder could otherwise
    // decide another row that uses the same name.
    const QString found = findIconFile(name);
    for (const QString& file : files)
        QFile::remove(file);
    QTEST(found, "expected");
}

// Needs only a core application, as no picture is loaded or shown.
QTEST_GUILESS_MAIN(TestDesktopEntry)
#include "tst_desktopentry.moc"
