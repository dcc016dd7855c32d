// SPDX-License-Identifier: GPL-2.0-or-later
// The generated skin pictures of this build: every file the launcher, the
// login page and the customiser look for exists for every mode, with sizes
// that fit the tab bar, folder bar and cell geometry, and with the contrast
// the mode's fixed text colours need.

#include "fixture.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

QString skin(const QString& name)
{
    return QStringLiteral(SKINS_DIR "/") + name;
}

QImage load(const QString& name)
{
    QImage image(skin(name));
    return image;
}

double luminance(const QColor& c)
{
    auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// The contrast ratio of two colours, 1 (none) to 21 (black on white).
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour a text lies on: the picture's pixel composed over white where
// the picture is translucent (the bar and button pieces are opaque anyway).
QColor under(const QImage& image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    const double a = c.alphaF();
    return QColor::fromRgbF(c.redF() * a + (1 - a), c.greenF() * a + (1 - a), c.blueF() * a + (1 - a));
}

bool opaque(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 255)
                return false;
    return true;
}

const QStringList modes = { QStringLiteral("home"), QStringLiteral("business"), QStringLiteral("student"),
    QStringLiteral("accessibility") };

} // namespace

class TestSkins : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyListedPictureLoads()
    {
        QFile list(skin(QStringLiteral("skins.list")));
        QVERIFY(list.open(QIODevice::ReadOnly));
        const QStringList names
            = QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(names.size() > 40);
        for (const QString& name : names)
            QVERIFY2(!load(name).isNull(), qPrintable(name));

        // The build's list and the generator's own list are the same.
        QProcess gen;
        gen.start(QStringLiteral(SKINGEN_BIN), { QStringLiteral("--list") });
        QVERIFY(gen.waitForFinished(30000));
        QCOMPARE(gen.exitCode(), 0);
        QStringList generated
            = QString::fromUtf8(gen.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QStringList listed = names;
        generated.sort();
        listed.sort();
        QCOMPARE(generated, listed);
    }

    void modeSkin_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QColor>("selTabText");
        QTest::addColumn<QColor>("itemText");
        QTest::addColumn<QColor>("selItemText");
        QTest::addColumn<double>("minContrast");
        // The text colours the launcher uses in each mode; accessibility asks
        // for the enhanced contrast level.
        QTest::newRow("home") << QStringLiteral("home") << QColor(122, 41, 6) << QColor(77, 77, 77)
                              << QColor(122, 41, 6) << 4.5;
        QTest::newRow("business") << QStringLiteral("business") << QColor(50, 50, 56) << QColor(77, 77, 77)
                                  << QColor(50, 50, 56) << 4.5;
        QTest::newRow("student") << QStringLiteral("student") << QColor(116, 110, 11) << QColor(77, 77, 77)
                                 << QColor(116, 110, 11) << 4.5;
        QTest::newRow("accessibility") << QStringLiteral("accessibility") << QColor(10, 50, 113)
                                       << QColor(23, 77, 140) << QColor(10, 50, 113) << 7.0;
    }

    void modeSkin()
    {
        QFETCH(QString, mode);
        QFETCH(QColor, selTabText);
        QFETCH(QColor, itemText);
        QFETCH(QColor, selItemText);
        QFETCH(double, minContrast);
        const QString p = mode + QLatin1Char('_');
        const QColor white(255, 255, 255);

        // Tab bar: one column 32 high, tiled; the current tab's pieces are
        // drawn from y 1, two-column caps around a one-column body.
        const QImage bar = load(p + "barbg.png");
        QCOMPARE(bar.size(), QSize(1, 32));
        const QImage left = load(p + "selleftbarbg.png");
        const QImage body = load(p + "seltabrbg.png");
        const QImage right = load(p + "selrightbarbg.png");
        QCOMPARE(left.size(), QSize(2, 31));
        QCOMPARE(body.size(), QSize(1, 31));
        QCOMPARE(right.size(), QSize(2, 31));
        const QImage divider = load(p + "tabdividerbg.png");
        QVERIFY(divider.width() >= 1 && divider.width() <= 4);
        QCOMPARE(divider.height(), 32);
        // White labels on the bar, the accent on the current tab.
        QVERIFY2(contrast(white, under(bar, 0, 16)) >= (minContrast > 4.5 ? 7.0 : 3.0), qPrintable(mode));
        QVERIFY(contrast(selTabText, under(body, 0, 16)) >= minContrast);
        // The current tab stands out from the bar.
        QVERIFY(contrast(under(bar, 0, 16), under(body, 0, 16)) >= 3.0);

        // Folder bar: stretched to the page width, path text on it.
        const QImage folderBar = load(p + "folderbarbg.png");
        QVERIFY(folderBar.height() >= 24 && folderBar.height() <= 48);
        QVERIFY(contrast(selItemText, under(folderBar, 10, folderBar.height() / 2)) >= minContrast);

        // Back button: 38 fixed columns, one stretched, 6 fixed; it fits in the
        // folder bar, and is opaque because a stretched copy loses its alpha.
        const QImage norm = load(p + "go_up_button_norm.png");
        const QImage hi = load(p + "go_up_button_hi.png");
        QCOMPARE(hi.size(), norm.size());
        QVERIFY(norm.width() > 44);
        QVERIFY(norm.height() >= 20 && norm.height() < folderBar.height());
        QVERIFY(opaque(norm) && opaque(hi) && opaque(left) && opaque(body) && opaque(right));
        QVERIFY(norm != hi);
        const int mid = norm.height() / 2;
        QVERIFY(contrast(itemText, under(norm, 60, mid)) >= minContrast);
        QVERIFY(contrast(selItemText, under(hi, 60, mid)) >= minContrast);

        // Cell highlight and the selected icons drawn on it: one cell.
        QCOMPARE(load(p + "icon_background.png").size(), QSize(130, 130));
        const QImage selectedFolder = load(p + "folder_selected.png");
        QCOMPARE(selectedFolder.size(), QSize(130, 130));
        QVERIFY(selectedFolder != load(QStringLiteral("folder.png")));
        QVERIFY(contrast(selItemText, under(selectedFolder, 65, 110)) >= minContrast);
    }

    void modesLookDifferent()
    {
        for (int i = 0; i < modes.size(); ++i)
            for (int j = i + 1; j < modes.size(); ++j) {
                for (const char* piece :
                    { "_barbg.png", "_seltabrbg.png", "_folderbarbg.png", "_background.png" })
                    QVERIFY2(load(modes[i] + piece) != load(modes[j] + piece), qPrintable(modes[i] + piece));
            }
    }

    void pagesContinueInTheirCornerColour_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("shared") << QStringLiteral("main_background.png");
        for (const QString& mode : modes)
            QTest::newRow(qPrintable(mode)) << mode + QStringLiteral("_background.png");
    }

    void pagesContinueInTheirCornerColour()
    {
        // Tall pages grow downwards in the bottom-left pixel's colour and the
        // root window takes it: the lowest rows must already be that colour.
        QFETCH(QString, name);
        const QImage page = load(name);
        QCOMPARE(page.size(), QSize(1024, 768));
        const QRgb corner = page.pixel(0, page.height() - 1);
        for (int y = page.height() - 20; y < page.height(); ++y)
            for (int x = 0; x < page.width(); x += 7)
                QCOMPARE(page.pixel(x, y), corner);
        QCOMPARE(qAlpha(corner), 255);
        // The grey item text stays readable on it.
        QVERIFY(contrast(QColor(77, 77, 77), QColor(corner)) >= 4.5);
    }

    void loginPageHasCalmTextArea()
    {
        const QImage page = load(QStringLiteral("login_page.jpg"));
        QCOMPARE(page.size(), QSize(1024, 768));
        // The greeting, name, field, button and messages start at (445, 215)
        // and run right and down in the mode's dark accent colour.
        double minimum = 1.0, maximum = 0.0;
        for (int y = 215; y < 420; y += 3)
            for (int x = 445; x < 800; x += 3) {
                const double l = luminance(page.pixelColor(x, y));
                minimum = std::min(minimum, l);
                maximum = std::max(maximum, l);
            }
        QVERIFY2(maximum - minimum < 0.08, "text area is not calm");
        for (const QColor& text :
            { QColor(122, 41, 6), QColor(50, 50, 56), QColor(116, 110, 11), QColor(10, 50, 113) })
            QVERIFY(contrast(text, page.pixelColor(445, 215)) >= 4.5);
        // The frameless white password field still shows.
        QVERIFY(contrast(QColor(255, 255, 255), page.pixelColor(560, 280)) >= 1.1);
    }

    void sharedPictures()
    {
        const QImage help = load(QStringLiteral("help.png"));
        QVERIFY(help.height() <= 32 && help.width() <= 32 && help.width() >= 16);
        const QImage favorites = load(QStringLiteral("add_remove_favorites_norm.png"));
        QCOMPARE(favorites.width(), favorites.height());
        QVERIFY(favorites.width() >= 32);
        // The editor's cell on a dense screen draws it from the larger one.
        QCOMPARE(load(QStringLiteral("add_remove_favorites_norm@2x.png")).size(), favorites.size() * 2);
        for (const char* icon : { "tab_favorites.png", "tab_internet.png" })
            QVERIFY(load(QString::fromLatin1(icon)).height() <= 28);
        QCOMPARE(load(QStringLiteral("folder.png")).size(), QSize(130, 130));
    }
};

QTEST_GUILESS_MAIN(TestSkins)
#include "tst_skins.moc"
