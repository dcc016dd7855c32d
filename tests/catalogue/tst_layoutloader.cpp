// SPDX-License-Identifier: GPL-2.0-or-later
#include "catalogueops.h"
#include "categoryitem.h"
#include "fixture.h"
#include "layoutloader.h"
#include "paths.h"
#include "simplecategory.h"
#include "simplesettings.h"
#include "stderrcapture.h"

#include <QDir>
#include <QStringEncoder>
#include <QTest>

#include <functional>

namespace {

// The worked example of the layout format, shared with velk-layout's tests.
const QByteArray workedExampleLayout
    = Fixture::readFile(Fixture::sourceDir() + QStringLiteral("/tests/catalogue/workedexample.rc"));

// Compared with the whole of the captured stderr, so wording and line break must match the
// loader's output exactly. This text stands for a file that was opened but refused, whether for
// broken XML or for passing a bound; an empty file counts as such too.
const QByteArray corrupted = "Failed to load settings: simpleui.rc is corrupted.\n";
// The message when no content could be had: nothing at either path, or a directory, a FIFO or a
// link to /dev/zero in the place of the file.
const QByteArray unreadable = "Failed to load settings: simpleui.rc does not exist or is not readable.\n";

// Joins with one slash and does not look at the name. A name that itself begins with a slash
// therefore gives a double slash, which edgeCases() relies on for absolute icon paths.
QString dataFile(const QString& name)
{
    return QLatin1String(Paths::dataDir) + QLatin1Char('/') + name;
}

// The home directory is looked up at each call, and both init() and the tests delete or overwrite
// what lies at this path.
QString privateLayout()
{
    return QDir::homePath() + QStringLiteral("/.VelkLauncher/simpleui.rc");
}

QString systemLayout()
{
    return dataFile(QStringLiteral("simpleui.rc"));
}

// Puts a script that prints the given mode in the place of the mode tool, or leaves no tool at all
// if the output is empty. The output is pasted into a single-quoted printf format, so it must hold
// no quote, percent sign or backslash.
void setModeTool(const QByteArray& output)
{
    const QString tool = QLatin1String(Paths::modeTool);
    // Removed first in either case, so that a script from an earlier row cannot answer for a row
    // that wants no tool.
    QFile::remove(tool);
    if (!output.isEmpty())
        Fixture::writeScript(tool, "printf '" + output + "\\n'\n");
}

// Keeps the order of the list, so a comparison with the result checks the order of entries as well
// as their names.
QStringList names(const std::vector<std::unique_ptr<CategoryItem>>& list)
{
    QStringList result;
    for (const auto& item : list)
        result << item->name;
    return result;
}

// A tab without a usable name adds an empty string rather than being skipped, so the positions
// match those in settings.categories.
QStringList tabLabels(const SimpleSettings& settings)
{
    QStringList result;
    for (const auto& tab : settings.categories)
        result << tab->name;
    return result;
}

struct Report {
    int line;
    QString message;
};

// Keeps the reports in the order in which the loader makes them. diagnosticsPointAtElements()
// compares that order too, so nothing may be sorted or merged here.
class Recorder : public LoadDiagnostics {
public:
    void report(const QString&, int line, const QString& message) override
    {
        reports.push_back({ line, message });
    }
    std::vector<Report> reports;
};

// A layout with one parcel whose children are given, loaded for LC_ALL `lang`.
std::unique_ptr<SimpleSettings> loadParcel(const QByteArray& children, const QByteArray& lang)
{
    // Must live until the load is done: the loader takes the language from LC_ALL, and the guard
    // goes out of scope when this function returns.
    Fixture::EnvGuard lcAll("LC_ALL", lang);
    Fixture::writeFile(privateLayout(),
        "<r><simplecat id=\"T\"/><parcel simplecat=\"T\" shortcut=\"a.desktop\">" + children
            + "</parcel></r>");
    auto settings = std::make_unique<SimpleSettings>();
    // A failed load gives null, so callers check the pointer with QVERIFY before they look at tab
    // 0, which holds the parcel if it was not filtered out.
    if (!loadSettings(settings.get()))
        return nullptr;
    return settings;
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// and "_data" added. init() runs before every row, so rows do not depend on what an earlier one
// wrote to the layout paths or the mode tool.
class TestLayoutLoader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Without a tool the mode is "home", which is why many expectations below carry that prefix.
    // QFile::remove() does not delete a directory, so fileChoice(), which creates one at the
    // private path, has to clear it away itself.
    void init()
    {
        QFile::remove(privateLayout());
        QFile::remove(systemLayout());
        setModeTool({});
    }

    // Each row pairs a language with a mode, since the same layout gives different labels,
    // entries, colours and picture names for each. An empty toolOutput means that there is no
    // tool.
    void workedExample_data()
    {
        QTest::addColumn<QByteArray>("lcAll");
        QTest::addColumn<QByteArray>("toolOutput");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("internet");
        QTest::addColumn<QColor>("selTabText");
        // The suffix ".UTF-8" has to be cut off for the language to match "de_DE". Only the first
        // tab has a German label; the other two fall back to English.
        QTest::newRow("de_DE, no tool")
            << QByteArray("de_DE.UTF-8") << QByteArray() << "home"
            << QStringList { "Netz", "Play", "Favourites" } << QStringList { "Web" } << QColor(122, 41, 6);
        // The tool prints "Student" and the mode becomes "student", so the output is put in lower
        // case before it is used in picture names. Chat shows up in this row alone, being limited
        // by language.
        QTest::newRow("zh_TW, student") << QByteArray("zh_TW") << QByteArray("Student") << "student"
                                        << QStringList { "Internet", "Play", "Favourites" }
                                        << QStringList { "Web", "Chat" } << QColor(116, 110, 11);
        QTest::newRow("C, business") << QByteArray("C") << QByteArray("business") << "business"
                                     << QStringList { "Internet", "Play", "Favourites" }
                                     << QStringList { "Web" } << QColor(50, 50, 56);
    }
    void workedExample()
    {
        QFETCH(QByteArray, lcAll);
        QFETCH(QByteArray, toolOutput);
        QFETCH(QString, mode);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, internet);
        QFETCH(QColor, selTabText);
        Fixture::EnvGuard lang("LC_ALL", lcAll);
        setModeTool(toolOutput);
        // Written to the system path. init() has removed the private copy, so this is also a load
        // through the second choice of path.
        Fixture::writeFile(systemLayout(), workedExampleLayout);

        SimpleSettings settings;
        // Has to exist before the load, as it can only catch what is written to stderr from here
        // on. A good layout must print nothing.
        StderrCapture err;
        QVERIFY(loadSettings(&settings));
        QCOMPARE(err.text(), QByteArray());
        QCOMPARE(settings.mode, mode);
        // Pictures of the layout get the mode as a prefix: "barbg.png" in business mode is looked
        // for as "business_barbg.png" in the data folder.
        QCOMPARE(settings.barBackground, dataFile(mode + "_barbg.png"));
        QCOMPARE(settings.upFolderNorm, dataFile(mode + "_go_up_button_norm.png"));
        QCOMPARE(settings.selTabTextColor, selTabText);
        QCOMPARE(settings.selItemTextColor, selTabText);
        QCOMPARE(tabLabels(settings), labels);

        // The indexes are not checked here. They hold because the comparison of the labels above
        // leaves the function unless there are exactly three tabs.
        const SimpleCategory& net = *settings.categories[0];
        const SimpleCategory& play = *settings.categories[1];
        // The id stays the same in every language while the label changes: the tab shown as "Netz"
        // still has the id "Internet". Paths in the layout refer to the id.
        QCOMPARE(net.id, QStringLiteral("Internet"));
        QCOMPARE(net.icon, QStringLiteral("internet.png"));
        // The two backgrounds follow different rules: this one has no mode prefix, while the one
        // of Play does.
        QCOMPARE(net.background, dataFile("main_background.png"));
        QCOMPARE(play.background, dataFile(mode + "_play_bg.png"));
        QCOMPARE(settings.categories[2]->id, QStringLiteral("Favorites"));
        QVERIFY(settings.categories[2]->contents->items.empty());

        QCOMPARE(names(net.contents->items), internet);
        QVERIFY(net.contents->folders.empty());
        const CategoryItem& web = *net.contents->items[0];
        QCOMPARE(web.icon, dataFile("web.png"));
        QCOMPARE(web.desc, QStringLiteral("Browse the web"));
        QCOMPARE(web.shortcut, QStringLiteral("browser.desktop"));
        QVERIFY(web.selectedIcon.isEmpty() && web.extraArgs.isEmpty() && !web.isFolder && !web.isFavorite);

        // Toy is dropped: Play has no folder toys.
        QVERIFY(play.contents->items.empty());
        QCOMPARE(names(play.contents->folders), QStringList { "Games" });
        const CategoryItem& games = *play.contents->folders[0];
        QVERIFY(games.isFolder);
        QCOMPARE(games.folderId, QStringLiteral("games"));
        // Folders nest, and each level keeps just its own part of the path as folderId: "games"
        // and, inside it, "cards".
        QCOMPARE(names(games.contents->folders), QStringList { "Cards" });
        const CategoryItem& cards = *games.contents->folders[0];
        QCOMPARE(cards.folderId, QStringLiteral("cards"));
        QCOMPARE(names(cards.contents->items), QStringList { "Solitaire" });
        QCOMPARE(findItem(settings.categories, "update.desktop", ""), nullptr);
        QCOMPARE(findItem(settings.categories, "toy.desktop", ""), nullptr);
    }

    // Only the exact value "false" turns the search off. A missing element, or a value such as
    // "no", leaves it on, and a second element cannot change what the first one said.
    void searchSwitch_data()
    {
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("on unless the layout says") << QByteArray() << true;
        QTest::newRow("off for a kiosk") << QByteArray("<search enabled=\"false\"/>") << false;
        QTest::newRow("on when said") << QByteArray("<search enabled=\"true\"/>") << true;
        QTest::newRow("anything else keeps it on") << QByteArray("<search enabled=\"no\"/>") << true;
        QTest::newRow("the first element counts")
            << QByteArray("<search enabled=\"false\"/><search enabled=\"true\"/>") << false;
    }

    void searchSwitch()
    {
        QFETCH(QByteArray, element);
        QFETCH(bool, enabled);
        Fixture::writeFile(privateLayout(), "<r><simplecat id=\"T\"/>" + element + "</r>");
        SimpleSettings settings;
        QVERIFY(loadSettings(&settings));
        QCOMPARE(settings.searchEnabled, enabled);
    }

    // The colours depend on the mode even when the layout names no pictures. Accessibility is the
    // one mode here with its own colour for unselected items; a mode the loader does not know gets
    // the colours of home.
    void colours_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QColor>("selected");
        QTest::addColumn<QColor>("item");
        QTest::newRow("home") << QByteArray("home") << QColor(122, 41, 6) << QColor(77, 77, 77);
        QTest::newRow("business") << QByteArray("business") << QColor(50, 50, 56) << QColor(77, 77, 77);
        QTest::newRow("student") << QByteArray("student") << QColor(116, 110, 11) << QColor(77, 77, 77);
        QTest::newRow("accessibility")
            << QByteArray("accessibility") << QColor(10, 50, 113) << QColor(23, 77, 140);
        QTest::newRow("unknown gets home") << QByteArray("kiosk") << QColor(122, 41, 6) << QColor(77, 77, 77);
    }
    void colours()
    {
        QFETCH(QByteArray, mode);
        QFETCH(QColor, selected);
        QFETCH(QColor, item);
        setModeTool(mode);
        // Without "backgroundimage" the defaults hold whatever the mode.
        Fixture::writeFile(systemLayout(), "<r/>");
        SimpleSettings settings;
        QVERIFY(loadSettings(&settings));
        // The text colour of unselected tabs is the same white in every row, so it needs no
        // column.
        QCOMPARE(settings.tabTextColor, QColor(255, 255, 255));
        QCOMPARE(settings.selTabTextColor, selected);
        QCOMPARE(settings.selItemTextColor, selected);
        QCOMPARE(settings.itemTextColor, item);
        QCOMPARE(settings.barBackground, dataFile("home_barbg.png"));
        QCOMPARE(settings.iconBackground, dataFile("home_icon_background.png"));
        QCOMPARE(settings.folderBarBackground, dataFile("home_folderbarbg.png"));
    }

    // The rows pin down one scan in document order: the first non-empty text in the session's
    // language ends it, and until then the latest English text is kept as the fallback.
    void localizedText_data()
    {
        QTest::addColumn<QByteArray>("names");
        QTest::addColumn<QByteArray>("lcAll");
        QTest::addColumn<QString>("expected");
        QTest::newRow("localized wins") << QByteArray("<name lang='en'>A</name><name lang='de_DE'>B</name>")
                                        << QByteArray("de_DE.UTF-8") << "B";
        QTest::newRow("English fallback")
            << QByteArray("<name lang='en'>A</name>") << QByteArray("de_DE") << "A";
        // No de_DE text turns up, so the scan runs to the end, and B replaces A as the fallback.
        // With an English locale the first one would win instead, as a later row shows.
        QTest::newRow("last English met wins")
            << QByteArray("<name lang='en'>A</name><name lang='en'>B</name>") << QByteArray("de_DE") << "B";
        // A is noted as the fallback, then X matches and ends the scan, so neither B nor Y counts.
        // Going on after a match would give Y.
        QTest::newRow("scan stops at localized text")
            << QByteArray("<name lang='en'>A</name><name lang='de_DE'>X</name><name lang='en'>B</name>"
                          "<name lang='de_DE'>Y</name>")
            << QByteArray("de_DE") << "X";
        QTest::newRow("empty localized skipped")
            << QByteArray("<name lang='de_DE'></name><name lang='de_DE'>X</name>") << QByteArray("de_DE")
            << "X";
        QTest::newRow("empty localized falls back")
            << QByteArray("<name lang='en'>A</name><name lang='de_DE'/>") << QByteArray("de_DE") << "A";
        // With en_US the session language is "en", so English elements are matches and not
        // fallbacks. The empty one is passed over, A ends the scan and B is not reached.
        QTest::newRow("English locale: first English with text")
            << QByteArray("<name lang='en'></name><name lang='en'>A</name><name lang='en'>B</name>")
            << QByteArray("en_US.UTF-8") << "A";
        QTest::newRow("without lang never used") << QByteArray("<name>A</name>") << QByteArray("de_DE") << "";
        QTest::newRow("lang compared exactly")
            << QByteArray("<name lang='de_de'>X</name><name lang='en'>A</name>") << QByteArray("de_DE")
            << "A";
        // The locale C counts as English, and the search goes down into elements of other names,
        // not just direct children.
        QTest::newRow("found anywhere inside")
            << QByteArray("<x><name lang='en'>Deep</name></x>") << QByteArray("C") << "Deep";
        // The text as a document tree keeps it.
        QTest::newRow("text of inner elements joined")
            << QByteArray("<name lang='en'>A<i>B</i>C</name>") << QByteArray("C") << "ABC";
        // The space between the two inner elements is a text of its own and consists of nothing
        // but a blank, so it is dropped. A and B are then joined without a gap.
        QTest::newRow("blank alone between elements dropped")
            << QByteArray("<name lang='en'>A<i/> <i/>B</name>") << QByteArray("C") << "AB";
        QTest::newRow("blank from a character reference dropped")
            << QByteArray("<name lang='en'>&#32;</name>") << QByteArray("C") << "";
        QTest::newRow("no-break space alone dropped")
            << QByteArray("<name lang='en'>\xc2\xa0</name>") << QByteArray("C") << "";
        QTest::newRow("blank in CDATA kept")
            << QByteArray("<name lang='en'><![CDATA[ ]]></name>") << QByteArray("C") << " ";
        // The blanks and the resolved reference make up one text, " & ", which is not blank as a
        // whole and so keeps its spaces. Testing each piece by itself would lose them.
        QTest::newRow("blanks around a reference kept")
            << QByteArray("<name lang='en'> &amp; </name>") << QByteArray("C") << " & ";
        // The outer element matches de_DE first, and its text takes in that of the element inside
        // it, whatever language that one has: "A" and "B" give "AB".
        QTest::newRow("outer text holds the inner")
            << QByteArray("<name lang='de_DE'>A<name lang='en'>B</name></name>") << QByteArray("de_DE")
            << "AB";
    }
    void localizedText()
    {
        QFETCH(QByteArray, names);
        QFETCH(QByteArray, lcAll);
        QFETCH(QString, expected);
        QByteArray descs = names;
        // Turns each name element into a desc element, opening and closing tags alike, to show
        // that both follow the same rules. It replaces the word everywhere, so the texts in the
        // rows must not contain "name".
        descs.replace("name", "desc");
        auto settings = loadParcel(names + descs, lcAll);
        QVERIFY(settings);
        const CategoryItem& item = *settings->categories[0]->contents->items.at(0);
        QCOMPARE(item.name, expected);
        QCOMPARE(item.desc, expected);
    }

    // An entry is shown if it has no list, if its only list is an include that names the language,
    // or if its only list is an exclude that does not. Codes are separated by spaces alone and
    // compared exactly.
    void languageFilter_data()
    {
        QTest::addColumn<QByteArray>("lists");
        QTest::addColumn<QByteArray>("lcAll");
        QTest::addColumn<bool>("shown");
        QTest::newRow("no lists") << QByteArray() << QByteArray("de_DE") << true;
        QTest::newRow("include names it")
            << QByteArray("<include>fr de_DE</include>") << QByteArray("de_DE") << true;
        QTest::newRow("include lacks it")
            << QByteArray("<include>zh_TW zh_CN</include>") << QByteArray("de_DE") << false;
        QTest::newRow("exclude names it")
            << QByteArray("<exclude>de_DE</exclude>") << QByteArray("de_DE.UTF-8") << false;
        QTest::newRow("exclude lacks it")
            << QByteArray("<exclude>zh_TW</exclude>") << QByteArray("de_DE") << true;
        // The entry is hidden although the include names de_DE and the exclude does not: having
        // both lists is enough to drop it.
        QTest::newRow("both lists: never")
            << QByteArray("<include>de_DE</include><exclude>fr</exclude>") << QByteArray("de_DE") << false;
        QTest::newRow("include elements joined")
            << QByteArray("<include>zh_TW</include><include>de_DE</include>") << QByteArray("de_DE") << true;
        // Only a space separates codes, so the text is read as one code with a line break in the
        // middle, and that equals no language. The same goes for the tab in the next row.
        QTest::newRow("line break does not split")
            << QByteArray("<include>zh_TW\nde_DE</include>") << QByteArray("de_DE") << false;
        QTest::newRow("tab does not split")
            << QByteArray("<include>zh_TW\tde_DE</include>") << QByteArray("de_DE") << false;
        QTest::newRow("repeated blanks")
            << QByteArray("<include>  zh_TW   de_DE  </include>") << QByteArray("de_DE") << true;
        // The text is blank, and blank text is dropped, so the include counts as missing. Treated
        // as a list that names nothing, it would hide the entry everywhere.
        QTest::newRow("empty include is no list")
            << QByteArray("<include> </include>") << QByteArray("de_DE") << true;
        QTest::newRow("en with LC_ALL C") << QByteArray("<include>en</include>") << QByteArray("C") << true;
        // English locales are all reduced to "en", whatever the country. That holds for English
        // alone, and the prefix must be in lower case: the next row is hidden, and so is "de" with
        // de_DE.
        QTest::newRow("en with en_GB")
            << QByteArray("<include>en</include>") << QByteArray("en_GB.UTF-8") << true;
        QTest::newRow("en with EN_GB") << QByteArray("<include>en</include>") << QByteArray("EN_GB") << false;
        QTest::newRow("codes compared exactly")
            << QByteArray("<include>de</include>") << QByteArray("de_DE") << false;
    }
    void languageFilter()
    {
        QFETCH(QByteArray, lists);
        QFETCH(QByteArray, lcAll);
        QFETCH(bool, shown);
        auto settings = loadParcel("<name lang='en'>A</name>" + lists, lcAll);
        QVERIFY(settings);
        // A hidden entry is missing from the list altogether rather than marked. The tab stays
        // even when it is empty, so index 0 is valid in every row.
        QCOMPARE(settings->categories[0]->contents->items.size(), size_t(shown ? 1 : 0));
    }

    // The private path is chosen as soon as something exists there, readable or not, and a failed
    // load does not go on to the system copy. The tab column tells by its id which of the two was
    // read.
    void fileChoice_data()
    {
        QTest::addColumn<QByteArray>("personal"); // "<none>", "<dir>", "<fifo>", "<zero>" or content
        QTest::addColumn<QByteArray>("system");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("tab");
        // Tells a file that does not exist from one that is empty: the empty QByteArray of a later
        // row is written as a file of zero bytes and counts as corrupted, not as unreadable.
        const QByteArray none = "<none>";
        QTest::newRow("personal copy wins")
            << QByteArray("<r><simplecat id='Mine'/></r>") << QByteArray("<r><simplecat id='System'/></r>")
            << true << QByteArray() << "Mine";
        QTest::newRow("system copy without personal")
            << none << QByteArray("<r><simplecat id='System'/></r>") << true << QByteArray() << "System";
        QTest::newRow("broken personal, no fallback")
            << QByteArray("<r>") << QByteArray("<r><simplecat id='System'/></r>") << false << corrupted << "";
        QTest::newRow("empty personal, no fallback")
            << QByteArray("") << QByteArray("<r><simplecat id='System'/></r>") << false << corrupted << "";
        QTest::newRow("unreadable personal, no fallback")
            << QByteArray("<dir>") << QByteArray("<r><simplecat id='System'/></r>") << false << unreadable
            << "";
        QTest::newRow("neither") << none << none << false << unreadable << "";
        // Neither may hold the load up: a FIFO has no writer, /dev/zero no end.
        QTest::newRow("FIFO personal, no fallback")
            << QByteArray("<fifo>") << QByteArray("<r><simplecat id='System'/></r>") << false << unreadable
            << "";
        QTest::newRow("personal linked to /dev/zero, no fallback")
            << QByteArray("<zero>") << QByteArray("<r><simplecat id='System'/></r>") << false << unreadable
            << "";
    }
    void fileChoice()
    {
        QFETCH(QByteArray, personal);
        QFETCH(QByteArray, system);
        QFETCH(bool, ok);
        QFETCH(QByteArray, message);
        QFETCH(QString, tab);
        // An earlier row that failed half-way may have left a directory here, which the removal of
        // a file does not clear. Both calls are needed, one for each kind.
        QDir(privateLayout()).removeRecursively();
        QFile::remove(privateLayout());
        if (personal == "<dir>")
            QVERIFY(QDir().mkpath(privateLayout()));
        else if (personal == "<fifo>" || personal == "<zero>")
            QVERIFY(Fixture::makeEndlessFile(privateLayout(), personal));
        else if (personal != "<none>")
            Fixture::writeFile(privateLayout(), personal);
        if (system != "<none>")
            Fixture::writeFile(systemLayout(), system);
        // Asked before loading, so a wrong choice of path is told apart from a wrong result of
        // reading it.
        QCOMPARE(layoutFilePath(), personal == "<none>" ? systemLayout() : privateLayout());

        Fixture::EnvGuard lang("LC_ALL", "sv_SE.UTF-8");
        SimpleSettings settings;
        StderrCapture err;
        QCOMPARE(loadSettings(&settings), ok);
        QCOMPARE(err.text(), message);
        QCOMPARE(settings.lang, QStringLiteral("sv_SE")); // session facts are set either way
        if (ok) {
            QCOMPARE(settings.categories.size(), size_t(1));
            QCOMPARE(settings.categories[0]->id, tab);
        } else {
            // A failed load leaves everything that comes from the layout as it was in a fresh
            // object: no tabs, no picture paths and colours that are not valid. A caller cannot
            // mistake it for a half-filled catalogue.
            QVERIFY(settings.categories.empty());
            QVERIFY(settings.barBackground.isEmpty());
            QVERIFY(!settings.tabTextColor.isValid());
        }
        // Leaves no directory behind for the tests that follow, whose init() can only remove
        // files.
        QDir(privateLayout()).removeRecursively();
        QFile::remove(privateLayout());
    }

    // Rows marked false must be refused as corrupted without leaving a tab behind. Those marked
    // true look unusual but are proper layouts, and show that the bounds are not too tight.
    void badInput_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("ok");
        QByteArray deep;
        for (int i = 0; i < 200000; ++i)
            deep += "<a>";
        // Closing all the elements makes this well-formed XML, so a syntax error cannot be the
        // reason to refuse it. Nor can the number of elements: 200000 side by side are accepted in
        // generatedLayouts(), which leaves the depth.
        QByteArray deepClosed = deep;
        for (int i = 0; i < 200000; ++i)
            deepClosed += "</a>";
        // The tab sits below a hundred other elements and must still be found, so tabs need not be
        // children of the root, and the bound on depth has to lie above this.
        QByteArray nested;
        for (int i = 0; i < 100; ++i)
            nested += "<g>";
        nested += "<simplecat id='Deep'/>";
        for (int i = 0; i < 100; ++i)
            nested += "</g>";
        QByteArray large = "<r><simplecat id='T'/>";
        for (int i = 0; i < 5000; ++i)
            large += "<parcel simplecat='T' shortcut='" + QByteArray::number(i)
                + "'><name lang='en'>N</name></parcel>";
        large += "</r>";
        // The 9 MiB are all in a comment, so the file is short on elements and text, and its size
        // is the one thing out of the ordinary.
        QByteArray huge = "<r><!--" + QByteArray(9 * 1024 * 1024, 'x') + "--><simplecat id='T'/></r>";

        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("only blanks") << QByteArray(" \n\t\n") << false;
        QTest::newRow("truncated") << workedExampleLayout.left(workedExampleLayout.size() / 2) << false;
        QTest::newRow("not XML") << QByteArray("[Desktop Entry]\nName=x\n") << false;
        // The length is given because the data contains zero bytes, at which a plain C string
        // would end. The literal is split after "\x7f" since the E that follows is a hexadecimal
        // digit and would be read as part of the escape.
        QTest::newRow("binary") << QByteArray("\x7f"
                                              "ELF\x02\x01\x01\0\0\0",
            10) << false;
        // Without a declaration XML is read as UTF-8, in which these two bytes are not valid. The
        // row "Latin-1 declared" holds the same bytes, names their encoding and is accepted.
        QTest::newRow("not UTF-8") << QByteArray(
            "<r><simplecat id='T'><name lang='en'>Gr\xfc\xdf</name></simplecat></r>")
                                   << false;
        QTest::newRow("deeply nested, unclosed") << deep << false;
        QTest::newRow("deeply nested, closed") << deepClosed << false;
        // Each level uses the one below sixteen times, so the few lines here would grow to 65536
        // copies of the first entity.
        QTest::newRow("entity expansion bomb")
            << QByteArray("<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
                          "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                          "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                          "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
                          "<r>&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;</r>")
            << false;
        QTest::newRow("larger than any layout") << huge << false;
        QTest::newRow("Latin-1 declared") << QByteArray(
            "<?xml version='1.0' encoding='ISO-8859-1'?>"
            "<r><simplecat id='T'><name lang='en'>Gr\xfc\xdf</name>"
            "</simplecat></r>") << true;
        QTest::newRow("nested a hundred levels") << nested << true;
        QTest::newRow("thousands of entries") << large << true;
    }
    void badInput()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, ok);
        Fixture::writeFile(privateLayout(), content);
        SimpleSettings settings;
        StderrCapture err;
        QCOMPARE(loadSettings(&settings), ok);
        QCOMPARE(err.text(), ok ? QByteArray() : corrupted);
        if (ok) {
            QCOMPARE(settings.categories.size(), size_t(1));
            // Picks out the Latin-1 row, the one accepted row whose tab has a name, and checks
            // that its bytes were decoded as declared.
            if (settings.categories[0]->id == QLatin1String("T") && !settings.categories[0]->name.isEmpty())
                QCOMPARE(settings.categories[0]->name, QString::fromUtf8("Grüß"));
        } else {
            QVERIFY(settings.categories.empty());
        }
    }

    // One layout with many small irregularities that must still load: repeated ids, absolute
    // paths, stray slashes and elements that point nowhere. The elements that cannot be placed are
    // dropped one by one and do not fail the load.
    void edgeCases()
    {
        Fixture::writeFile(privateLayout(), R"(<r>
  <backgroundimage barBackground="/abs/bar.png" selTabLeft="left.png"/>
  <backgroundimage barBackground="second.png"/>
  <simplecat id="Dup"><name lang="en">First</name></simplecat>
  <simplecat id="Dup"><name lang="en">Second</name></simplecat>
  <simplecat id="Abs" background="/abs/bg.png"><name>No lang</name></simplecat>
  <folder simplecat="Dup" id="child/leaf"/>
  <folder simplecat="Dup" id="child" selected_icon="sel.png"/>
  <folder simplecat="Dup" id="child/leaf" icon="/abs/folder.png"/>
  <folder id="nocat"/>
  <folder simplecat="Nope" id="x"/>
  <folder simplecat="Dup/child" id="x"/>
  <parcel simplecat="Dup/child/leaf/" shortcut="deep.desktop"/>
  <parcel simplecat="Dup/" extraargs="sudo /x" icon="/abs/icon.png" selected_icon="/abs/sel.png"/>
  <parcel shortcut="nocat.desktop"/>
  <parcel simplecat="Nope" shortcut="nope.desktop"/>
  <parcel simplecat="Dup" shortcut="u.desktop" updatepack="0"/>
</r>)");
        SimpleSettings settings;
        QVERIFY(loadSettings(&settings));
        // Only the first backgroundimage counts; a missing attribute names no picture.
        QCOMPARE(settings.barBackground, QStringLiteral("/abs/bar.png"));
        QCOMPARE(settings.selTabLeft, dataFile("home_left.png"));
        // The layout has no such attribute, so the path consists of the data folder and the mode
        // prefix with nothing after it.
        QCOMPARE(settings.tabDivider, dataFile("home_"));
        // Repeated ids give two tabs; everything naming the id goes to the first.
        QCOMPARE(tabLabels(settings), (QStringList { "First", "Second", "" }));
        QVERIFY(settings.categories[1]->contents->folders.empty()
            && settings.categories[1]->contents->items.empty());
        QCOMPARE(settings.categories[2]->background, QStringLiteral("/abs/bg.png"));

        const CategoryContents& first = *settings.categories[0]->contents;
        // The folder listed before its parent is dropped; listed after, it is placed.
        QCOMPARE(first.folders.size(), size_t(1));
        const CategoryItem& child = *first.folders[0];
        QCOMPARE(child.selectedIcon, dataFile("home_sel.png"));
        QVERIFY(child.icon.isEmpty());
        // Besides the early leaf, the folder "x" is missing here. For a folder, simplecat must be
        // the id of a tab, so "Dup/child" matches none; a parcel may name a folder path there.
        QCOMPARE(child.contents->folders.size(), size_t(1));
        const CategoryItem& leaf = *child.contents->folders[0];
        QCOMPARE(leaf.folderId, QStringLiteral("leaf"));
        QCOMPARE(leaf.icon, dataFile("/abs/folder.png")); // a double slash below the data folder
        // The comparison above builds its expected value with the same kind of join. This line
        // spells out part of the result, so that the double slash is really seen.
        QVERIFY(leaf.icon.contains(QLatin1String("VelkLauncher//abs")));
        QCOMPARE(leaf.contents->items.size(), size_t(1));
        // The parcel names "Dup/child/leaf/": the slash at the end makes no difference, and the
        // path is followed through two levels of folders.
        QCOMPARE(leaf.contents->items[0]->shortcut, QStringLiteral("deep.desktop"));

        QCOMPARE(first.items.size(), size_t(2));
        const CategoryItem& command = *first.items[0];
        QCOMPARE(command.extraArgs, QStringLiteral("sudo /x"));
        QVERIFY(command.shortcut.isEmpty());
        // An absolute icon of a parcel is put below the data folder like that of a folder, while
        // an absolute selected icon is kept as it stands.
        QCOMPARE(command.icon, dataFile("/abs/icon.png"));
        QCOMPARE(command.selectedIcon, QStringLiteral("/abs/sel.png"));
        QCOMPARE(first.items[1]->shortcut, QStringLiteral("u.desktop")); // only "1" excludes
    }

    // Paths resolve to the first folder of a name; a second one of the same
    // path is kept but never reached.
    void sameFolderTwice()
    {
        // "/f/" and "f" are the same path once the outer slashes are gone, so this gives two
        // folders of one name in the same tab.
        Fixture::writeFile(privateLayout(), R"(<r><simplecat id="T"/>
  <folder simplecat="T" id="f"><name lang="en">One</name></folder>
  <folder simplecat="T" id="/f/"><name lang="en">Two</name></folder>
  <folder simplecat="T" id="f/sub"/>
  <parcel simplecat="T/f" shortcut="a.desktop"/>
  <parcel simplecat="T/f/sub" shortcut="b.desktop"/>
</r>)");
        SimpleSettings settings;
        QVERIFY(loadSettings(&settings));
        const CategoryContents& tab = *settings.categories.at(0)->contents;
        QCOMPARE(names(tab.folders), (QStringList { "One", "Two" }));
        const CategoryContents& one = *tab.folders[0]->contents;
        QCOMPARE(one.folders.size(), size_t(1));
        QCOMPARE(one.items.size(), size_t(1));
        QCOMPARE(one.items[0]->shortcut, QStringLiteral("a.desktop"));
        QCOMPARE(one.folders[0]->contents->items.at(0)->shortcut, QStringLiteral("b.desktop"));
        // The second folder stays empty: the subfolder and both parcels that name "f" went to the
        // first.
        QVERIFY(tab.folders[1]->contents->folders.empty() && tab.folders[1]->contents->items.empty());
    }

    // Layouts far beyond any real one: each is either read whole, or refused
    // as corrupted for the bound it passes, never read slowly or in part.
    void generatedLayouts_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("tabs"); // -1: refused
        QTest::addColumn<int>("entries");
        QTest::addColumn<QString>("reason");
        // Joins count pieces, each built from its index. A count of 0 gives no data, so the piece
        // is not called then.
        const auto times = [](int count, const std::function<QByteArray(int)>& piece) {
            QByteArray data;
            for (int i = 0; i < count; ++i)
                data += piece(i);
            return data;
        };
        // Entry I of tab J has the shortcut "tJ:I", so that placement can be checked.
        const auto tabsAndEntries = [&](int tabs, int entries, bool named) {
            return "<r>\n" + times(tabs, [named](int i) {
                const QByteArray id = QByteArray::number(i);
                return named ? "<simplecat id='t" + id + "'><name lang='en'>T" + id + "</name></simplecat>\n"
                             : "<simplecat id='t" + id + "'/>\n";
            }) + times(entries, [tabs](int i) {
                // Scatters the entries over the tabs instead of filling them in turn. With 20000
                // tabs, entry 3 goes to 3 * 7919 % 20000 = 3757 and gets the shortcut "t3757:3".
                // 7919 shares no factor with 20000, so 100000 entries give each tab five.
                const QByteArray tab = "t" + QByteArray::number(i * 7919 % tabs);
                return "<parcel simplecat='" + tab + "' shortcut='" + tab + ":" + QByteArray::number(i)
                    + "'/>\n";
            }) + "</r>\n";
        };
        const auto withAttributes = [&](int count) {
            // The id is an attribute too, so one less is generated and count is the total on the
            // element.
            return "<r><simplecat id='t0' "
                + times(count - 1, [](int i) { return " a" + QByteArray::number(i) + "=''"; }) + "/></r>";
        };
        // These are parts of the messages given to the diagnostics, not of what goes to stderr.
        // They tell which bound stopped a load, as stderr says "corrupted" for all of them.
        const QString elements = "more than 200000 elements";
        const QString attributes = "more than 32 attributes";
        const QString text = "more text than any settings file holds";
        const QString longText = "a text longer than 16384 characters";
        // Amounts to 140001 elements with the root and the names of the tabs, which stays below
        // the bound of 200000.
        QTest::newRow("20000 tabs, 100000 entries")
            << tabsAndEntries(20000, 100000, true) << 20000 << 100000 << "";
        QTest::newRow("100000 tabs") << tabsAndEntries(100000, 0, false) << 100000 << 0 << "";
        QTest::newRow("32 attributes") << withAttributes(32) << 1 << 0 << "";
        QTest::newRow("33 attributes") << withAttributes(33) << -1 << 0 << attributes;
        QTest::newRow("45000 attributes on one element") << withAttributes(45000) << -1 << 0 << attributes;
        // The same content in two-byte characters after a byte order mark. A count made on raw
        // bytes would not recognise the attributes here.
        QTest::newRow("45000 attributes, UTF-16") << QByteArray("\xff\xfe")
                + QByteArray(
                    QStringEncoder(QStringEncoder::Utf16LE)(QString::fromLatin1(withAttributes(45000))))
                                                  << -1 << 0 << attributes;
        // The 40 attributes stand in the text of an entity, and the element exists only once that
        // is expanded, so the bound has to hold for expanded content too.
        QTest::newRow("attributes from an entity") << "<!DOCTYPE r [<!ENTITY e \"<simplecat "
                + times(40, [](int i) { return " a" + QByteArray::number(i) + "=''"; })
                + "/>\">]><r>&e;</r>" << -1 << 0 << attributes;
        // The root counts as well: 199999 elements and the root make exactly 200000, which is
        // still accepted. One more in the next row is refused.
        QTest::newRow("200000 elements")
            << "<r>" + QByteArray("<a/>").repeated(199999) + "</r>" << 0 << 0 << "";
        QTest::newRow("200001 elements")
            << "<r>" + QByteArray("<a/>").repeated(200000) + "</r>" << -1 << 0 << elements;
        // The 7 is the length of the root's two tags, which keeps the file just below 8 MiB. It is
        // meant to fail for its elements and not for its size.
        QTest::newRow("8 MiB of <a/>")
            << "<r>" + QByteArray("<a/>").repeated((8 * 1024 * 1024 - 7) / 4) + "</r>" << -1 << 0 << elements;
        // A file of about 19 kB that expands to 4000 * 5000 = 20 million characters.
        QTest::newRow("an entity used thousands of times") << "<!DOCTYPE r [<!ENTITY e \""
                + QByteArray(4000, 'x') + "\">]><r>" + QByteArray("&e;").repeated(5000)
                + "</r>" << -1 << 0 << text;
        // Names are searched for anywhere inside an entry, so each of the 100000 names lies within
        // 200 entries, and looking through all of them would mean 20 million visits. The elements
        // alone, some 100200, are within their bound.
        QTest::newRow("names inside 200 nested entries")
            << "<r><simplecat id='t0'/>" + QByteArray("<parcel simplecat='t0'>").repeated(200)
                + QByteArray("<name lang='en'>x</name>").repeated(100000)
                + QByteArray("</parcel>").repeated(200) + "</r>"
            << -1 << 0 << text;
        // The text of an element includes that of the elements inside it, so the 100000 characters
        // belong to each of the 200 names: 20 million in all.
        QTest::newRow("text inside 200 nested names") << "<r>" + QByteArray("<name>").repeated(200)
                + QByteArray(100000, 'x') + QByteArray("</name>").repeated(200)
                + "</r>" << -1 << 0 << text;
        // One text of any kind is bounded, entities expanded, and so is what
        // entities add to the whole file.
        const auto named = [&](int count, const QByteArray& name) {
            // One tab with count entries, all of the same name. The shortcuts keep the "t0:"
            // prefix that generatedLayouts() checks.
            return "<r><simplecat id='t0'/>" + times(count, [&name](int i) {
                return "<parcel simplecat='t0' shortcut='t0:" + QByteArray::number(i) + "'><name lang='en'>"
                    + name + "</name></parcel>";
            }) + "</r>";
        };
        const QByteArray entity16k = "<!DOCTYPE r [<!ENTITY a \"" + QByteArray(4000, 'x') + "\">]>";
        QTest::newRow("a name at the bound") << named(1, QByteArray(16384, 'n')) << 1 << 1 << "";
        QTest::newRow("a name beyond the bound") << named(1, QByteArray(16385, 'n')) << -1 << 0 << longText;
        QTest::newRow("a name of 16 million characters from 16 kB")
            << entity16k + named(1, QByteArray("&a;").repeated(4000)) << -1 << 0 << text;
        // Five uses of 4000 characters make 20000, above the 16384 allowed for one text, though
        // the file itself holds far less in that place.
        QTest::newRow("a tab name beyond the bound from entities") << entity16k
                + "<r><simplecat id='t0'><name lang='en'>" + QByteArray("&a;").repeated(5)
                + "</name></simplecat></r>" << -1 << 0 << longText;
        // Each name expands to 4 * 4000 = 16000 characters, just within the bound for one text, so
        // it is the sum that is tested: 60 names add 960000 and pass, 70 names in the next row add
        // 1120000 and are refused.
        QTest::newRow("entities adding up to their bound")
            << entity16k + named(60, QByteArray("&a;").repeated(4)) << 1 << 60 << "";
        QTest::newRow("entities adding beyond their bound")
            << entity16k + named(70, QByteArray("&a;").repeated(4)) << -1 << 0 << text;
        QTest::newRow("an attribute at the bound")
            << "<r><simplecat id='t0' icon='" + QByteArray(16384, 'i') + "'/></r>" << 1 << 0 << "";
        QTest::newRow("an attribute beyond the bound")
            << "<r><simplecat id='t0' icon='" + QByteArray(16385, 'i') + "'/></r>" << -1 << 0 << longText;
        // The 64 bytes leave room for the markup, so the whole file stays below 8 MiB and the
        // length of the attribute is what gets it refused.
        QTest::newRow("an attribute of 8 MiB")
            << "<r><simplecat id='t0' icon='" + QByteArray(8 * 1024 * 1024 - 64, 'i') + "'/></r>" << -1 << 0
            << longText;
        QTest::newRow("an attribute beyond the bound from entities")
            << entity16k + "<r><simplecat id='t0' icon='" + QByteArray("&a;").repeated(5) + "'/></r>" << -1
            << 0 << longText;
        // A document type declaration belongs before the root element, once.
        const QString declaration = "a document type declaration after the start of the document";
        // A comment fills the declaration. With the 24 characters around it, the declaration comes
        // to 65528 bytes, 8 short of 64 KiB.
        QTest::newRow("a declaration of its largest size")
            << "<!DOCTYPE r [<!-- " + QByteArray(64 * 1024 - 32, 'c') + " -->]><r><simplecat id='t0'/></r>"
            << 1 << 0 << "";
        QTest::newRow("8 MiB of entity declarations") << "<!DOCTYPE r ["
                + times(8 * 1024 * 1024 / 32,
                    [](int i) {
                        // The number is padded to eight digits, so every line has the same length
                        // and every entity a name of its own.
                        return "<!ENTITY e" + QByteArray::number(i).rightJustified(8, '0') + " 'v'>\n";
                    })
                + "]><r/>" << -1 << 0 << "a document type declaration longer than";
        QTest::newRow("a declaration inside the root element")
            << QByteArray("<r><!DOCTYPE b [<!ENTITY x 'y'>]><simplecat id='t0'/></r>") << -1 << 0
            << declaration;
        QTest::newRow("a declaration after the root element")
            << QByteArray("<r><simplecat id='t0'/></r><!DOCTYPE b>") << -1 << 0 << declaration;
        QTest::newRow("two declarations")
            << QByteArray("<!DOCTYPE r><!DOCTYPE r><r><simplecat id='t0'/></r>") << -1 << 0 << declaration;
        QTest::newRow("EBCDIC") << "<?xml version='1.0' encoding='IBM037'?>" + QByteArray("\x4c\x99\x61\x6e")
                                << -1 << 0 << "encoding \"IBM037\" is not supported";
    }
    // Checks a refused layout by the reason it reports, and an accepted one by going through every
    // tab and entry.
    void generatedLayouts()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, tabs);
        QFETCH(int, entries);
        QFETCH(QString, reason);
        const QString file = QDir::homePath() + "/generated.rc";
        Fixture::writeFile(file, content);
        SimpleSettings settings;
        Recorder recorder;
        StderrCapture err;
        QCOMPARE(loadSettingsFrom(&settings, file, &recorder), tabs >= 0);
        if (tabs < 0) {
            QCOMPARE(err.text(), corrupted);
            // Reading stops at the first bound that is passed, so one report is expected and it
            // must give the reason of this row.
            QCOMPARE(recorder.reports.size(), size_t(1));
            QVERIFY2(recorder.reports[0].message.contains(reason), qPrintable(recorder.reports[0].message));
            QVERIFY(settings.categories.empty());
            return;
        }
        QCOMPARE(err.text(), QByteArray());
        QCOMPARE(settings.categories.size(), size_t(tabs));
        size_t placed = 0;
        for (int i = 0; i < tabs; ++i) {
            const SimpleCategory& tab = *settings.categories[size_t(i)];
            QCOMPARE(tab.id, QStringLiteral("t%1").arg(i));
            // A plain condition lets tabs with the generated name pass. For the others the
            // comparison succeeds only if the name is empty.
            if (tab.name != QStringLiteral("T%1").arg(i))
                QCOMPARE(tab.name, QString()); // only rows without names
            for (const auto& item : tab.contents->items) {
                // The colon belongs to the test: without it, an entry of tab t10 would also pass
                // in tab t1.
                if (!item->shortcut.startsWith(tab.id + QLatin1Char(':')))
                    QFAIL(qPrintable(item->shortcut + " in " + tab.id));
            }
            placed += tab.contents->items.size();
        }
        // The loop above finds entries in the wrong tab, and the sum finds those that were lost or
        // placed twice. It takes both to show that each one arrived.
        QCOMPARE(placed, size_t(entries));
    }

    // The reasons velk-layout prints: one per skipped or dropped element, at its line.
    void diagnosticsPointAtElements()
    {
        const QString file = QDir::homePath() + "/layout.rc";
        Fixture::writeFile(file, R"(<r>
  <simplecat id="T"><name lang="en">T</name></simplecat>
  <folder simplecat="T" id="a/b"/>
  <folder simplecat="T" id="a"/>
  <folder id="x"/>
  <folder simplecat="U" id="x"/>
  <folder simplecat="T" id="zz/y"/>
  <parcel simplecat="T" shortcut="one.desktop" updatepack="1"/>
  <parcel simplecat="T" shortcut="two.desktop"><include>zh_TW</include></parcel>
  <parcel simplecat="T" shortcut="three.desktop"><include>de_DE</include><exclude>fr</exclude></parcel>
  <parcel simplecat="T/a/b" shortcut="four.desktop"/>
  <parcel shortcut="five.desktop"/>
  <parcel simplecat="U" shortcut="six.desktop"/>
  <parcel simplecat="T" shortcut="seven.desktop"><exclude>de_DE</exclude><name>x</name></parcel>
  <backgroundimage/>
  <backgroundimage/>
</r>)");
        Fixture::EnvGuard lang("LC_ALL", "de_DE.UTF-8");
        SimpleSettings settings;
        Recorder recorder;
        StderrCapture err;
        QVERIFY(loadSettingsFrom(&settings, file, &recorder));
        QCOMPARE(err.text(), QByteArray()); // the loader itself stays silent
        const std::vector<std::pair<int, QString>> expected = {
            { 16, "second \"backgroundimage\"" },
            { 3, "parent folder \"a\" is defined later (line 4)" },
            { 5, "no \"simplecat\"" },
            { 6, "no tab with id \"U\"" },
            { 7, "parent folder \"zz\" not found in tab \"T\"" },
            { 8, "\"updatepack\" 1" },
            { 9, "not shown for language \"de_DE\" (include: zh_TW)" },
            { 10, "both \"include\" and \"exclude\"" },
            { 11, "folder \"a/b\" not found in tab \"T\"" },
            { 12, "\"five.desktop\" has no \"simplecat\"" },
            { 13, "no tab with id \"U\"" },
            { 14, "not shown for language \"de_DE\" (excluded)" },
            { 14, "\"name\" element without \"lang\"" },
        };
        // Compared first, so that an unexpected extra report fails the test and the indexes in the
        // loop below are valid for both lists.
        QCOMPARE(recorder.reports.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(recorder.reports[i].line, expected[i].first);
            QVERIFY2(recorder.reports[i].message.contains(expected[i].second),
                qPrintable(recorder.reports[i].message));
        }
    }

    void diagnosticsOnUnreadableFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("line");
        // The closing tag that does not match stands on the third line, and that is the line
        // reported, not the one where the element was opened.
        QTest::newRow("parse error at its line") << QByteArray("<r>\n<a>\n</b>\n</r>") << 3;
        QTest::newRow("missing file") << QByteArray("<none>") << 0;
    }
    void diagnosticsOnUnreadableFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, line);
        const QString file = QDir::homePath() + "/broken.rc";
        // init() does not touch this file, so the one written by the row before would still be
        // there when a missing file is wanted.
        QFile::remove(file);
        if (content != "<none>")
            Fixture::writeFile(file, content);
        SimpleSettings settings;
        Recorder recorder;
        StderrCapture err;
        QVERIFY(!loadSettingsFrom(&settings, file, &recorder));
        // Diagnostics do not replace the message for the user: a failed load still prints its line
        // to stderr, and the report adds the place.
        QCOMPARE(err.text(), content == "<none>" ? unreadable : corrupted);
        QCOMPARE(recorder.reports.size(), size_t(1));
        QCOMPARE(recorder.reports[0].line, line);
    }
};

// Runs with a plain QCoreApplication, so no display is needed; the QColor values are compared
// without one. The moc file is included below because a class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(TestLayoutLoader)
#include "tst_layoutloader.moc"
