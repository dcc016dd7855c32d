// SPDX-License-Identifier: GPL-2.0-or-later
// Desktop entries and icons as Debian packages install them (the set-up
// installs them): names in English and German, the program's own command
// even where desktop actions follow, and icons found in the icon folders or
// the theme, drawn fitted into the cell's icon area.

#include "applicationitem.h"
#include "contentsfixture.h"
#include "entrydisplay.h"
#include "fixture.h"

#include <QDir>
#include <QFile>
#include <QImageReader>

using namespace ContentsFixture;

class TestRealEntries : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void entryAsInstalled_data();
    void entryAsInstalled();
    void highlightWithoutSelectedIconKeepsThePicture();
    void iconByPathStaysInPlace();
    void missingIconDrawsTheGenericOne_data();
    void missingIconDrawsTheGenericOne();

private:
    // A view of one tab holding the entry `count` times, shown on the page
    // colour; `iconBackground` is the highlight's picture.
    bool showEntry(
        const QString& shortcut, const QString& lang, int count = 1, const QString& iconBackground = {});

    std::unique_ptr<ContentsView> view;
    std::unique_ptr<SimpleSettings> settings;
};

namespace {

// The rectangle of `image` within `area` whose pixels differ from `page`.
QRect drawnRect(const QImage& image, const QRect& area, const QColor& page)
{
    QRect drawn;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y) != page)
                drawn |= QRect(x, y, 1, 1);
        }
    }
    return drawn;
}

// The visible part of a picture file drawn `size` pixels on its longer
// side, as the pixels of the file say (scalable pictures drawn at that size).
QRect expectedRect(const QString& file, int size)
{
    QImageReader reader(file);
    double scale = 1;
    if (file.endsWith(QLatin1String(".svg"))) {
        reader.setScaledSize(QSize(size, size));
    } else {
        const QSize own = reader.size();
        scale = double(size) / qMax(own.width(), own.height());
    }
    const QImage picture = reader.read();
    QRect opaque;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(picture.pixel(x, y)) > 0)
                opaque |= QRect(x, y, 1, 1);
        }
    }
    const QSizeF drawnSize = QSizeF(picture.size()) * scale;
    const QPointF origin(29 + (72 - drawnSize.width()) / 2, 11 + (72 - drawnSize.height()) / 2);
    return QRectF(origin + QPointF(opaque.topLeft()) * scale, QSizeF(opaque.size()) * scale).toRect();
}

// Whether the screen comes to show, within `cell`, something other than the
// page exactly over `expected` (relative to the cell), give or take 2 pixels.
bool drawsWithin(const QRect& cell, const QRect& expected)
{
    QRect drawn;
    const bool same = QTest::qWaitFor([&] {
        drawn = drawnRect(XSupport::grabScreen(), cell, pageColor).translated(-cell.topLeft());
        return qAbs(drawn.left() - expected.left()) <= 2 && qAbs(drawn.top() - expected.top()) <= 2
            && qAbs(drawn.right() - expected.right()) <= 2 && qAbs(drawn.bottom() - expected.bottom()) <= 2;
    });
    if (!same)
        qWarning() << "drawn" << drawn << "expected" << expected;
    return same;
}

} // namespace

void TestRealEntries::cleanup()
{
    view.reset();
    settings.reset();
}

bool TestRealEntries::showEntry(
    const QString& shortcut, const QString& lang, int count, const QString& iconBackground)
{
    settings = makeSettings();
    settings->lang = lang;
    if (!iconBackground.isEmpty())
        settings->iconBackground = iconBackground;
    auto* tab = addTab(*settings, QStringLiteral("Tab"),
        savePicture(QStringLiteral("bg.png"), solid(QSize(800, 400), pageColor)));
    for (int i = 0; i < count; ++i) {
        auto item = std::make_unique<CategoryItem>();
        item->shortcut = shortcut;
        tab->contents->items.push_back(std::move(item));
    }
    view = std::make_unique<ContentsView>(settings.get(), nullptr);
    if (!showAt(*view, QSize(800, 400)))
        return false;
    view->slotTabChanged(QStringLiteral("Tab"));
    return true;
}

void TestRealEntries::entryAsInstalled_data()
{
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QString>("iconFile"); // the picture that must be drawn

    const QString hicolor = QStringLiteral("/usr/share/icons/hicolor/");
    QTest::newRow("xterm: scalable theme icon") << "debian-xterm.desktop"
                                                << "en"
                                                << "XTerm"
                                                << "xterm" << hicolor + "scalable/apps/mini.xterm.svg";
    QTest::newRow("vim: in the terminal, scalable beats the 48 bitmap")
        << "vim.desktop"
        << "de_DE"
        << "Vim"
        << "terminal: vim %F" << hicolor + "scalable/apps/gvim.svg";
    QTest::newRow("featherpad: the actions' names and commands change nothing")
        << "featherpad.desktop"
        << "de_DE"
        << "FeatherPad"
        << "featherpad %U" << hicolor + "scalable/apps/featherpad.svg";
    // gpicview's entry differs between Debian releases: expected as the machine has it.
    const QString gpicview = QStringLiteral("gpicview.desktop");
    QTest::newRow("gpicview: German name, small bitmap scaled up as nothing larger exists")
        << gpicview << "de_DE"
        << Fixture::installedEntryValue(gpicview, QStringLiteral("Name"), QStringLiteral("de_DE"))
        << Fixture::installedEntryValue(gpicview, QStringLiteral("Exec"))
        << hicolor + "48x48/apps/gpicview.png";
    QTest::newRow("gpicview: English name")
        << gpicview << "en" << Fixture::installedEntryValue(gpicview, QStringLiteral("Name"))
        << Fixture::installedEntryValue(gpicview, QStringLiteral("Exec"))
        << hicolor + "48x48/apps/gpicview.png";
    QTest::newRow("htop: large pixmap scaled down, generic name of the exact language")
        << "htop.desktop"
        << "de"
        << "Prozessanzeige"
        << "terminal: htop"
        << "/usr/share/pixmaps/htop.png";
}

void TestRealEntries::entryAsInstalled()
{
    QFETCH(QString, shortcut);
    QFETCH(QString, lang);
    QFETCH(QString, iconFile);

    QVERIFY(showEntry(shortcut, lang));
    const QList<ViewItem*> cells = cellsOf(*view);
    QCOMPARE(cells.size(), 1);
    QTEST(cells[0]->applicationItem()->name, "name");
    const ApplicationItem* app = cells[0]->applicationItem();
    QTEST((app->terminal ? QStringLiteral("terminal: ") : QString()) + app->exec, "exec");

    // Above the name, which starts at 90, only the icon is drawn.
    const QRect cell(onScreen(*view, cells[0]->pos()), QSize(130, 88));
    const QRect expected = expectedRect(iconFile, 72);
    QVERIFY(QRect(29, 11, 72, 72).contains(expected));
    QVERIFY(drawsWithin(cell, expected));
}

// Desktop entries name no highlighted picture: the highlighted cell shows its
// picture on the skin's icon background instead of losing it.
void TestRealEntries::highlightWithoutSelectedIconKeepsThePicture()
{
    const QColor background(10, 200, 120);
    QVERIFY(showEntry(QStringLiteral("htop.desktop"), QStringLiteral("en"), 2,
        savePicture(QStringLiteral("icon_bg.png"), solid(QSize(130, 130), background))));
    const QList<ViewItem*> cells = cellsOf(*view);
    QCOMPARE(cells.size(), 2);
    QVERIFY(cells[0]->isSelected());

    // The icon's middle is neither background; the corners show the highlight only on the first cell.
    const QPoint middle(65, 47);
    QVERIFY(screenShows(*view, cells[0]->pos() + QPoint(3, 3), background));
    QVERIFY(screenShows(*view, cells[1]->pos() + QPoint(3, 3), pageColor));
    const QImage screen = XSupport::grabScreen();
    for (const ViewItem* cell : cells) {
        const QColor centre = screen.pixelColor(onScreen(*view, cell->pos() + middle));
        QVERIFY(centre != background && centre != pageColor);
        QCOMPARE(centre, screen.pixelColor(onScreen(*view, cells[0]->pos() + middle)));
    }
}

// A desktop entry may name its icon by path, as the favourites editor's does:
// the picture is an icon, smaller than the cell, and sits in the icon area
// like a looked-up one, highlighted or not, clear of the name.
void TestRealEntries::iconByPathStaysInPlace()
{
    const QString icon
        = savePicture(QStringLiteral("editor-icon.png"), solid(QSize(64, 64), QColor(255, 128, 0)));
    const QString entry = QDir::homePath() + QStringLiteral("/editor.desktop");
    Fixture::writeFile(entry,
        "[Desktop Entry]\nType=Application\nName=Edit favorites\nExec=true\nIcon=" + QFile::encodeName(icon)
            + "\n");
    // A highlight that adds nothing but its own place: the icon drawn on it.
    QImage clear(130, 130, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    QVERIFY(showEntry(entry, QStringLiteral("en"), 2, savePicture(QStringLiteral("clear_bg.png"), clear)));
    const QList<ViewItem*> cells = cellsOf(*view);
    QCOMPARE(cells.size(), 2);
    QVERIFY(cells[0]->isSelected());
    QVERIFY(!cells[1]->isSelected());
    for (const ViewItem* cell : cells)
        QVERIFY(drawsWithin(QRect(onScreen(*view, cell->pos()), QSize(130, 88)), QRect(29, 11, 72, 72)));
}

void TestRealEntries::missingIconDrawsTheGenericOne_data()
{
    QTest::addColumn<QByteArray>("iconLine");
    QTest::newRow("icon nowhere") << QByteArray("Icon=velk-no-such-icon\n");
    QTest::newRow("no icon") << QByteArray();
}

// A program whose icon is missing shows as the icon theme's generic
// application (the set-up installs Debian's default theme, which has it),
// not as a bare name.
void TestRealEntries::missingIconDrawsTheGenericOne()
{
    QFETCH(QByteArray, iconLine);
    const QImage generic = genericApplicationPicture(72);
    QVERIFY(!generic.isNull());
    QRect opaque;
    for (int y = 0; y < generic.height(); ++y) {
        for (int x = 0; x < generic.width(); ++x) {
            if (qAlpha(generic.pixel(x, y)) > 0)
                opaque |= QRect(x, y, 1, 1);
        }
    }
    const QRect expected
        = opaque.translated(29 + (72 - generic.width()) / 2, 11 + (72 - generic.height()) / 2);

    const QString entry = QDir::homePath() + QStringLiteral("/plain.desktop");
    Fixture::writeFile(entry, "[Desktop Entry]\nType=Application\nName=Plain\nExec=true\n" + iconLine);
    QVERIFY(showEntry(entry, QStringLiteral("en")));
    const QList<ViewItem*> cells = cellsOf(*view);
    QCOMPARE(cells.size(), 1);

    const QRect cell(onScreen(*view, cells[0]->pos()), QSize(130, 88));
    QVERIFY(drawsWithin(cell, expected));
}

QTEST_MAIN(TestRealEntries)
#include "tst_realentries.moc"
