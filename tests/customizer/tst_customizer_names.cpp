// SPDX-License-Identifier: GPL-2.0-or-later
// The favourites editor on the installed system layout with the desktop
// entries Debian installs (the set-up installs them; the test sees exactly
// those, whatever else the machine has): every row shows the name and icon
// the launcher's cell shows for the same entry, in English and in German.

#include "applicationitem.h"
#include "applicationlistboxitem.h"
#include "categoryitem.h"
#include "entrydisplay.h"
#include "fixture.h"
#include "launchable.h"
#include "paths.h"
#include "velkcustomizerwidget.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QListWidget>
#include <QTest>

namespace {

// The programs of the set-up whose desktop entries the system layout names.
const char* const debianEntries[] = { "debian-xterm.desktop", "debian-uxterm.desktop", "vim.desktop",
    "htop.desktop", "featherpad.desktop", "gpicview.desktop" };

QStringList texts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

int opaquePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    return count;
}

} // namespace

class TestCustomizerNames : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void rowsShowTheLaunchersNamesAndIcons_data();
    void rowsShowTheLaunchersNamesAndIcons();
};

void TestCustomizerNames::initTestCase()
{
    // Copies of the installed entries in a folder of the test's own, mounted
    // where the layout looks for them.
    const QString entries = QDir::homePath() + QStringLiteral("/applications");
    QVERIFY(QDir().mkpath(entries));
    for (const char* name : debianEntries) {
        const QString installed = QLatin1String(Paths::applicationsDir) + QLatin1String(name);
        QVERIFY2(QFile::copy(installed, entries + QLatin1Char('/') + QLatin1String(name)),
            qPrintable(installed + QStringLiteral(" (scripts/setup-deps.sh installs it)")));
    }
    QVERIFY(Fixture::bindMount(entries, QLatin1String(Paths::applicationsDir), true));
    Fixture::writeFile(QLatin1String(Paths::dataDir) + QStringLiteral("/simpleui.rc"),
        Fixture::readFile(QStringLiteral(VELK_SYSTEM_LAYOUT)));
    Fixture::writeFile(QDir::homePath() + QStringLiteral("/.VelkLauncher/favorites.rc"),
        "<favorites><parcel shortcut='vim.desktop'/><parcel shortcut='gpicview.desktop'/></favorites>");
}

void TestCustomizerNames::rowsShowTheLaunchersNamesAndIcons_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QStringList>("current");
    QTest::addColumn<QStringList>("available");
    // gpicview's entry differs between Debian releases: its name as the machine has it.
    const QString gpicview = QStringLiteral("gpicview.desktop");
    const QString name = QStringLiteral("Name");
    QTest::newRow("English") << QByteArray("C.UTF-8")
                             << QStringList { "Vim", Fixture::installedEntryValue(gpicview, name) }
                             << QStringList { "FeatherPad", "Htop", "UXTerm", "XTerm" };
    QTest::newRow("German") << QByteArray("de_DE.UTF-8")
                            << QStringList { "Vim",
                                   Fixture::installedEntryValue(gpicview, name, QStringLiteral("de_DE")) }
                            << QStringList { "FeatherPad", "Htop", "UXTerm", "XTerm" };
}

void TestCustomizerNames::rowsShowTheLaunchersNamesAndIcons()
{
    QFETCH(QByteArray, locale);
    Fixture::EnvGuard lcAll("LC_ALL");
    lcAll.set(locale);

    VelkCustomizerWidget w;
    QVERIFY(w.fillLists());
    QTEST(texts(w.m_currentListBox), "current");
    QTEST(texts(w.m_availableListBox), "available");

    EntryDisplay none;
    const QImage generic
        = QIcon(QPixmap::fromImage(entryIconPicture(none, w.m_availableListBox->iconSize().width())))
              .pixmap(w.m_availableListBox->iconSize())
              .toImage();
    const QString lang = QString::fromLatin1(locale).startsWith(QLatin1String("de")) ? "de_DE" : "en";
    for (QListWidget* list : { w.m_currentListBox, w.m_availableListBox }) {
        for (int i = 0; i < list->count(); ++i) {
            const auto* row = static_cast<ApplicationListBoxItem*>(list->item(i));
            // The launcher's cell for the same entry says the same.
            const std::unique_ptr<ApplicationItem> cell = makeApplicationItem(*row->item(), lang);
            QVERIFY(cell);
            QCOMPARE(row->text(), cell->name);
            // Every one of these programs has an icon of its own, and the row
            // shows it, not the stand-in for programs without one.
            QVERIFY2(!row->icon().isNull(), qPrintable(row->text()));
            const QImage shown = row->icon().pixmap(list->iconSize()).toImage();
            QVERIFY(opaquePixels(shown) > shown.width() * shown.height() / 10);
            QVERIFY2(shown != generic, qPrintable(row->text()));
        }
    }
}

QTEST_MAIN(TestCustomizerNames)
#include "tst_customizer_names.moc"
