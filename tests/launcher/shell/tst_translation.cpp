// SPDX-License-Identifier: GPL-2.0-or-later
#include "fixture.h"
#include "mainapp.h"
#include "messages.h"
#include "paths.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QTest>
#include <QTranslator>

#include <cstdlib>

class TestTranslation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void languageCatalogueServesTheFullLocale();
    void catalogueFollowsTheLanguageOfTheLayoutTexts();
};

// Only VelkLauncher_fr.qm exists; the locale is fr_FR.
void TestTranslation::languageCatalogueServesTheFullLocale()
{
    const QString messages = QString::fromLocal8Bit(Paths::messagesDir);
    Fixture::writeFile(
        messages + QStringLiteral("/VelkLauncher_fr.qm"), Fixture::readFile(QStringLiteral(FRENCH_QM)));
    QTranslator translator;
    QVERIFY(loadMessages(translator));
    QCoreApplication::installTranslator(&translator);
    QCOMPARE(QCoreApplication::translate("MainWidget", "Log in"), QStringLiteral("Se connecter"));
    QCOMPARE(QCoreApplication::translate("ContentsView", "Log in"), QStringLiteral("Log in"));
    QCoreApplication::removeTranslator(&translator);
}

// The system locale is French (from LC_ALL at the start); once LC_ALL is gone
// the layout texts are English, and so are the messages: never two languages.
void TestTranslation::catalogueFollowsTheLanguageOfTheLayoutTexts()
{
    const QString messages = QString::fromLocal8Bit(Paths::messagesDir);
    Fixture::writeFile(
        messages + QStringLiteral("/VelkLauncher_fr.qm"), Fixture::readFile(QStringLiteral(FRENCH_QM)));
    Fixture::EnvGuard lcAll("LC_ALL");
    lcAll.unset();
    Fixture::EnvGuard lang("LANG", "fr_FR.UTF-8");
    QCOMPARE(QLocale::system().name(), QStringLiteral("fr_FR"));
    QCOMPARE(SessionFacts::language(), QStringLiteral("en"));
    QTranslator translator;
    QVERIFY(!loadMessages(translator));
    QVERIFY(translator.isEmpty());
}

int main(int argc, char** argv)
{
    // The system locale is read when the application starts.
    setenv("LC_ALL", "fr_FR", 1);
    QCoreApplication app(argc, argv);
    TestTranslation test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_translation.moc"
