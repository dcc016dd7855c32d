// SPDX-License-Identifier: GPL-2.0-or-later
// The per-user launch counts: what is stored, how much, and nothing at all
// once the user has switched counting off.

#include "fixture.h"
#include "launchcounts.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

class TestLaunchCounts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QFile::remove(LaunchCounts::filePath());
        QFile::remove(LaunchCounts::offSwitchPath());
    }

    void countsSurviveARestart()
    {
        const QString odd = QString::fromUtf8("--title 'Grüße'\tand\na line");
        {
            LaunchCounts counts;
            counts.load();
            QVERIFY(counts.isEmpty());
            QVERIFY(counts.record(QStringLiteral("writer.desktop"), QString()));
            QVERIFY(counts.record(QStringLiteral("writer.desktop"), QString()));
            QVERIFY(counts.record(QString(), odd));
            QVERIFY(!counts.record(QString(), QString())); // no identity, nothing to count
        }
        LaunchCounts read;
        read.load();
        QCOMPARE(read.count(QStringLiteral("writer.desktop"), QString()), 2);
        QCOMPARE(read.count(QString(), odd), 1);
        QCOMPARE(read.count(QStringLiteral("writer.desktop"), QStringLiteral("-x")), 0);
    }

    void fileStaysBounded()
    {
        LaunchCounts counts;
        // A favourite started often, then more programs than the file keeps.
        for (int i = 0; i < 5; ++i)
            QVERIFY(counts.record(QStringLiteral("favourite.desktop"), QString()));
        for (int i = 0; i < LaunchCounts::maxEntries + 10; ++i)
            QVERIFY(counts.record(QStringLiteral("p%1.desktop").arg(i), QString()));
        LaunchCounts read;
        read.load();
        QCOMPARE(read.count(QStringLiteral("favourite.desktop"), QString()), 5);
        // The oldest of the least used went; the newest is kept.
        QCOMPARE(read.count(QStringLiteral("p0.desktop"), QString()), 0);
        QCOMPARE(read.count(QStringLiteral("p%1.desktop").arg(LaunchCounts::maxEntries + 9), QString()), 1);
        const QByteArray text = Fixture::readFile(LaunchCounts::filePath());
        QCOMPARE(text.count('\n'), LaunchCounts::maxEntries + 1); // and the header
    }

    void offSwitchStoresNothing()
    {
        LaunchCounts counts;
        QVERIFY(counts.record(QStringLiteral("writer.desktop"), QString()));
        QVERIFY(QFileInfo::exists(LaunchCounts::filePath()));
        Fixture::writeFile(LaunchCounts::offSwitchPath(), QByteArray());
        QVERIFY(!LaunchCounts::isCountingOn());
        QVERIFY(!counts.record(QStringLiteral("writer.desktop"), QString()));
        // What was kept from before goes too.
        QVERIFY(!QFileInfo::exists(LaunchCounts::filePath()));
        QCOMPARE(counts.count(QStringLiteral("writer.desktop"), QString()), 0);
        QVERIFY(!counts.record(QStringLiteral("calc.desktop"), QString()));
        QVERIFY(!QFileInfo::exists(LaunchCounts::filePath()));

        // A file put there by hand is not read either.
        Fixture::writeFile(LaunchCounts::filePath(), "# VelkLauncher launch counts 1\n4\tcalc.desktop\t\n");
        LaunchCounts read;
        read.load();
        QVERIFY(read.isEmpty());
    }

    void unreadableFilesGiveNoCounts_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("calc");
        QTest::newRow("not ours") << QByteArray("4\tcalc.desktop\t\n") << 0;
        QTest::newRow("broken lines skipped")
            << QByteArray("# VelkLauncher launch counts 1\nx\tcalc.desktop\t\n-3\tcalc.desktop\t\n"
                          "2\tcalc.desktop\n7\tcalc.desktop\t\n")
            << 7;
        QTest::newRow("huge counts capped")
            << QByteArray("# VelkLauncher launch counts 1\n99999999\tcalc.desktop\t\n")
            << LaunchCounts::maxCount;
        QTest::newRow("too large") << QByteArray("# VelkLauncher launch counts 1\n7\tcalc.desktop\t\n")
                + QByteArray(LaunchCounts::maxFileSize, '\n')
                                   << 0;
    }

    void unreadableFilesGiveNoCounts()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, calc);
        Fixture::writeFile(LaunchCounts::filePath(), content);
        LaunchCounts read;
        read.load();
        QCOMPARE(read.count(QStringLiteral("calc.desktop"), QString()), calc);
        // A launch replaces a file that is not ours with one that is.
        QVERIFY(read.record(QStringLiteral("calc.desktop"), QString()));
        LaunchCounts again;
        again.load();
        // One more, or, at the cap, every count halved.
        const int expected = calc + 1 > LaunchCounts::maxCount ? (calc + 1) / 2 : calc + 1;
        QCOMPARE(read.count(QStringLiteral("calc.desktop"), QString()), expected);
        QCOMPARE(again.count(QStringLiteral("calc.desktop"), QString()), expected);
    }
};

QTEST_GUILESS_MAIN(TestLaunchCounts)
#include "tst_launchcounts.moc"
