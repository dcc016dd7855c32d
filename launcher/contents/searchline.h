// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QColor>
#include <QLineEdit>

// The line a search is typed into, on the folder bar of the results page:
// drawn in the skin's text colours over the bar's picture, with a clear
// button and a hint. Being a line edit it takes input methods (dead keys,
// compose, the input method of the session) as any text field does.
//
// The keys that work the grid (arrows, page keys, Tab, F1) are not the
// line's: it hands them on with gridKey(). Return and Escape become
// accepted() and cancelled().
class SearchLine : public QLineEdit {
    Q_OBJECT

public:
    explicit SearchLine(QWidget* parent);

    // The skin's text colours: typed text in `text`, the hint in `hint`.
    void setColors(const QColor& text, const QColor& hint);
    // What a screen reader hears after the line's name: how many results.
    void setResultCount(int count);

Q_SIGNALS:
    void gridKey(QKeyEvent* event);
    void accepted();
    void cancelled();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QColor frameColor;
};
