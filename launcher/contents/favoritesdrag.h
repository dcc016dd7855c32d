// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QPointer>

class PageComposition;
class QWidget;

// A favourite dragged to another place on the Favorites tab. The dragged cell
// follows the pointer over the page and a bar between two cells shows where
// it goes; dropping asks for the move, Escape or a drop outside the
// favourites puts it back. The controller only knows grid places: which
// places may be dropped on is said by the caller.
class FavoritesDrag : public QObject {
    Q_OBJECT

public:
    static constexpr int indicatorWidth = 5;

    explicit FavoritesDrag(QObject* parent = nullptr);
    ~FavoritesDrag() override;

    // `cell` (a child of `page`) at grid place `from` is picked up; places
    // first..last may receive it.
    void start(QWidget* page, QWidget* cell, const PageComposition& geometry, int from, int first, int last,
        const QPoint& globalPos, const QColor& indicatorColor);
    void move(const QPoint& globalPos);
    // Ends the drag; asks for the move when the place changes.
    void drop(const QPoint& globalPos);
    void cancel();

    bool isActive() const { return !page.isNull(); }
    // The place the cell would go to if dropped now; -1 when not dragging.
    int target() const { return targetPlace; }
    QWidget* indicator() const { return bar; }

Q_SIGNALS:
    // The dropped cell is left where it was dropped: the receiver makes the
    // grid again, and must not do so while the cell's own events are being
    // delivered (connect it queued).
    void moveRequested(int from, int to);

private:
    void finish();
    int placeAt(const QPoint& pagePos) const;

    QPointer<QWidget> page;
    QPointer<QWidget> cell;
    QWidget* bar = nullptr;
    QPoint cellHome;
    QPoint grabOffset;
    int from = -1;
    int first = 0;
    int last = 0;
    int columns = 1;
    int leftMargin = 0;
    int topMargin = 0;
    int targetPlace = -1;
};
