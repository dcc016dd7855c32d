// SPDX-License-Identifier: GPL-2.0-or-later
// The catalogue made from a layout's records, without any file: where tabs,
// folders and entries go, which texts they take, what is dropped and why.

#include "categoryitem.h"
#include "layoutbuilder.h"
#include "loaddiagnostics.h"
#include "paths.h"
#include "simplecategory.h"
#include "simplesettings.h"

#include <QTest>

using namespace LayoutRecords;

namespace {

// Keeps each report as "line: message" in the order received, so that a test can compare the whole
// list at once. The first argument is left out of the text.
struct Told : LoadDiagnostics {
    QStringList lines;
    void report(const QString&, int line, const QString& message) override
    {
        lines << QStringLiteral("%1: %2").arg(line).arg(message);
    }
};

// The records of a small layout, written as the reader would leave them.
class Records {
public:
    // Open to the tests, which set further fields on the record added last and hand the layout to
    // the builder.
    Layout layout;

    // Each of these methods appends one record and returns the object, so calls can be chained;
    // the order of the calls is the order of the records. The line number is made up by the caller
    // and comes back in the messages.
    Records& tab(const QString& id, int line, const QStringList& names = {})
    {
        Tab tab;
        tab.id = id;
        tab.line = line;
        tab.names = texts(layout.names, names);
        layout.tabs.push_back(tab);
        return *this;
    }
    // A tab id of std::nullopt stands for a folder without the "simplecat" attribute, which is
    // reported differently from an id that no tab has.
    Records& folder(
        const std::optional<QString>& tabId, const QString& path, int line, const QStringList& names = {})
    {
        Folder folder;
        folder.tabId = tabId;
        folder.path = path;
        folder.line = line;
        folder.names = texts(layout.names, names);
        layout.folders.push_back(folder);
        return *this;
    }
    // The target is a tab id, followed by the folder path if there is one: "a/games/cards" means
    // the folder games/cards in tab a.
    Records& entry(const std::optional<QString>& target, const QString& shortcut, int line,
        const QStringList& names = {}, const QStringList& include = {}, const QStringList& exclude = {})
    {
        Entry entry;
        entry.target = target;
        entry.shortcut = shortcut;
        entry.line = line;
        entry.names = texts(layout.names, names);
        entry.includes = texts(layout.includes, include);
        entry.excludes = texts(layout.excludes, exclude);
        layout.entries.push_back(entry);
        return *this;
    }

private:
    // Names are written "lang:text" (lang "en", "de" for the session, other);
    // language lists as they are.
    static Range texts(std::deque<Text>& list, const QStringList& given)
    {
        // Records of all kinds share one list of names, and each keeps its first index and the one
        // after its last. The range must be taken before the texts are appended: with two texts
        // present, two more give 2 and 4. No texts give an empty range.
        const Range range { int(list.size()), int(list.size() + given.size()) };
        for (const QString& each : given) {
            Text text;
            // Splits at the first colon: "de:" gives a session text that is empty, and "fr de"
            // without a colon is kept whole with no language.
            const qsizetype colon = each.indexOf(QLatin1Char(':'));
            const QString lang = colon < 0 ? QString() : each.left(colon);
            text.text = colon < 0 ? each : each.mid(colon + 1);
            // Another language, such as "fr", leaves both marks false, which is how the builder
            // sees a text it should not take.
            text.english = lang == QLatin1String("en");
            text.localized = lang == QLatin1String("de");
            list.push_back(text);
        }
        return range;
    }
};

// The catalogue in one line: tabs in order, each with its folders (nested)
// and entries, by folder id or shortcut and the name shown.
QString contentsText(const CategoryContents& contents)
{
    QStringList parts;
    // Folders come before entries whatever the order of their records, so the text shows the order
    // within each kind but not between the two. Passing the three texts in one arg call keeps a %1
    // inside a name from being replaced.
    for (const auto& folder : contents.folders)
        parts << QStringLiteral("%1 \"%2\" {%3}")
                     .arg(folder->folderId, folder->name, contentsText(*folder->contents));
    for (const auto& item : contents.items)
        parts << QStringLiteral("%1 \"%2\"").arg(item->shortcut, item->name);
    return parts.join(QStringLiteral(", "));
}

QString catalogueText(const SimpleSettings& settings)
{
    QStringList tabs;
    // Tabs that share an id are each written out, so a second one that stayed empty can be seen.
    for (const auto& tab : settings.categories)
        tabs << QStringLiteral("%1 \"%2\" {%3}").arg(tab->id, tab->name, contentsText(*tab->contents));
    return tabs.join(QStringLiteral("; "));
}

} // namespace

// Lets a QVariant carry the records, which a test column needs. It must stand outside the unnamed
// namespace and before the first use of the type as a column.
Q_DECLARE_METATYPE(Records)

class TestLayoutBuilder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void placesByTabAndPath_data();
    void placesByTabAndPath();
    void languageOfTextsAndEntries_data();
    void languageOfTextsAndEntries();
    void skinAndColoursOfMode_data();
    void skinAndColoursOfMode();
};

void TestLayoutBuilder::placesByTabAndPath_data()
{
    QTest::addColumn<Records>("records");
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QStringList>("told");

    // A nested folder shows the last part of its path as its id: "games/cards" becomes cards
    // inside games. Entries without names show an empty text.
    QTest::newRow("entriesInTabsAndNestedFolders")
        << Records()
               .tab("a", 2, { "en:A" })
               .tab("b", 3, { "en:B" })
               .folder("a", "games", 4, { "en:Games" })
               .folder("a", "games/cards", 5, { "en:Cards" })
               .entry("a/games/cards", "p.desktop", 6, { "en:Patience" })
               .entry("b", "m.desktop", 7)
               .entry("a", "x.desktop", 8)
        << "a \"A\" {games \"Games\" {cards \"Cards\" {p.desktop \"Patience\"}}, x.desktop \"\"}; "
           "b \"B\" {m.desktop \"\"}"
        << QStringList();
    // The later tab is kept, but nothing can be placed in it, and no message is given.
    QTest::newRow("firstTabOfAnIdTakesEverything")
        << Records().tab("a", 2, { "en:First" }).tab("a", 3, { "en:Second" }).entry("a", "x.desktop", 4)
        << "a \"First\" {x.desktop \"\"}; a \"Second\" {}" << QStringList();
    QTest::newRow("firstFolderOfAPathTakesEverything")
        << Records()
               .tab("a", 2)
               .folder("a", "f", 3, { "en:One" })
               .folder("a", "f", 4, { "en:Two" })
               .entry("a/f", "x.desktop", 5)
        << "a \"\" {f \"One\" {x.desktop \"\"}, f \"Two\" {}}" << QStringList();
    QTest::newRow("whatCannotBePlacedIsDropped")
        << Records()
               .tab("a", 2)
               .folder(std::nullopt, "f", 3)
               .folder("zz", "g", 4)
               .folder("a", "h/i", 5)
               .folder("a", "h", 6)
               .folder("a", "k/l", 7)
               .entry(std::nullopt, "no.desktop", 8)
               .entry("zz", "tab.desktop", 9)
               .entry("a/h/none", "folder.desktop", 10)
        << "a \"\" {h \"\" {}}"
        << QStringList { "3: folder \"f\" has no \"simplecat\" attribute: skipped",
               "4: folder \"g\": no tab with id \"zz\": skipped",
               "5: folder \"h/i\": parent folder \"h\" is defined later (line 6): dropped; list the parent "
               "first",
               "7: folder \"k/l\": parent folder \"k\" not found in tab \"a\": dropped",
               "8: entry \"no.desktop\" has no \"simplecat\" attribute: skipped",
               "9: entry \"tab.desktop\": no tab with id \"zz\": skipped",
               "10: entry \"folder.desktop\": folder \"h/none\" not found in tab \"a\": dropped" };
}

void TestLayoutBuilder::placesByTabAndPath()
{
    QFETCH(Records, records);
    QFETCH(QString, catalogue);
    QFETCH(QStringList, told);

    // Without diagnostics the same catalogue, told nothing.
    Records quietRecords = records;
    // This run works on a copy taken beforehand, because building empties the layout it is given
    // and the second run needs the records whole.
    SimpleSettings quiet;
    quiet.lang = QStringLiteral("de");
    LayoutBuilder(&quiet, QStringLiteral("layout"), nullptr).build(quietRecords.layout);
    QCOMPARE(catalogueText(quiet), catalogue);

    SimpleSettings settings;
    settings.lang = QStringLiteral("de");
    Told diagnostics;
    LayoutBuilder(&settings, QStringLiteral("layout"), &diagnostics).build(records.layout);
    QCOMPARE(catalogueText(settings), catalogue);
    // Compares the order as well: folder messages first, then those for entries.
    QCOMPARE(diagnostics.lines, told);
    // Taken apart as the catalogue was made.
    QVERIFY(records.layout.tabs.empty() && records.layout.folders.empty() && records.layout.entries.empty());
}

void TestLayoutBuilder::languageOfTextsAndEntries_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("include");
    QTest::addColumn<QStringList>("exclude");
    QTest::addColumn<QString>("shown"); // the entry's name; "-" when not shown
    QTest::addColumn<QStringList>("told");

    const QStringList none;
    // The session text wins wherever it stands, even with English texts before and after it.
    QTest::newRow("sessionLanguageWins")
        << QStringList { "en:Games", "de:Spiele", "en:Later" } << none << none << "Spiele" << none;
    QTest::newRow("firstSessionTextWins")
        << QStringList { "de:Eins", "de:Zwei" } << none << none << "Eins" << none;
    QTest::newRow("emptySessionTextDoesNotWin")
        << QStringList { "de:", "en:One" } << none << none << "One" << none;
    // Among English texts the last one counts, whereas among session texts it is the first.
    QTest::newRow("lastEnglishWithoutSessionText")
        << QStringList { "en:One", "fr:Un", "en:Two" } << none << none << "Two" << none;
    // The name stays empty, but the entry is still shown: a missing translation does not hide it.
    QTest::newRow("otherLanguagesOnly") << QStringList { "fr:Un" } << none << none << "" << none;
    // One list may hold several codes, here fr and de with a blank between them.
    QTest::newRow("includedLanguage") << none << QStringList { "fr de" } << none << "" << none;
    QTest::newRow("includeListsOtherLanguages")
        << none << QStringList { "fr", "it" } << none << "-"
        << QStringList { "5: entry \"x.desktop\" is not shown for language \"de\" (include: fr it)" };
    // The tab does not separate codes, so the list holds one code that equals neither language.
    QTest::newRow("codesSplitAtBlanksOnly")
        << none << QStringList { "fr\tde" } << none << "-"
        << QStringList { "5: entry \"x.desktop\" is not shown for language \"de\" (include: fr\tde)" };
    QTest::newRow("excludedLanguage")
        << none << none << QStringList { "de" } << "-"
        << QStringList { "5: entry \"x.desktop\" is not shown for language \"de\" (excluded)" };
    QTest::newRow("excludeListsOtherLanguages") << none << none << QStringList { "fr" } << "" << none;
    // Having both lists hides the entry whatever they say: here de is included and only fr
    // excluded, yet it is not shown.
    QTest::newRow("bothLists")
        << none << QStringList { "de" } << QStringList { "fr" } << "-"
        << QStringList {
               "5: entry \"x.desktop\" has both \"include\" and \"exclude\" lists and is never shown"
           };
}

void TestLayoutBuilder::languageOfTextsAndEntries()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, include);
    QFETCH(QStringList, exclude);
    QFETCH(QString, shown);
    QFETCH(QStringList, told);

    Records records;
    // Tab and entry get the same names, so one row checks both. The 5 is the line number expected
    // in the messages.
    records.tab("a", 2, names).entry("a", "x.desktop", 5, names, include, exclude);
    SimpleSettings settings;
    settings.lang = QStringLiteral("de");
    Told diagnostics;
    LayoutBuilder(&settings, QStringLiteral("layout"), &diagnostics).build(records.layout);
    QCOMPARE(diagnostics.lines, told);
    // The tab is there even when its one entry is hidden. The cast gives both sides the same type,
    // which QCOMPARE asks for.
    QCOMPARE(settings.categories.size(), size_t(1));
    // The rows with language lists have no names, and their "-" speaks of the entry alone, so the
    // tab's name must be empty there.
    const SimpleCategory& tab = *settings.categories.front();
    // Tabs take their names by the same rule.
    QCOMPARE(tab.name, names.isEmpty() ? QString() : shown);
    if (shown == QLatin1String("-")) {
        QVERIFY(tab.contents->items.empty());
    } else {
        QCOMPARE(tab.contents->items.size(), size_t(1));
        QCOMPARE(tab.contents->items.front()->name, shown);
    }
}

void TestLayoutBuilder::skinAndColoursOfMode_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("images"); // whether the layout has a "backgroundimage" element
    QTest::addColumn<QColor>("selected");
    QTest::addColumn<QColor>("item");

    // Without images the pictures come from the home skin. The selected colour serves for both the
    // chosen tab and the chosen item.
    QTest::newRow("homeDefaults") << "home" << false << QColor(122, 41, 6) << QColor(77, 77, 77);
    QTest::newRow("businessSkin") << "business" << true << QColor(50, 50, 56) << QColor(77, 77, 77);
    QTest::newRow("studentSkin") << "student" << true << QColor(116, 110, 11) << QColor(77, 77, 77);
    // The one row in which the colour of unselected items differs too.
    QTest::newRow("accessibilitySkin")
        << "accessibility" << true << QColor(10, 50, 113) << QColor(23, 77, 140);
    // Just the colours fall back to home; the picture names still begin with the mode, as in
    // other_barbg.png.
    QTest::newRow("unknownModeTakesHomeColours")
        << "other" << true << QColor(122, 41, 6) << QColor(77, 77, 77);
}

void TestLayoutBuilder::skinAndColoursOfMode()
{
    QFETCH(QString, mode);
    QFETCH(bool, images);
    QFETCH(QColor, selected);
    QFETCH(QColor, item);

    Records records;
    // Rows without images leave these fields as they are in a new layout, which makes the builder
    // take its own pictures.
    if (images) {
        records.layout.imagesLine = 1;
        records.layout.images[0] = QStringLiteral("barbg.png");
        records.layout.images[1] = QStringLiteral("/elsewhere/left.png");
    }
    records.tab("plain", 2).tab("pictured", 3);
    // Changes the tab added last, "pictured", so "plain" keeps no background and shows the
    // default.
    records.layout.tabs.back().background = QStringLiteral("bg.jpg");
    records.entry("plain", "x.desktop", 4);
    // The first picture is for the normal cell, the second for the highlighted one.
    records.layout.entries.back().icons = { QStringLiteral("/x.png"), QStringLiteral("x_hi.png") };
    SimpleSettings settings;
    settings.mode = mode;
    LayoutBuilder(&settings, QStringLiteral("layout"), nullptr).build(records.layout);

    const QString data = Paths::text(Paths::dataDir);
    // A bare file name gets the data folder and the mode in front: barbg.png in mode business
    // becomes business_barbg.png.
    QCOMPARE(settings.barBackground, images ? data + "/" + mode + "_barbg.png" : data + "/home_barbg.png");
    // A name that begins with a slash is taken as it stands, without folder or mode.
    QCOMPARE(settings.selTabLeft,
        images ? QStringLiteral("/elsewhere/left.png") : data + "/home_selleftbarbg.png");
    QCOMPARE(settings.tabTextColor, QColor(Qt::white));
    QCOMPARE(settings.selTabTextColor, selected);
    QCOMPARE(settings.selItemTextColor, selected);
    QCOMPARE(settings.itemTextColor, item);
    // The default background has no mode in its name.
    QCOMPARE(settings.categories.at(0)->background, data + "/main_background.png");
    // The mode is put before a tab's own background even in the row without images, giving
    // home_bg.jpg.
    QCOMPARE(settings.categories.at(1)->background, data + "/" + mode + "_bg.jpg");
    // Cell pictures lie in the data folder even when written as paths;
    // highlighted ones are skin pictures.
    const CategoryItem& entry = *settings.categories.at(0)->contents->items.front();
    // The double slash comes from joining the folder, a slash and a name that already begins with
    // one.
    QCOMPARE(entry.icon, data + "//x.png");
    QCOMPARE(entry.selectedIcon, data + "/" + mode + "_x_hi.png");
}

QTEST_GUILESS_MAIN(TestLayoutBuilder)
#include "tst_layoutbuilder.moc"
