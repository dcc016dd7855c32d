// SPDX-License-Identifier: GPL-2.0-or-later
#include "fixture.h"
#include "regularfile.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Each row names what lies at the path: "<none>", "<dir>", "<fifo>", "<zero>"
// (a link to /dev/zero), "<dangling>" or the content of a regular file.
class TestRegularFile : public QObject {
    Q_OBJECT

    QString path() const { return QDir::homePath() + QStringLiteral("/file"); }

private Q_SLOTS:
    // Two calls, because QFile::remove does not take away a folder and rmdir takes nothing else.
    // For a link, the link goes and its target stays. Whichever does not apply fails, and its
    // result is ignored.
    void init()
    {
        QFile::remove(path());
        QDir().rmdir(path());
    }

    void readsOnlyRegularFilesWithinTheBound_data()
    {
        // The status travels as an int, so the enum need not be made known to Qt's type system for
        // the data table.
        QTest::addColumn<QByteArray>("what");
        QTest::addColumn<qint64>("bound");
        QTest::addColumn<int>("status");
        const int ok = int(RegularFile::Status::Ok);
        const int unreadable = int(RegularFile::Status::Unreadable);
        const int tooLarge = int(RegularFile::Status::TooLarge);
        // Larger than one piece of the reader, so that the bound is met mid-read.
        const QByteArray big(40000, 'x');
        QTest::newRow("small file") << QByteArray("<r/>\n") << qint64(100) << ok;
        // An empty file is a success with no data, so the status and the empty reason alone tell
        // it from a failure.
        QTest::newRow("empty file") << QByteArray() << qint64(100) << ok;
        // The bound is inclusive: 40000 bytes pass with a bound of 40000 and are too large with
        // 39999.
        QTest::newRow("exactly the bound") << big << qint64(big.size()) << ok;
        QTest::newRow("one byte over the bound") << big << qint64(big.size() - 1) << tooLarge;
        QTest::newRow("missing") << QByteArray("<none>") << qint64(100) << unreadable;
        QTest::newRow("folder") << QByteArray("<dir>") << qint64(100) << unreadable;
        QTest::newRow("FIFO without writer") << QByteArray("<fifo>") << qint64(100) << unreadable;
        // With a bound of 1 GiB, a reader that relied on the bound alone would read that much
        // first and then answer TooLarge, not Unreadable.
        QTest::newRow("link to /dev/zero") << QByteArray("<zero>") << qint64(1 << 30) << unreadable;
        QTest::newRow("dangling link") << QByteArray("<dangling>") << qint64(100) << unreadable;
    }
    void readsOnlyRegularFilesWithinTheBound()
    {
        QFETCH(QByteArray, what);
        QFETCH(qint64, bound);
        QFETCH(int, status);
        if (what == "<dir>")
            QVERIFY(QDir().mkdir(path()));
        else if (what == "<fifo>" || what == "<zero>")
            QVERIFY(Fixture::makeEndlessFile(path(), what));
        else if (what == "<dangling>")
            QVERIFY(QFile::link(QDir::homePath() + QStringLiteral("/nowhere"), path()));
        else if (what != "<none>")
            Fixture::writeFile(path(), what);

        const RegularFile::Result result = RegularFile::read(path(), bound);
        QCOMPARE(int(result.status), status);
        // A failed read has to hand back no data, not even the part read before the bound was met.
        QCOMPARE(result.data, status == int(RegularFile::Status::Ok) ? what : QByteArray());
        QCOMPARE(result.reason.isEmpty(), status == int(RegularFile::Status::Ok));
        // isReadable() has to agree with read() in each row, including the one that is a single
        // byte too large.
        QCOMPARE(RegularFile::isReadable(path(), bound), status == int(RegularFile::Status::Ok));
    }
};

QTEST_GUILESS_MAIN(TestRegularFile)
#include "tst_regularfile.moc"
