// SPDX-License-Identifier: GPL-2.0-or-later
#include "uninterruptedsleep.h"

#include <QElapsedTimer>
#include <QTest>

#include <atomic>
#include <csignal>
#include <pthread.h>
#include <thread>

namespace {

// Checks that sleepUninterrupted lasts its full time while a second thread sends SIGUSR1 to the
// sleeping one. The handler counts deliveries in this atomic, which each data row resets, and the
// test compares it with the number sent.
std::atomic<int> delivered { 0 };

void countSignal(int)
{
    delivered.fetch_add(1);
}

} // namespace

// A signal handler installed without SA_RESTART, as a program with a SIGCHLD
// or SIGUSR1 handler has: each signal wakes a plain sleep up early.
class TestUninterruptedSleep : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sleepsTheWholeTimeThroughSignals_data()
    {
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("sent");
        QTest::newRow("no signal") << 200 << 0;
        QTest::newRow("one signal") << 400 << 1;
        // Twelve signals 20 ms apart need at least 240 ms, which leaves slack within the 400 ms
        // sleep. The gaps matter, since pending signals of one kind merge into one.
        QTest::newRow("a signal every 20 ms") << 400 << 12;
    }

    void sleepsTheWholeTimeThroughSignals()
    {
        QFETCH(int, ms);
        QFETCH(int, sent);
        struct sigaction action { };
        action.sa_handler = countSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        struct sigaction previous { };
        QCOMPARE(sigaction(SIGUSR1, &action, &previous), 0);
        delivered = 0;

        // Taken outside the lambda, where pthread_self would name the sender instead.
        const pthread_t sleeper = pthread_self();
        std::thread sender([sleeper, sent] {
            for (int i = 0; i < sent; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                pthread_kill(sleeper, SIGUSR1);
            }
        });
        QElapsedTimer clock;
        clock.start();
        sleepUninterrupted(std::chrono::milliseconds(ms));
        const qint64 elapsed = clock.elapsed();
        // Joined before the old handler returns, as a late SIGUSR1 under the default action would
        // end the process.
        sender.join();
        sigaction(SIGUSR1, &previous, nullptr);

        QVERIFY2(elapsed >= ms, qPrintable(QStringLiteral("woke after %1 ms").arg(elapsed)));
        QCOMPARE(delivered.load(), sent);
    }
};

QTEST_GUILESS_MAIN(TestUninterruptedSleep)
#include "tst_uninterruptedsleep.moc"
