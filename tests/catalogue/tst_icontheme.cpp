// SPDX-License-Identifier: GPL-2.0-or-later
// Icon themes read by our own lookup: which file the rules pick for a size,
// inheritance (loops included), and what a hostile theme costs: FIFOs for its
// index or cache, more folders or a larger index than any theme has.

#include "fixture.h"
#include "icontheme.h"

#include <QDir>
#include <QTest>

// Builds small icon theme trees in the temporary folder, runs IconTheme lookups over them and
// compares the path that comes back. The lookup gets two base folders in order, root before
// system, and init() rebuilds both before a test function or data row runs. A test writes its
// index files and pictures through theme() and icon(), then constructs the lookup and calls
// find(), which gives an empty string when there is no icon. The hicolor theme in system is the
// last resort that several tests expect to reach.
class TestIconTheme : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void picksByTheRules_data();
    void picksByTheRules();
    void inheritanceLoopsEnd();
    void endlessThemeFilesAreNotRead_data();
    void endlessThemeFilesAreNotRead();
    void foldersBeyondTheBoundAreNotSearched();
    void anIndexBeyondTheSizeBoundIsNotRead();

private:
    void theme(const QString& base, const QString& name, const QByteArray& index);
    void icon(const QString& base, const QString& theme, const QString& file);
    QString root;
    QString system; // a second base folder, searched after the first
};

void TestIconTheme::init()
{
    // Both paths are fixed, so whatever an earlier row or an aborted run left there has to go
    // first; a leftover FIFO or index in root would change what the next lookup finds.
    root = QDir::tempPath() + QStringLiteral("/icons");
    system = QDir::tempPath() + QStringLiteral("/system-icons");
    QDir(root).removeRecursively();
    QDir(system).removeRecursively();
    // hicolor ends every chain.
    theme(system, QStringLiteral("hicolor"),
        "[Icon Theme]\nDirectories=48x48/apps\n[48x48/apps]\nSize=48\nType=Threshold\n");
    icon(system, QStringLiteral("hicolor"), QStringLiteral("48x48/apps/fallback.png"));
}

void TestIconTheme::theme(const QString& base, const QString& name, const QByteArray& index)
{
    Fixture::writeFile(base + QLatin1Char('/') + name + QStringLiteral("/index.theme"), index);
}

void TestIconTheme::icon(const QString& base, const QString& theme, const QString& file)
{
    Fixture::writeFile(base + QLatin1Char('/') + theme + QLatin1Char('/') + file, "picture");
}

void TestIconTheme::picksByTheRules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("found"); // relative to the theme folder of the first base; "-" none

    QTest::newRow("exact fixed size") << "app" << 16 << "Mine/16x16/apps/app.png";
    // The 48x48/apps group of Mine gives no Type, which the icon theme specification reads as
    // Threshold with a default of 2: sizes 46 to 50 match, so 50 takes the 48 picture.
    QTest::newRow("within the threshold") << "app" << 50 << "Mine/48x48/apps/app.png";
    QTest::newRow("scalable covers its range") << "app" << 72 << "Mine/scalable/apps/app.svg";
    QTest::newRow("png before svg before xpm in one folder") << "multi" << 48 << "Mine/48x48/apps/multi.png";
    QTest::newRow("closest when nothing matches") << "small" << 200 << "Mine/48x48/apps/small.png";
    QTest::newRow("a second base folder") << "elsewhere" << 48 << "system:Mine/48x48/apps/elsewhere.png";
    // The folder has Size=48 like its plain neighbour, so Scale=2 is what rules it out.
    QTest::newRow("pictures for denser screens are not taken") << "dense" << 48 << "-";
    QTest::newRow("the parent theme") << "parental" << 48 << "Parent/48x48/apps/parental.png";
    QTest::newRow("hicolor last") << "fallback" << 48 << "system:hicolor/48x48/apps/fallback.png";
    QTest::newRow("a name with a slash") << "../x" << 48 << "-";
    QTest::newRow("missing") << "none" << 48 << "-";
}

void TestIconTheme::picksByTheRules()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(QString, found);
    theme(root, QStringLiteral("Mine"),
        "[Icon Theme]\nInherits=Parent\nDirectories=16x16/apps,48x48/apps,scalable/apps,48x48@2/apps\n"
        "[16x16/apps]\nSize=16\nType=Fixed\n[48x48/apps]\nSize=48\n"
        "[scalable/apps]\nSize=64\nMinSize=56\nMaxSize=128\nType=Scalable\n"
        "[48x48@2/apps]\nSize=48\nScale=2\n");
    theme(root, QStringLiteral("Parent"), "[Icon Theme]\nDirectories=48x48/apps\n[48x48/apps]\nSize=48\n");
    for (const char* file : { "16x16/apps/app.png", "48x48/apps/app.png", "scalable/apps/app.svg",
             "48x48/apps/multi.xpm", "48x48/apps/multi.svg", "48x48/apps/multi.png", "48x48/apps/small.png",
             "48x48@2/apps/dense.png" })
        icon(root, QStringLiteral("Mine"), QLatin1String(file));
    // Mine gets no index.theme in system: the folder list read from root has to serve for the same
    // theme in the second base.
    icon(system, QStringLiteral("Mine"), QStringLiteral("48x48/apps/elsewhere.png"));
    icon(root, QStringLiteral("Parent"), QStringLiteral("48x48/apps/parental.png"));

    IconTheme lookup({ root, system }, QStringLiteral("Mine"));
    QString expected;
    // mid(7) drops the seven characters of "system:". For "-" neither branch runs and expected
    // stays empty, the result for no icon.
    if (found.startsWith(QLatin1String("system:")))
        expected = system + QLatin1Char('/') + found.mid(7);
    else if (found != QLatin1String("-"))
        expected = root + QLatin1Char('/') + found;
    QCOMPARE(lookup.find(name, size), expected);
}

void TestIconTheme::inheritanceLoopsEnd()
{
    theme(root, QStringLiteral("A"), "[Icon Theme]\nInherits=B\nDirectories=\n");
    // B names A, itself and hicolor, so the walk meets both themes again before it gets to
    // hicolor. Neither lists a folder, so the picture has to come from hicolor.
    theme(root, QStringLiteral("B"), "[Icon Theme]\nInherits=A,B,hicolor\nDirectories=\n");
    IconTheme lookup({ root, system }, QStringLiteral("A"));
    QCOMPARE(lookup.find(QStringLiteral("fallback"), 48),
        system + QStringLiteral("/hicolor/48x48/apps/fallback.png"));
    // A name that no theme holds gives the search no hit to stop at, so it has to come out of the
    // loop by itself.
    QCOMPARE(lookup.find(QStringLiteral("none"), 48), QString());
}

void TestIconTheme::endlessThemeFilesAreNotRead_data()
{
    QTest::addColumn<QString>("file"); // in the user's hicolor, which comes first
    QTest::addColumn<QByteArray>("kind");
    QTest::newRow("index a FIFO") << "index.theme" << QByteArray("<fifo>");
    QTest::newRow("index linked to /dev/zero") << "index.theme" << QByteArray("<zero>");
    QTest::newRow("cache a FIFO") << "icon-theme.cache" << QByteArray("<fifo>");
}

void TestIconTheme::endlessThemeFilesAreNotRead()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, kind);
    // The cache row needs a readable index beside the cache; in the index rows the endless file
    // takes that very path, so nothing is written there first.
    if (file != QLatin1String("index.theme"))
        theme(root, QStringLiteral("hicolor"),
            "[Icon Theme]\nDirectories=48x48/apps\n[48x48/apps]\nSize=48\nType=Threshold\n");
    // Opening a FIFO for reading normally blocks until a writer appears, and /dev/zero has no end,
    // so a lookup that read them would hang here rather than fail a comparison.
    QVERIFY(Fixture::makeEndlessFile(root + QStringLiteral("/hicolor/") + file, kind));
    IconTheme lookup({ root, system }, QStringLiteral("hicolor"));
    // The system's index describes hicolor when the user's cannot be read.
    QCOMPARE(lookup.find(QStringLiteral("fallback"), 48),
        system + QStringLiteral("/hicolor/48x48/apps/fallback.png"));
}

void TestIconTheme::foldersBeyondTheBoundAreNotSearched()
{
    // 100000 folders listed, those around the bound with their group; the
    // icon lies only in one beyond the bound, and in one within it for the
    // second name.
    QByteArray index = "[Icon Theme]\nDirectories=";
    QByteArray groups;
    for (int i = 0; i < 100000; ++i) {
        index += "d" + QByteArray::number(i) + ',';
        // Groups run 20 past the bound so that the folder at maxFolders + 10 is fully described;
        // otherwise it could be missed for want of a group and not because of the bound.
        if (i < IconTheme::maxFolders + 20)
            groups += "[d" + QByteArray::number(i) + "]\nSize=48\n";
    }
    theme(root, QStringLiteral("Many"), index + '\n' + groups);
    // The folder list alone takes 688915 bytes. With the groups it has to stay under the size
    // bound, or the whole index would be refused and the folder bound would go untested.
    QVERIFY(index.size() + groups.size() < IconTheme::maxIndexSize);
    icon(root, QStringLiteral("Many"), QStringLiteral("d%1/beyond.png").arg(IconTheme::maxFolders + 10));
    // Folders count from 0, so this is the last one within the bound.
    icon(root, QStringLiteral("Many"), QStringLiteral("d%1/within.png").arg(IconTheme::maxFolders - 1));
    IconTheme lookup({ root, system }, QStringLiteral("Many"));
    QCOMPARE(lookup.find(QStringLiteral("beyond"), 48), QString());
    QCOMPARE(lookup.find(QStringLiteral("within"), 48),
        root + QStringLiteral("/Many/d%1/within.png").arg(IconTheme::maxFolders - 1));
}

void TestIconTheme::anIndexBeyondTheSizeBoundIsNotRead()
{
    QByteArray index = "[Icon Theme]\nDirectories=48x48/apps\n[48x48/apps]\nSize=48\n";
    // The padding is one comment line, so size is the sole reason to refuse the index: 57 bytes of
    // valid text plus this line make maxIndexSize + 59. It stands last on purpose, since a reader
    // that merely cut the file at the bound would still see the folder and return the picture in
    // Huge.
    index += '#' + QByteArray(IconTheme::maxIndexSize, 'x') + '\n';
    theme(root, QStringLiteral("Huge"), index);
    icon(root, QStringLiteral("Huge"), QStringLiteral("48x48/apps/fallback.png"));
    IconTheme lookup({ root, system }, QStringLiteral("Huge"));
    // Not the theme's own picture: the theme is not read, hicolor still is.
    QCOMPARE(lookup.find(QStringLiteral("fallback"), 48),
        system + QStringLiteral("/hicolor/48x48/apps/fallback.png"));
}

QTEST_GUILESS_MAIN(TestIconTheme)
#include "tst_icontheme.moc"
