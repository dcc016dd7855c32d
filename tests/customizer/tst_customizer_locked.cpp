// SPDX-License-Identifier: GPL-2.0-or-later
// Where the site fixes the favourites, the editor started by hand explains
// why it does not open, and leaves the user's file as it was.
#include "favorites.h"
#include "fixture.h"
#include "paths.h"
#include "velkcustomizerwidget.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

// Runs fillLists() twice over the same layout and favourites, first with the site configuration
// switching favourites off and then on. The first call must return false, show its message, leave
// the list empty and the file unchanged; the second must succeed without a message.
class TestCustomizerLocked : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void refusesWithAMessage()
    {
        QVERIFY(Fixture::mountTmpfs(QLatin1String(Paths::dataDir)));
        Fixture::writeFile(QLatin1String(Paths::dataDir) + QStringLiteral("/simpleui.rc"),
            "<r><simplecat id=\"Favorites\"><name lang=\"en\">Favorites</name></simplecat></r>");
        // Kept in a variable so the file can be compared byte for byte after the refusal.
        const QByteArray favorites = "<favorites><parcel shortcut=\"vim.desktop\"/></favorites>\n";
        Fixture::writeFile(favoritesFilePath(), favorites);
        QVERIFY(Fixture::writeSiteConfig(QLatin1String(Paths::siteConfig), "[everyone]\nfavorites = off\n"));

        QString shown;
        QTimer closer;
        // The message box is modal and holds up fillLists() until it is closed. The timer still
        // fires in the box's own event loop, notes the text and accepts it; without it the test
        // would hang.
        connect(&closer, &QTimer::timeout, this, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->accept();
            }
        });
        closer.start(20);
        VelkCustomizerWidget w;
        QVERIFY(!w.fillLists());
        QCOMPARE(shown,
            QStringLiteral(
                "The favorites on this computer are chosen by its administrator and cannot be changed."));
        QCOMPARE(w.m_availableListBox->count(), 0);
        QCOMPARE(Fixture::readFile(favoritesFilePath()), favorites);

        // Unlocked, the same files open the editor.
        QVERIFY(Fixture::writeSiteConfig(QLatin1String(Paths::siteConfig), "[everyone]\nfavorites = on\n"));
        // The timer is still running, so a message from the second call would be caught here too.
        shown.clear();
        VelkCustomizerWidget open;
        QVERIFY(open.fillLists());
        QVERIFY(shown.isEmpty());
    }
};

QTEST_MAIN(TestCustomizerLocked)
#include "tst_customizer_locked.moc"
