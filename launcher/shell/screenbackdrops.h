// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QColor>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QScreen;
class QWidget;

// The page's background on every monitor but the primary one, which the
// launcher's own window covers: without them a second monitor would show the
// bare root window. One desktop window per monitor, made, moved and dropped
// as monitors come, change and go; each shows the tab's background picture
// fitted to its monitor. They never take the focus: the keyboard stays with
// the grid.
class ScreenBackdrops : public QObject {
    Q_OBJECT

public:
    explicit ScreenBackdrops(QObject* parent = nullptr);
    ~ScreenBackdrops() override;

    // The picture at `path` on every backdrop; `missingColor` where it cannot
    // be read.
    void showBackground(const QString& path, const QColor& missingColor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Backdrop;

    // Makes the backdrops match the monitors there are now.
    void follow();
    void fit(Backdrop& backdrop);

    std::vector<std::unique_ptr<Backdrop>> backdrops;
    QString picturePath;
    QColor missing = Qt::black;
};
