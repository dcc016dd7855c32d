// SPDX-License-Identifier: GPL-2.0-or-later
#include "tsfile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

namespace {

// Holds each shipped language's translation source (.ts) against three things: the rules for a
// finished translation, the compiled .qm file and the texts in the programs' code. Each test runs
// once per language, with rows built from the comma-separated VELK_LANGUAGES. The tests share no
// state, so they can run alone or in any order. Those that go through messages collect the faults
// in a list and fail once at the end, so that one run names them all.
QStringList languages()
{
    return QString::fromUtf8(VELK_LANGUAGES).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

QString tsPath(const QString& lang)
{
    // VELK_TS_DIR has to be a quoted string, because it is joined to the literal after it when
    // compiling. For "de" the path ends in "/VelkLauncher_de.ts".
    return QStringLiteral(VELK_TS_DIR "/VelkLauncher_%1.ts").arg(lang);
}

QString qmPath(const QString& lang)
{
    return QStringLiteral(VELK_QM_DIR "/VelkLauncher_%1.qm").arg(lang);
}

QString describe(const TsMessage& m)
{
    return QStringLiteral("%1: \"%2\"").arg(m.context, m.source);
}

// Gives the marker numbers as a set, so a translation may reorder or repeat them: "%1 of %2" and
// "%2: %L1" both give {"1", "2"}. Only markers with digits count.
QSet<QString> placeholders(const QString& text)
{
    QSet<QString> found;
    static const QRegularExpression marker(QStringLiteral("%L?(\\d+)"));
    for (auto it = marker.globalMatch(text); it.hasNext();)
        found.insert(it.next().captured(1));
    return found;
}

// Keyboard mnemonics: single ampersands ("&&" is a literal one).
int mnemonics(const QString& text)
{
    // The doubled ampersands go first, or each would count as two: "R&&D &Files" becomes "RD
    // &Files" and gives 1. The removal works on a copy because it changes the string in place.
    return int(QString(text).remove(QLatin1String("&&")).count(QLatin1Char('&')));
}

} // namespace

class TestCatalogues : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds a test's rows by the test's name plus "_data", so each test needs its own slot
    // that passes on to languages_data().
    void compiledCatalogueLoads_data() { languages_data(); }
    void compiledCatalogueLoads();
    void everyTextTranslated_data() { languages_data(); }
    void everyTextTranslated();
    void compiledCatalogueMatchesSource_data() { languages_data(); }
    void compiledCatalogueMatchesSource();
    void catalogueHoldsEveryTextOfTheCode_data() { languages_data(); }
    void catalogueHoldsEveryTextOfTheCode();

private:
    // One row per shipped language.
    void languages_data();
};

void TestCatalogues::languages_data()
{
    QTest::addColumn<QString>("lang");
    // Without this check an empty language list would leave the tests with no rows to check.
    QVERIFY(!languages().isEmpty());
    for (const QString& lang : languages())
        QTest::newRow(qPrintable(lang)) << lang;
}

void TestCatalogues::compiledCatalogueLoads()
{
    QFETCH(QString, lang);
    QTranslator translator;
    QVERIFY2(translator.load(qmPath(lang)), qPrintable(qmPath(lang)));
    QVERIFY(!translator.isEmpty());
    // The language is read from inside the .qm, so a catalogue of another language under the right
    // file name fails here.
    QCOMPARE(translator.language(), lang);
}

// Finished, and faithful to what the code fills in: the same %n, one
// mnemonic where the source has one, the same number of lines.
void TestCatalogues::everyTextTranslated()
{
    QFETCH(QString, lang);
    const TsFile ts = readTsFile(tsPath(lang));
    QVERIFY2(ts.error.isEmpty(), qPrintable(ts.error));
    QCOMPARE(ts.language, lang);
    QVERIFY(!ts.messages.isEmpty());

    QStringList faults;
    for (const TsMessage& m : ts.messages) {
        // The checks form one chain, so a message is listed once, with the first fault found.
        if (!m.type.isEmpty())
            faults << describe(m) + QStringLiteral(" is %1").arg(m.type);
        else if (m.translation.trimmed().isEmpty())
            faults << describe(m) + QStringLiteral(" has no translation");
        else if (placeholders(m.source) != placeholders(m.translation))
            faults << describe(m) + QStringLiteral(" loses or adds a placeholder");
        else if (mnemonics(m.source) != mnemonics(m.translation) || mnemonics(m.translation) > 1)
            faults << describe(m) + QStringLiteral(" has a different mnemonic count");
        else if (m.source.count(QLatin1Char('\n')) != m.translation.count(QLatin1Char('\n')))
            faults << describe(m) + QStringLiteral(" has a different number of lines");
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// The .qm the build installs says what the .ts says, text for text.
void TestCatalogues::compiledCatalogueMatchesSource()
{
    QFETCH(QString, lang);
    const TsFile ts = readTsFile(tsPath(lang));
    QVERIFY2(ts.error.isEmpty(), qPrintable(ts.error));
    QTranslator translator;
    QVERIFY(translator.load(qmPath(lang)));
    QStringList faults;
    for (const TsMessage& m : ts.messages) {
        // The translator is asked directly and is not installed. An empty comment is passed as
        // null, meaning no disambiguation.
        const QString compiled = translator.translate(m.context.toUtf8().constData(),
            m.source.toUtf8().constData(), m.comment.isEmpty() ? nullptr : m.comment.toUtf8().constData());
        if (compiled != m.translation)
            faults << describe(m) + QStringLiteral(" compiles to \"%1\"").arg(compiled);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// lupdate over the programs' code, into a copy of the catalogue: a text of the
// code that the catalogue lacks comes in unfinished, a text the code no
// longer has stays as vanished.
void TestCatalogues::catalogueHoldsEveryTextOfTheCode()
{
    QFETCH(QString, lang);
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    // lupdate rewrites the file it is given, so it works on a copy and the source tree stays as it
    // was.
    const QString copy = scratch.filePath(QStringLiteral("VelkLauncher_%1.ts").arg(lang));
    QVERIFY(QFile::copy(tsPath(lang), copy));

    QStringList args { QStringLiteral("-locations"), QStringLiteral("none") };
    args << QString::fromUtf8(VELK_TRANSLATED_DIRS).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    // The directories must come before "-ts", since lupdate takes the names after it as
    // catalogues.
    args << QStringLiteral("-ts") << copy;
    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(VELK_LUPDATE), args);
    // This also fails when lupdate cannot be started.
    QVERIFY(lupdate.waitForFinished(60000));
    const QString report = QString::fromLocal8Bit(lupdate.readAll());
    QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0, qPrintable(report));
    QVERIFY2(report.contains(QLatin1String("Found")), qPrintable(report));

    const TsFile updated = readTsFile(copy);
    QVERIFY2(updated.error.isEmpty(), qPrintable(updated.error));
    QStringList faults;
    for (const TsMessage& m : updated.messages) {
        // A message already unfinished in the catalogue itself is reported by
        // everyTextTranslated().
        if (m.type == QLatin1String("unfinished") && m.translation.isEmpty())
            faults << describe(m) + QStringLiteral(" is in the code but not in the catalogue");
        else if (m.type == QLatin1String("vanished") || m.type == QLatin1String("obsolete"))
            faults << describe(m) + QStringLiteral(" is in the catalogue but no longer in the code");
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// Nothing here needs widgets, so a core application is enough and the tests run without a display.
QTEST_GUILESS_MAIN(TestCatalogues)
#include "tst_catalogues.moc"
