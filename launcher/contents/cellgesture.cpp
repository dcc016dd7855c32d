// SPDX-License-Identifier: GPL-2.0-or-later
#include "cellgesture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>

// Sorts the mouse events of one cell into a tap, a drag, a swipe or a long press. press() notes
// the place and starts the timer for touch only; move() and the timer then settle what the press
// is through the shared flags, and release() reads those flags before clearing them.
CellGesture::CellGesture(QObject* parent)
    : QObject(parent)
{
    longPressTimer.setSingleShot(true);
    longPressTimer.setInterval(longPressMs);
    connect(&longPressTimer, &QTimer::timeout, this, [this] {
        if (!pressed || dragging)
            return;
        longPressDone = true;
        Q_EMIT longPressed(pressGlobalPos);
    });
}

bool CellGesture::fromTouch(const QMouseEvent* e)
{
    // Qt makes mouse events of touches no widget took; they say where they
    // came from.
    const QInputDevice* device = e->device();
    return e->source() == Qt::MouseEventSynthesizedBySystem || e->source() == Qt::MouseEventSynthesizedByQt
        || (device && device->type() == QInputDevice::DeviceType::TouchScreen);
}

void CellGesture::press(const QMouseEvent* e)
{
    pressed = true;
    touch = fromTouch(e);
    dragging = false;
    longPressDone = false;
    pressPos = e->position().toPoint();
    pressGlobalPos = e->globalPosition().toPoint();
    if (touch)
        longPressTimer.start();
}

void CellGesture::move(const QMouseEvent* e)
{
    // After a swipe or a long press the rest of the movement is ignored until the next press.
    if (!pressed || longPressDone)
        return;
    const QPoint global = e->globalPosition().toPoint();
    if (dragging) {
        Q_EMIT dragMoved(global);
        return;
    }
    // With a drag distance of 10, a move of 6 across and 3 down adds up to 9 and can still be a
    // tap; 6 and 4 starts a drag.
    if ((e->position().toPoint() - pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    longPressTimer.stop();
    if (touch) {
        // A swipe: the grid's scroller has it.
        pressed = false;
        return;
    }
    dragging = true;
    Q_EMIT dragStarted(global);
    Q_EMIT dragMoved(global);
}

CellGesture::Release CellGesture::release(const QMouseEvent*)
{
    longPressTimer.stop();
    const bool wasPressed = pressed;
    const bool wasDragging = dragging;
    const bool held = longPressDone;
    pressed = false;
    dragging = false;
    longPressDone = false;
    // Asked first, because a drag leaves the press flag set and would otherwise count as a tap.
    if (wasDragging)
        return Release::DragEnd;
    if (!wasPressed || held)
        return Release::None;
    return Release::Tap;
}

void CellGesture::cancel()
{
    longPressTimer.stop();
    pressed = false;
    dragging = false;
    longPressDone = false;
}
