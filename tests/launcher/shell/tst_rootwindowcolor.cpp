// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop behind the windows takes the colours it is given, through the
// root colour program, which runs once per change and is waited for.

#include "fixture.h"
#include "paths.h"
#include "rootwindowcolor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

QString callLog()
{
    return QDir::tempPath() + QStringLiteral("/xsetroot.log");
}

QString program()
{
    return QString::fromUtf8(Paths::xsetroot);
}

// A stand-in colour program that notes each call on a line of its own.
void installProgram()
{
    Fixture::writeScript(program(), "echo \"$*\" >> " + QFile::encodeName(callLog()) + "\n");
}

QStringList calls()
{
    return QString::fromUtf8(Fixture::readFile(callLog())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class TestRootWindowColor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void runsOncePerChange_data();
    void runsOncePerChange();
    void triesAgainAfterFailedStart();
};

void TestRootWindowColor::initTestCase()
{
    QVERIFY(Fixture::overlayWritable(QFileInfo(program()).absolutePath()));
}

void TestRootWindowColor::cleanup()
{
    QFile::remove(callLog());
    QFile::remove(program());
}

void TestRootWindowColor::runsOncePerChange_data()
{
    QTest::addColumn<QStringList>("colors");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("one") << QStringList { "#0a141e" } << QStringList { "-solid #0a141e" };
    QTest::newRow("sameAgain") << QStringList { "#0a141e", "#0a141e" } << QStringList { "-solid #0a141e" };
    QTest::newRow("changeAndBack") << QStringList { "#c86432", "#1e3c5a", "#1e3c5a", "#c86432" }
                                   << QStringList { "-solid #c86432", "-solid #1e3c5a", "-solid #c86432" };
    QTest::newRow("alphaIgnored") << QStringList { "#80ff0000", "#ff0000" }
                                  << QStringList { "-solid #ff0000" };
}

void TestRootWindowColor::runsOncePerChange()
{
    QFETCH(QStringList, colors);
    QFETCH(QStringList, expected);

    installProgram();
    RootWindowColor root;
    QStringList seen;
    for (const QString& color : colors) {
        root.show(QColor::fromString(color));
        // Waited for: the call is there as soon as show() returns.
        seen = calls();
        QVERIFY(!seen.isEmpty());
        QCOMPARE(QStringLiteral("-solid ") + root.shown(), seen.last());
    }
    QCOMPARE(seen, expected);
}

void TestRootWindowColor::triesAgainAfterFailedStart()
{
    RootWindowColor root;
    root.show(QColor(10, 20, 30));
    QCOMPARE(root.shown(), QString());

    installProgram();
    root.show(QColor(10, 20, 30));
    QCOMPARE(calls(), QStringList { "-solid #0a141e" });
    QCOMPARE(root.shown(), QStringLiteral("#0a141e"));
}

QTEST_GUILESS_MAIN(TestRootWindowColor)
#include "tst_rootwindowcolor.moc"
