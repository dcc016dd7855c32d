#include "fixture.h"
#include "mainapp.h"
#include "messages.h"
#include "paths.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <QTranslator>

#include <cstdlib>

class TestTranslation : public QObject {
    Q_OBJECT

private slots:
    void languageCatalogueServesTheFullLocale();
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

int main(int argc, char** argv)
{
    // The system locale is read when the application starts.
    setenv("LC_ALL", "fr_FR", 1);
    QCoreApplication app(argc, argv);
    TestTranslation test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_translation.moc"
