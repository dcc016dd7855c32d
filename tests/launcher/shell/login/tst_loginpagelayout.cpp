// SPDX-License-Identifier: GPL-2.0-or-later
#include "loginpagelayout.h"

#include <QHash>
#include <QTest>

class TestLoginPageLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void anchor_data();
    void anchor();
    void placement_data();
    void placement();
    void textsMeasuredInTheirBoxes();
};

// Each axis scales on its own and the fraction is dropped: 445 * 800 / 1024 = 347.66 gives 347,
// and 215 * 600 / 768 = 167.97 gives 167. Without a picture there is no ratio, so the unscaled
// anchor (445, 215) is expected whatever the screen size.
void TestLoginPageLayout::anchor_data()
{
    QTest::addColumn<QSize>("unscaled");
    QTest::addColumn<QSize>("scaled");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("1024x768 on 800x600") << QSize(1024, 768) << QSize(800, 600) << QPoint(347, 167);
    QTest::newRow("same size") << QSize(1024, 768) << QSize(1024, 768) << QPoint(445, 215);
    QTest::newRow("800x600 on 1024x768") << QSize(800, 600) << QSize(1024, 768) << QPoint(569, 275);
    QTest::newRow("only the width differs") << QSize(1024, 768) << QSize(1280, 768) << QPoint(556, 215);
    QTest::newRow("no picture") << QSize() << QSize(800, 600) << QPoint(445, 215);
}

void TestLoginPageLayout::anchor()
{
    QFETCH(QSize, unscaled);
    QFETCH(QSize, scaled);
    QFETCH(QPoint, expected);
    QCOMPARE(loginPageAnchor(unscaled, scaled), expected);
}

namespace {
// Fixed text sizes, so the arithmetic of the rules is checked exactly.
const QHash<QString, QSize> sizes {
    { "WELCOME", QSize(90, 18) },
    { "Ada Lovelace", QSize(120, 36) },
    { "Password:", QSize(80, 17) },
    { "Login failed.", QSize(100, 17) },
    { "Warning: Caps Lock on.", QSize(170, 34) },
};
// Ignores the box and flags. A text missing from the table, the empty one included, yields a
// default QSize, which is invalid (-1 by -1).
QSize fakeMeasure(const QRect&, int, const QString& text)
{
    return sizes.value(text);
}
} // namespace

void TestLoginPageLayout::placement_data()
{
    QTest::addColumn<bool>("failed");
    QTest::addColumn<bool>("capsLock");
    QTest::addColumn<QRect>("failedRect");
    QTest::addColumn<QRect>("capsRect");
    // anchor (347, 167): greeting 18 high -> name at 200, 36 high -> label at 251;
    // field at x 347 + 80 + 5 = 432, y 251 + 8 - 10 = 249; button at
    // (432 + 153 - 80, 251 + 20 + 15) = (505, 286); messages from 286 + 25 + 15 = 326.
    QTest::newRow("no message") << false << false << QRect() << QRect();
    QTest::newRow("failure") << true << false << QRect(432, 326, 100, 17) << QRect();
    QTest::newRow("caps lock") << false << true << QRect() << QRect(432, 326, 170, 34);
    // The second message starts 15 below the end of the first: 326 + 17 + 15 = 358.
    QTest::newRow("caps lock below the failure")
        << true << true << QRect(432, 326, 100, 17) << QRect(432, 358, 170, 34);
}

void TestLoginPageLayout::placement()
{
    QFETCH(bool, failed);
    QFETCH(bool, capsLock);
    QFETCH(QRect, failedRect);
    QFETCH(QRect, capsRect);

    // An empty string means that the message is not shown; its rectangle is then expected to be a
    // null QRect.
    LoginPageTexts texts { "WELCOME", "Ada Lovelace", "Password:", failed ? "Login failed." : "",
        capsLock ? "Warning: Caps Lock on." : "" };
    const LoginPageLayout layout = layoutLoginPage(
        QSize(800, 600), QPoint(347, 167), QSize(153, 20), QSize(80, 25), texts, fakeMeasure);
    QCOMPARE(layout.greeting, QRect(347, 167, 90, 18));
    QCOMPARE(layout.userName, QRect(347, 200, 120, 36));
    QCOMPARE(layout.passwordLabel, QRect(347, 251, 80, 17));
    QCOMPARE(layout.passwordEdit, QPoint(432, 249));
    QCOMPARE(layout.loginButton, QPoint(505, 286));
    // The right edges of field and button line up; messages start 40 below the button's top.
    QCOMPARE(layout.loginButton.x() - layout.passwordEdit.x(), 73);
    QCOMPARE(layout.failedMessage, failedRect);
    QCOMPARE(layout.capsLockMessage, capsRect);
}

void TestLoginPageLayout::textsMeasuredInTheirBoxes()
{
    // A label taller than the field moves the button down by the label's height.
    QHash<QString, std::pair<QRect, int>> seen;
    // Keeps the box and flags of each measurement under its text, so the texts must differ or a
    // later one would replace an earlier one. A text never measured reads back as a null box with
    // flags 0 and fails the comparisons below.
    auto recording = [&](const QRect& box, int flags, const QString& text) {
        seen.insert(text, { box, flags });
        return text == "Password:" ? QSize(60, 30) : QSize(10, 10);
    };
    LoginPageTexts texts { "WELCOME", "Ada", "Password:", "Login failed.", "Warning: Caps Lock on." };
    const LoginPageLayout layout = layoutLoginPage(
        QSize(1024, 768), QPoint(445, 215), QSize(153, 20), QSize(80, 25), texts, recording);
    const QRect textBox(0, 0, 1024 - 445 - 10, 768);
    QCOMPARE(seen.value("WELCOME"), std::make_pair(textBox, greetingFlags));
    QCOMPARE(seen.value("Ada"), std::make_pair(textBox, greetingFlags));
    QCOMPARE(seen.value("Password:"), std::make_pair(textBox, labelFlags));
    // 445 + 60 + 5 = 510, so messages, which start at the field's left edge, get a box 1024 - 510
    // - 10 = 504 wide.
    const int xE = 445 + 60 + 5;
    const QRect messageBox(0, 0, 1024 - xE - 10, 768);
    QCOMPARE(seen.value("Login failed."), std::make_pair(messageBox, messageFlags));
    QCOMPARE(seen.value("Warning: Caps Lock on."), std::make_pair(messageBox, messageFlags));
    // Label top: anchor 215, then greeting and name, each 10 high with a gap of 15, giving 265.
    // The field is centred on the label at 265 + 15 - 10 = 270, and the button stands at 265 + 30
    // + 15 = 310.
    const int yP = 215 + 10 + 15 + 10 + 15;
    QCOMPARE(layout.passwordEdit, QPoint(xE, yP + 15 - 10));
    QCOMPARE(layout.loginButton, QPoint(xE + 73, yP + 30 + 15));
}

QTEST_GUILESS_MAIN(TestLoginPageLayout)
#include "tst_loginpagelayout.moc"
