// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QProxyStyle>

// The application style with the launcher's tool-tip wake-up delay of one
// second, so the help area's tip does not flash up while the pointer passes.
class LauncherStyle : public QProxyStyle {
    Q_OBJECT

public:
    LauncherStyle() = default;

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
        QStyleHintReturn* returnData = nullptr) const override;
};
