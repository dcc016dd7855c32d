// SPDX-License-Identifier: GPL-2.0-or-later
// The session program's reading of the site file: the same decisions as the
// launcher's, and a file that is not a plain file of a sane size never stalls
// or floods the session's start.
#include "siteconfig.h"
#include "siterules.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Writes a small site file into a temporary folder, reads it with SiteRules::read and
// SiteConfig::readForGroups, and expects both to reach the same decisions with the same origins in
// the same order. A data-driven test then puts something else at that path, or nothing, and
// expects no decisions. Each test makes its own temporary folder, so neither depends on what the
// other left behind.
class TestSiteRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsAsTheLauncherDoes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("site.conf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[everyone]\r\nlock = off\n  # note\nbogus line\n[group pupils]\n"
                   "kiosk = quiz.desktop\nlogout = No\n[group teachers]\nkiosk = other.desktop\n");
        // QFile buffers writes, so the file is closed before either reader opens it by path.
        file.close();
        const QStringList groups { QStringLiteral("teachers"), QStringLiteral("pupils") };
        const SiteRules::Outcome rules = SiteRules::read(path.toStdString(), { "teachers", "pupils" });
        const SiteConfig config = SiteConfig::readForGroups(path, groups);
        // The file's order decides, not the order of the user's groups.
        QVERIFY(rules.find("kiosk"));
        QCOMPARE(rules.find("kiosk")->value, std::string("quiz.desktop"));
        QCOMPARE(rules.find("kiosk")->where, std::string("site.conf:6 [group pupils]"));
        QVERIFY(!rules.find("help"));
        // Equal sizes are checked first because the loop below uses the same index in both lists.
        QCOMPARE(int(rules.decisions.size()), config.origins.size());
        for (std::size_t i = 0; i < rules.decisions.size(); ++i)
            QCOMPARE(QString::fromStdString(rules.decisions[i].where), config.origins[qsizetype(i)].where);
        QCOMPARE(rules.problems, std::vector<std::string> { "site.conf:4: not a \"key = value\" line" });
        // Both "off" and "No" read as false, while help, set nowhere in the file, stays true.
        QVERIFY(!config.lock && !config.logout && config.help);
    }

    void notAPlainFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("problem");
        QTest::newRow("missing") << "missing" << false;
        QTest::newRow("a FIFO nobody writes to") << "fifo" << true;
        QTest::newRow("a folder") << "folder" << true;
        QTest::newRow("larger than the bound") << "large" << true;
        QTest::newRow("a link to /dev/zero") << "zero" << true;
    }
    void notAPlainFile()
    {
        QFETCH(QString, kind);
        QFETCH(bool, problem);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("site.conf"));
        const QByteArray name = QFile::encodeName(path);
        if (kind == QLatin1String("fifo")) {
            // A blocking open of a FIFO for reading waits until a writer comes, so a reader that
            // did that would hang here.
            QCOMPARE(::mkfifo(name.constData(), 0644), 0);
        } else if (kind == QLatin1String("folder")) {
            QCOMPARE(::mkdir(name.constData(), 0755), 0);
        } else if (kind == QLatin1String("zero")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else if (kind == QLatin1String("large")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // These lines would give a decision if they were read, so an empty result shows that
            // the file was refused whole and not cut at the bound. The padding alone fills
            // maxSize, and these lines push the total past it.
            file.write("[everyone]\nkiosk = quiz.desktop\n");
            file.write(QByteArray(SiteRules::maxSize, '#'));
        }
        const SiteRules::Outcome rules = SiteRules::read(path.toStdString(), {});
        QVERIFY(rules.decisions.empty());
        QCOMPARE(rules.problems.size() == 1, problem);
    }
};

QTEST_GUILESS_MAIN(TestSiteRules)
#include "tst_siterules.moc"
