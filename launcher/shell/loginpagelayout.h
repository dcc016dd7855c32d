// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <Qt>

#include <functional>

// Where the login page puts its texts and widgets, in pixels of the page
// picture (whose top-left corner is the window's). Kept apart from painting
// so that the placement rules can be checked without a screen.

// The point where the texts start, (445, 215) of the picture at its own size,
// scaled with the picture when it was stretched to the window.
QPoint loginPageAnchor(const QSize& unscaled, const QSize& scaled);

struct LoginPageTexts {
    QString greeting;
    QString userName;
    QString passwordLabel;
    QString failedMessage; // empty: not shown
    QString capsLockMessage; // empty: not shown
};

struct LoginPageLayout {
    QRect greeting;
    QRect userName;
    QRect passwordLabel;
    QPoint passwordEdit;
    QPoint loginButton;
    QRect failedMessage; // null when not shown
    QRect capsLockMessage; // null when not shown
};

// Size that `text` takes when drawn with `flags` inside `box` (the painter's
// bounding rectangle).
using TextMeasure = std::function<QSize(const QRect& box, int flags, const QString& text)>;

inline constexpr int greetingFlags = Qt::TextWordWrap | Qt::TextWrapAnywhere | Qt::AlignTop | Qt::AlignLeft;
inline constexpr int labelFlags = Qt::TextSingleLine | Qt::AlignLeft;
inline constexpr int messageFlags = Qt::TextWordWrap | Qt::AlignTop | Qt::AlignLeft;

LoginPageLayout layoutLoginPage(const QSize& page, const QPoint& anchor, const QSize& editSize,
    const QSize& buttonSize, const LoginPageTexts& texts, const TextMeasure& measure);
