// SPDX-License-Identifier: GPL-2.0-or-later
#include "loginpagelayout.h"

#include <algorithm>

namespace {
// Stacks the login page's texts and widgets downwards from one anchor, each row starting below the
// measured height of the row above. loginPageAnchor() gives that anchor, moved along with a
// stretched picture; layoutLoginPage() turns it into rectangles and points, asks the caller's
// measure for text sizes and keeps no state between calls.
constexpr QPoint nativeAnchor(445, 215);
constexpr int gap = 15;
} // namespace

QPoint loginPageAnchor(const QSize& unscaled, const QSize& scaled)
{
    if (unscaled.isEmpty() || scaled.isEmpty() || unscaled == scaled)
        return nativeAnchor;
    // Each axis scales by itself and fractions are cut: a 1000x600 picture stretched to 1366x768
    // moves the anchor to (607, 275).
    const double ax = double(scaled.width()) / double(unscaled.width()) * nativeAnchor.x();
    const double ay = double(scaled.height()) / double(unscaled.height()) * nativeAnchor.y();
    return QPoint(int(ax), int(ay));
}

LoginPageLayout layoutLoginPage(const QSize& page, const QPoint& anchor, const QSize& editSize,
    const QSize& buttonSize, const LoginPageTexts& texts, const TextMeasure& measure)
{
    LoginPageLayout layout;
    const int ax = anchor.x();
    const int ay = anchor.y();
    // The second point is the last pixel inside, so 10 pixels stay free at the right: page width
    // 800 and ax 445 give a width of 345.
    const QRect textBox(QPoint(0, 0), QPoint(page.width() - ax - 11, page.height() - 1));

    layout.greeting = QRect(QPoint(ax, ay), measure(textBox, greetingFlags, texts.greeting));
    const int y1 = ay + layout.greeting.height() + gap;

    layout.userName = QRect(QPoint(ax, y1), measure(textBox, greetingFlags, texts.userName));
    const int yP = y1 + layout.userName.height() + gap;

    layout.passwordLabel = QRect(QPoint(ax, yP), measure(textBox, labelFlags, texts.passwordLabel));
    const int hL = layout.passwordLabel.height();

    const int xE = ax + layout.passwordLabel.width() + 5;
    // Centred on the label, so a taller field starts above yP: yP 300, label 20 and field 30 high
    // give 295.
    layout.passwordEdit = QPoint(xE, yP + hL / 2 - editSize.height() / 2);

    const int yB = yP + std::max(hL, editSize.height()) + gap;
    layout.loginButton = QPoint(xE + editSize.width() - buttonSize.width(), yB);

    int yM = yB + buttonSize.height() + gap;
    const QRect messageBox(QPoint(0, 0), QPoint(page.width() - xE - 11, page.height() - 1));
    // yM moves down only for a message that is shown, so the caps lock message takes this place
    // when there is no failure.
    if (!texts.failedMessage.isEmpty()) {
        layout.failedMessage = QRect(QPoint(xE, yM), measure(messageBox, messageFlags, texts.failedMessage));
        yM += layout.failedMessage.height() + gap;
    }
    if (!texts.capsLockMessage.isEmpty())
        layout.capsLockMessage
            = QRect(QPoint(xE, yM), measure(messageBox, messageFlags, texts.capsLockMessage));
    return layout;
}
