// SPDX-License-Identifier: GPL-2.0-or-later
// Names longer than a cell: at most two lines broken at word boundaries, an
// ellipsis where the name is cut, nothing drawn outside the cell, and the
// full name as the cell's tool tip.

#include "contentsfixture.h"

using namespace ContentsFixture;

class TestCellNames : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void longNamesFitTwoLines_data();
    void longNamesFitTwoLines();

private:
    std::unique_ptr<ContentsView> view;
    std::unique_ptr<SimpleSettings> settings;
};

void TestCellNames::cleanup()
{
    view.reset();
    settings.reset();
}

void TestCellNames::longNamesFitTwoLines_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("cut");
    QTest::newRow("one line") << "Mail" << false;
    QTest::newRow("two lines as they are") << "Alpha Beta Gamma Delta" << false;
    QTest::newRow("third line cut at a word") << "Alpha Beta Gamma Delta Epsilon Zeta Eta Theta Iota" << true;
    QTest::newRow("word wider than the cell") << "Donaudampfschifffahrtsgesellschaft Kapitan" << true;
    QTest::newRow("second line too long") << "Kernel Donaudampfschifffahrtsgesellschaftskapitan" << true;
}

void TestCellNames::longNamesFitTwoLines()
{
    QFETCH(QString, name);
    QFETCH(bool, cut);

    settings = makeSettings();
    auto* tab = addTab(*settings, QStringLiteral("Tab"),
        savePicture(QStringLiteral("bg.png"), solid(QSize(800, 400), pageColor)));
    addApp(*tab->contents, QStringLiteral("First"));
    addApp(*tab->contents, name);
    view = std::make_unique<ContentsView>(settings.get(), nullptr);
    QVERIFY(showAt(*view, QSize(800, 400)));
    view->slotTabChanged(QStringLiteral("Tab"));
    const ViewItem* cell = cellsOf(*view).at(1);

    QFont font(QStringLiteral("Sans"), 10);
    font.setWeight(QFont::Bold);
    const QFontMetrics metrics(font);
    const QStringList lines = cell->shownName().split(QLatin1Char('\n'));
    QVERIFY(lines.size() <= 2);
    for (const QString& line : lines)
        QVERIFY2(!cut || metrics.horizontalAdvance(line) <= 130, qPrintable(line));
    const QString ellipsis(QChar(0x2026));
    QCOMPARE(cell->shownName().contains(ellipsis), cut);
    QCOMPARE(cell->toolTip(), cut ? name : QString());
    if (!cut)
        QCOMPARE(cell->shownName(), name);
    // Whole words on the first line unless one is wider than the cell.
    QString first = lines.first();
    first.remove(ellipsis);
    QVERIFY(name.startsWith(first));
    if (!lines.first().endsWith(ellipsis))
        QVERIFY(name.size() == first.size() || name.at(first.size()) == QLatin1Char(' '));

    // On screen the name stays inside the cell and within its two lines.
    const QPoint origin = onScreen(*view, cell->pos());
    QRect drawn;
    QVERIFY(QTest::qWaitFor([&] {
        const QImage screen = XSupport::grabScreen();
        drawn = QRect();
        for (int y = 85; y < 135; ++y) {
            for (int x = -12; x < 142; ++x) {
                if (screen.pixelColor(origin + QPoint(x, y)) == itemText)
                    drawn |= QRect(x, y, 1, 1);
            }
        }
        return drawn.isValid();
    }));
    QVERIFY2(drawn.left() >= 0 && drawn.right() < 130,
        qPrintable(QStringLiteral("%1..%2").arg(drawn.left()).arg(drawn.right())));
    QVERIFY(drawn.top() >= 90);
    // Two lines; a descender may reach one pixel into a third, its capitals could not.
    QVERIFY2(drawn.bottom() <= 90 + 2 * metrics.lineSpacing() + 1,
        qPrintable(QStringLiteral("%1: bottom %2").arg(cell->shownName()).arg(drawn.bottom())));
    QVERIFY(drawn.bottom() < 130);
}

QTEST_MAIN(TestCellNames)
#include "tst_cellnames.moc"
