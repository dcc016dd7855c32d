// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QObject>
#include <QPoint>
#include <QTimer>

class QMouseEvent;

// What one press on a cell turns out to be. A cell launches on a tap, not on
// the press: a press that moves on is the start of a drag (pointer) or of a
// swipe that scrolls the grid (touch), and a finger held still for half a
// second asks for the cell's menu. None of these launches.
class CellGesture : public QObject {
    Q_OBJECT

public:
    static constexpr int longPressMs = 500;

    enum class Release {
        None, // nothing to do: no press, a swipe, or a long press already handled
        Tap, // press and release in place: launch
        DragEnd, // a drag ends here
    };

    explicit CellGesture(QObject* parent = nullptr);

    // Feed the cell's left-button events; each says whether the gesture took it.
    void press(const QMouseEvent* e);
    void move(const QMouseEvent* e);
    Release release(const QMouseEvent* e);
    // The press ends without a release reaching the cell (a popup took it).
    void cancel();

    bool isDragging() const { return dragging; }

Q_SIGNALS:
    // The pointer moved a drag distance away with the button held.
    void dragStarted(const QPoint& globalPos);
    void dragMoved(const QPoint& globalPos);
    // A finger held still on the cell; at the press position.
    void longPressed(const QPoint& globalPos);

private:
    static bool fromTouch(const QMouseEvent* e);

    bool pressed = false;
    bool touch = false;
    bool dragging = false;
    bool longPressDone = false;
    QPoint pressPos;
    QPoint pressGlobalPos;
    QTimer longPressTimer;
};
