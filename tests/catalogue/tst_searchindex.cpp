// SPDX-License-Identifier: GPL-2.0-or-later
// The search's ranking: typed text in, entries in order out, over a small
// catalogue of real desktop entries in English and German.

#include "categoryitem.h"
#include "fixture.h"
#include "launchcounts.h"
#include "paths.h"
#include "searchindex.h"
#include "simplecategory.h"
#include "simplesettings.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// Types text into SearchIndex and compares the labels of what it finds, in order. The desktop
// entries in this table are written once into a tmpfs at Paths::applicationsDir, and catalogue()
// places them by file name in tabs and folders. SearchIndex::collect gathers the items from there,
// the index is built for one language, and shownName turns each result back into a label. Results
// are raw CategoryItem pointers, so each test keeps its settings alive until it has looked at
// them. Launch counts go through their own file, which is deleted before each test and row.
struct Program {
    const char* file;
    const char* text;
};

// Names as the desktop entries give them; GenericName, Keywords and Comment
// in English and German where programs usually have them.
const Program programs[] = {
    { "writer.desktop",
        "[Desktop Entry]\nName=LibreOffice Writer\nGenericName=Word Processor\n"
        "GenericName[de]=Textverarbeitung\nKeywords=Text;Letter;\nKeywords[de]=Text;Brief;\n"
        "Comment=Create and edit text documents\nComment[de]=Textdokumente erstellen und bearbeiten\n" },
    { "calc.desktop",
        "[Desktop Entry]\nName=LibreOffice Calc\nGenericName=Spreadsheet\n"
        "GenericName[de]=Tabellenkalkulation\n" },
    { "galculator.desktop",
        "[Desktop Entry]\nName=Galculator\nComment=Scientific calculator\n"
        "Comment[de]=Wissenschaftlicher Taschenrechner\n" },
    { "mousepad.desktop",
        "[Desktop Entry]\nName=Mousepad\nGenericName=Text Editor\nGenericName[de]=Texteditor\n" },
    { "files.desktop",
        "[Desktop Entry]\nName=Files\nName[de]=Dateien\nKeywords=folder;manager;explore;\n"
        "Keywords[de]=Ordner;Dateimanager;\n" },
    { "gallery.desktop", "[Desktop Entry]\nName=Image Gallery\nName[de]=Bildergalerie\n" },
    { "megalodon.desktop", "[Desktop Entry]\nName=Mégalodon\n" },
    { "maps.desktop", "[Desktop Entry]\nName=Street Maps\nName[de]=Straßenkarte\n" },
    { "planner.desktop", "[Desktop Entry]\nName=STRASSE Planer\n" },
    { "deck.desktop", "[Desktop Entry]\nName=Card Deck\nName[de]=Blatt\n" },
    { "cardio.desktop", "[Desktop Entry]\nName=Cardio Trainer\n" },
    { "solitaire.desktop", "[Desktop Entry]\nName=Solitaire\nName[de]=Patience\n" },
};

// The name is left unset, so shownName has to take the label from the desktop file.
std::unique_ptr<CategoryItem> entry(const char* shortcut)
{
    auto item = std::make_unique<CategoryItem>();
    item->shortcut = QLatin1String(shortcut);
    return item;
}

// A folder has no desktop file to take a label from, so its name has to be given here.
std::unique_ptr<CategoryItem> folder(const char* id, const QString& name)
{
    auto item = std::make_unique<CategoryItem>();
    item->isFolder = true;
    item->folderId = QLatin1String(id);
    item->name = name;
    return item;
}

// Three tabs as a layout would give them: Galculator in two of them and
// in the favourites, Solitaire two folders deep, an office folder named
// by the layout in the session's language.
std::unique_ptr<SimpleSettings> catalogue(const QString& lang)
{
    // Matches the bare language as well as a locale such as de_DE, which the rows use.
    const bool german = lang.startsWith(QLatin1String("de"));
    auto settings = std::make_unique<SimpleSettings>();
    settings->lang = lang;
    // Adds a tab and returns a plain pointer to its contents. The list holds unique_ptrs, so when
    // it grows the pointers move but the tabs stay put, and what was returned for an earlier tab
    // remains valid.
    const auto tab = [&](const char* id) {
        settings->categories.push_back(std::make_unique<SimpleCategory>());
        settings->categories.back()->id = QLatin1String(id);
        settings->categories.back()->name = QLatin1String(id);
        return settings->categories.back()->contents.get();
    };
    CategoryContents* favorites = tab("Favorites");
    // Of the three copies of Galculator this one alone is given the favourite mark, by which the
    // last test recognises it.
    auto pinned = entry("galculator.desktop");
    pinned->isFavorite = true;
    favorites->items.push_back(std::move(pinned));

    CategoryContents* work = tab("Work");
    auto office = folder("office", german ? QStringLiteral("Büro") : QStringLiteral("Office"));
    office->contents->items.push_back(entry("writer.desktop"));
    office->contents->items.push_back(entry("calc.desktop"));
    // The folder is filled before it is handed over, because office is null after the move.
    work->folders.push_back(std::move(office));
    for (const char* name : { "galculator.desktop", "mousepad.desktop", "files.desktop", "maps.desktop",
             "planner.desktop", "cardio.desktop" })
        work->items.push_back(entry(name));

    CategoryContents* play = tab("Play");
    // Built from the inside out: the cards go into their folder, that into the games folder, and
    // that into the tab, each moved once it is complete.
    auto games = folder("games", german ? QStringLiteral("Spiele") : QStringLiteral("Games"));
    auto cards = folder("cards", german ? QStringLiteral("Karten") : QStringLiteral("Cards"));
    cards->contents->items.push_back(entry("solitaire.desktop"));
    cards->contents->items.push_back(entry("deck.desktop"));
    games->contents->folders.push_back(std::move(cards));
    play->folders.push_back(std::move(games));
    for (const char* name : { "gallery.desktop", "megalodon.desktop", "galculator.desktop" })
        play->items.push_back(entry(name));
    return settings;
}

// What a cell would be labelled: the catalogue's name, else the desktop entry's.
QString shownName(const CategoryItem* item, const QString& lang)
{
    if (!item->name.isEmpty())
        return item->name;
    // Folder and file name are joined without a separator, so Paths::applicationsDir has to end in
    // a slash.
    const QByteArray text = Fixture::readFile(QLatin1String(Paths::applicationsDir) + item->shortcut);
    const bool german = lang.startsWith(QLatin1String("de"));
    // Name[de] may stand after Name, so the plain name is only kept as a fallback until all lines
    // were seen. Galculator has no Name[de] and keeps its plain name in a German session.
    QString plain;
    // The key has to stand at the start of the line; a plain search for "Name=" would also hit
    // GenericName=. The 9 and 5 cut off below are the lengths of "Name[de]=" and "Name=".
    for (const QByteArray& line : text.split('\n')) {
        if (german && line.startsWith("Name[de]="))
            return QString::fromUtf8(line.mid(9));
        if (line.startsWith("Name="))
            plain = QString::fromUtf8(line.mid(5));
    }
    return plain;
}

} // namespace

class TestSearchIndex : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        const QString apps = QString::fromUtf8(Paths::applicationsDir);
        // The tmpfs covers what is installed on the system, so the index can meet no desktop
        // entries but those written here.
        QVERIFY(Fixture::mountTmpfs(apps));
        for (const Program& program : programs)
            Fixture::writeFile(apps + QLatin1String(program.file), program.text);
    }

    // Counts left by one row would change the order among equals in the next.
    void init() { QFile::remove(LaunchCounts::filePath()); }

    void ranksInTiers_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("typed");
        // "shortcut=launches", each launch counted through the real counter.
        QTest::addColumn<QStringList>("launched");
        QTest::addColumn<QStringList>("expected");

        const QString en = QStringLiteral("en");
        const QString de = QStringLiteral("de_DE");
        const QStringList none;
        // Galculator starts with the text, in Image Gallery the second word does, and Mégalodon
        // holds it in the middle. Sorting by name alone would give the same order, so the row with
        // nine launches below is what tells the tiers apart.
        QTest::newRow("starts, then a word starts, then contains")
            << en << "gal" << none << QStringList { "Galculator", "Image Gallery", "Mégalodon" };
        QTest::newRow("each entry once wherever it is placed")
            << en << "galc" << none << QStringList { "Galculator" };
        QTest::newRow("case ignored") << en << "GALC" << none << QStringList { "Galculator" };
        QTest::newRow("accent typed, none written") << en << "Mégalo" << none << QStringList { "Mégalodon" };
        QTest::newRow("accent written, none typed") << en << "megalo" << none << QStringList { "Mégalodon" };
        QTest::newRow("German folder without its umlaut") << de << "buro" << none << QStringList { "Büro" };
        QTest::newRow("German folder with its umlaut") << de << "BÜRO" << none << QStringList { "Büro" };
        // With ß read as ss both names start alike, so they are equals and the alphabet decides:
        // the space after STRASSE comes before the n of Straßenkarte.
        QTest::newRow("ss finds sharp s and capitals")
            << de << "strasse" << none << QStringList { "STRASSE Planer", "Straßenkarte" };
        QTest::newRow("sharp s finds ss")
            << de << "straße" << none << QStringList { "STRASSE Planer", "Straßenkarte" };
        // Neither name holds the text. Mousepad has it in its generic name, Writer in its keywords
        // and its comment.
        QTest::newRow("generic names and keywords after names")
            << en << "text" << none << QStringList { "LibreOffice Writer", "Mousepad" };
        QTest::newRow("localized keywords and generic names")
            << de << "tabellen" << none << QStringList { "LibreOffice Calc" };
        QTest::newRow("comment") << de << "taschenrechner" << none << QStringList { "Galculator" };
        // No field holds "lo wr" as it stands. The letters are picked from the name in order: l
        // and o from LibreOffice, wr from Writer.
        QTest::newRow("abbreviation as the last tier")
            << en << "lo wr" << none << QStringList { "LibreOffice Writer" };
        // The first three start with the text, a folder two levels deep among them. Galculator
        // comes in only because c, a and r follow each other in its name with other letters
        // between.
        QTest::newRow("folders at every depth, abbreviations last")
            << en << "car" << none << QStringList { "Card Deck", "Cardio Trainer", "Cards", "Galculator" };
        // Blatt is called Card Deck in English. By either name it would sort before Cardio
        // Trainer, but it is found only through English and so comes after the match in the
        // session's names.
        QTest::newRow("session language first, English as second chance")
            << de << "card" << none << QStringList { "Cardio Trainer", "Blatt" };
        QTest::newRow("English name found in a German session")
            << de << "files" << none << QStringList { "Dateien" };
        QTest::newRow("English keyword found in a German session")
            << de << "folder" << none << QStringList { "Dateien" };
        QTest::newRow("German keyword") << de << "ordner" << none << QStringList { "Dateien" };
        QTest::newRow("German name, English not needed") << de << "pat" << none << QStringList { "Patience" };
        // Without launches the two are equals and the alphabet puts Calc first. The next row gives
        // Writer three launches against one, and that turns the order round.
        QTest::newRow("alphabetical in the session's language")
            << en << "libre" << none << QStringList { "LibreOffice Calc", "LibreOffice Writer" };
        QTest::newRow("started more often first among equals")
            << en << "libre" << QStringList { "writer.desktop=3", "calc.desktop=1" }
            << QStringList { "LibreOffice Writer", "LibreOffice Calc" };
        // Nine launches do not help Mégalodon, which merely contains the text, past names in which
        // a word starts with it.
        QTest::newRow("counts never lift an entry over a better tier")
            << en << "gal" << QStringList { "megalodon.desktop=9" }
            << QStringList { "Galculator", "Image Gallery", "Mégalodon" };
        QTest::newRow("nothing matches") << en << "xyzzy" << none << QStringList {};
        // Blanks alone count as nothing typed, and that has to give an empty list, not the whole
        // catalogue.
        QTest::newRow("blank text finds nothing") << en << "   " << none << QStringList {};
    }

    void ranksInTiers()
    {
        QFETCH(QString, lang);
        QFETCH(QString, typed);
        QFETCH(QStringList, launched);
        QFETCH(QStringList, expected);

        LaunchCounts counts;
        for (const QString& each : launched) {
            // "writer.desktop=3" becomes the name and the number, and so three separate calls of
            // record().
            const QStringList parts = each.split(QLatin1Char('='));
            for (int i = 0; i < parts[1].toInt(); ++i)
                QVERIFY(counts.record(parts[0], QString()));
        }
        // A second object loads the counts, so the ranking works with what reached the file. In
        // rows without launches there is no file, since init() removed it, and the order has to
        // come out right all the same.
        LaunchCounts read;
        read.load();

        const std::unique_ptr<SimpleSettings> settings = catalogue(lang);
        const SearchIndex index(SearchIndex::collect(*settings), lang);
        QStringList found;
        // Labels are compared, not file names, because folders are results as well and have no
        // desktop file.
        for (const CategoryItem* item : index.search(typed, &read))
            found << shownName(item, lang);
        QCOMPARE(found, expected);
    }

    void favouriteCopyStandsForItsProgram()
    {
        // The favourites tab comes first here, so its copy is the one result.
        const std::unique_ptr<SimpleSettings> settings = catalogue(QStringLiteral("en"));
        const SearchIndex index(SearchIndex::collect(*settings), QStringLiteral("en"));
        // Searched without launch counts, so the choice among the three copies cannot come from
        // them.
        const std::vector<CategoryItem*> found = index.search(QStringLiteral("galculator"));
        QCOMPARE(found.size(), size_t(1));
        QVERIFY(found.front()->isFavorite);
    }
};

QTEST_GUILESS_MAIN(TestSearchIndex)
#include "tst_searchindex.moc"
