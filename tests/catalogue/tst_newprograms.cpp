// SPDX-License-Identifier: GPL-2.0-or-later
// Which programs are shown as new: what the first look takes as seen, what
// stops being new, what the file keeps, and files that are not to be trusted.

#include "fixture.h"
#include "newprograms.h"

#include <QFile>
#include <QTest>

namespace {

// Drives NewPrograms with made-up clock times counted from a fixed moment, so that each age in the
// tests is exact to the second. Lists of desktop file names go in through update(), and isNew() is
// then asked about the same names, at that time or later. What carries over from one object to the
// next is the file at NewPrograms::filePath(), so it is deleted before each test and each data
// row. A test has to load() an object before it calls update() on it.
constexpr qint64 start = 1'800'000'000;

// The answer keeps the order of names, so an expected list has to be written in the order in which
// the programs are listed.
QStringList newOnes(const NewPrograms& programs, const QStringList& names, qint64 now)
{
    QStringList found;
    for (const QString& name : names) {
        if (programs.isNew(name, now))
            found << name;
    }
    return found;
}

} // namespace

class TestNewPrograms : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each data row too. With a file left over from the row before, the
    // next look would not be a first look, and the rows that rely on that would fail.
    void init() { QFile::remove(NewPrograms::filePath()); }

    void lifecycle_data()
    {
        // before is what the first look finds, after what the second finds 60 seconds later.
        // started is launched after the second look, and age is the number of seconds from the
        // second look to the check.
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QStringList>("started");
        QTest::addColumn<qint64>("age");
        QTest::addColumn<QStringList>("expected");

        const QStringList ab { QStringLiteral("a.desktop"), QStringLiteral("b.desktop") };
        // A tab also separates the fields of the file, so this name checks that a name holding one
        // comes back whole.
        const QStringList abc = ab + QStringList { QStringLiteral("c d\te.desktop") };
        QTest::newRow("first look marks nothing") << ab << ab << QStringList() << qint64(0) << QStringList();
        QTest::newRow("added later is new") << ab.mid(0, 1) << ab << QStringList() << qint64(0) << ab.mid(1);
        QTest::newRow("started is no longer new")
            << ab.mid(0, 1) << abc << ab.mid(1) << qint64(0) << abc.mid(2);
        QTest::newRow("new for just under three days")
            << ab.mid(0, 1) << ab << QStringList() << NewPrograms::newForSeconds - 1 << ab.mid(1);
        QTest::newRow("three days on it is not new")
            << ab.mid(0, 1) << ab << QStringList() << NewPrograms::newForSeconds << QStringList();
        // a.desktop was there at the first look and is not new anyway; b.desktop has to stay new
        // although another program was started.
        QTest::newRow("starting what is not new changes nothing")
            << ab.mid(0, 1) << ab << ab.mid(0, 1) << qint64(0) << ab.mid(1);
    }

    // Each step goes through the file, as the launcher restarting would.
    void lifecycle()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(QStringList, started);
        QFETCH(qint64, age);
        QFETCH(QStringList, expected);
        {
            // The block ends this object before the next one loads, so nothing but the file can
            // carry the state on.
            NewPrograms first;
            first.load();
            QVERIFY(first.update(before, start));
            QCOMPARE(newOnes(first, before, start), QStringList());
        }
        {
            NewPrograms later;
            later.load();
            // Programs that are only in after arrive at start + 60. The last check adds age to
            // that same moment, so an age of newForSeconds lands exactly on the end of the period.
            QVERIFY(later.update(after, start + 60));
            for (const QString& name : std::as_const(started))
                later.started(name);
        }
        NewPrograms read;
        read.load();
        QCOMPARE(newOnes(read, after, start + 60 + age), expected);
    }

    void removedProgramsAreForgotten()
    {
        const QStringList both { QStringLiteral("a.desktop"), QStringLiteral("b.desktop") };
        NewPrograms programs;
        programs.load();
        programs.update(both.mid(0, 1), start);
        programs.update(both, start + 1);
        QVERIFY(programs.isNew(both[1], start + 1));
        programs.update(both.mid(0, 1), start + 2);
        QVERIFY(!programs.isNew(both[1], start + 2));
        // isNew() would also be false for a program remembered as seen, so the file itself is
        // searched to show that the entry is gone.
        QVERIFY(!Fixture::readFile(NewPrograms::filePath()).contains("b.desktop"));
        // Installed again, it arrives anew.
        programs.update(both, start + 3);
        QVERIFY(programs.isNew(both[1], start + 3));
    }

    void keepsWithinItsBound()
    {
        QStringList many;
        for (int i = 0; i < NewPrograms::maxEntries + 5; ++i)
            many << QStringLiteral("program-with-a-rather-long-desktop-entry-name-%1.desktop").arg(i);
        // One character over the longest name allowed, so this one has to be left out for its
        // length and not for the number of entries.
        many << QString(NewPrograms::maxNameLength + 1, QLatin1Char('x'));
        NewPrograms first;
        first.load();
        QVERIFY(first.update(many, start));
        const QByteArray text = Fixture::readFile(NewPrograms::filePath());
        QCOMPARE(text.count('\n'), NewPrograms::maxEntries + 1); // and the header
        // A file above maxFileSize is ignored on loading, as the "too large" row below expects, so
        // even a full one has to stay under it.
        QVERIFY(text.size() < NewPrograms::maxFileSize);
        // A full file cannot tell a program left out from one never seen:
        // neither is taken as new.
        NewPrograms read;
        read.load();
        QVERIFY(read.update(many + QStringList { QStringLiteral("late.desktop") }, start + 1));
        QCOMPARE(
            newOnes(read, many + QStringList { QStringLiteral("late.desktop") }, start + 1), QStringList());
    }

    void untrustedFilesAreIgnored_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("expected");
        const QByteArray header("# VelkLauncher new programs 1\n");
        QTest::newRow("not ours") << QByteArray("a.desktop\nb.desktop\n") << QStringList();
        // The length is given because QByteArray would otherwise stop at the zero byte in front
        // and hold nothing.
        QTest::newRow("binary") << QByteArray("\0\xff\t\n\tnew\t\n", 11) << QStringList();
        // The newlines alone fill maxFileSize, so the header takes the content over it.
        QTest::newRow("too large") << header + QByteArray(NewPrograms::maxFileSize, '\n') << QStringList();
        // Four lines are damaged in turn: no number as time, an unknown state, a field too many,
        // an empty name. The last line is good and marks a.desktop as seen, so the file still
        // counts as an earlier look and b.desktop alone is new.
        QTest::newRow("damaged lines skipped") << header
                + "x\tnew\ta.desktop\n1\tmaybe\ta.desktop\n1\tseen\ta.desktop\textra\n1\tseen\t\n"
                  "1\tseen\ta.desktop\n" << QStringList { QStringLiteral("b.desktop") };
        // A time ahead of the clock is taken as now, so it still ends.
        QTest::newRow("time in the future") << header + "99999999999999\tnew\ta.desktop\n1\tseen\tb.desktop\n"
                                            << QStringList { QStringLiteral("a.desktop") };
    }

    // Then a.desktop and b.desktop are installed: what is new just under
    // three days later, and that nothing is after three days.
    void untrustedFilesAreIgnored()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, expected);
        Fixture::writeFile(NewPrograms::filePath(), content);
        const QStringList installed { QStringLiteral("a.desktop"), QStringLiteral("b.desktop") };
        NewPrograms programs;
        programs.load();
        QVERIFY(programs.update(installed, start));
        QCOMPARE(newOnes(programs, installed, start + NewPrograms::newForSeconds - 1), expected);
        QCOMPARE(newOnes(programs, installed, start + NewPrograms::newForSeconds), QStringList());
        // Whatever lay there before, update() has to leave a file that begins with the proper
        // header.
        QVERIFY(Fixture::readFile(NewPrograms::filePath()).startsWith("# VelkLauncher new programs 1\n"));
    }
};

QTEST_GUILESS_MAIN(TestNewPrograms)
#include "tst_newprograms.moc"
