// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QString>

#include <memory>

struct ApplicationItem;
class CellGesture;
class QPainter;
class QTimer;

// One icon cell of the contents view: picture, name painted below it, a second
// picture and text colour while highlighted, and a per-cell launch lock so that
// repeated clicks start an application at most once every two seconds. A tap
// launches; a press that moves on starts a drag, and a right click or a long
// press on a touch screen asks for the cell's menu (see CellGesture).
class ViewItem : public QLabel {
    Q_OBJECT

public:
    static constexpr int cellSize = 130;
    static constexpr int launchLockMs = 2000;

    // `icon` and `selectedIcon` are icon names or picture paths (see
    // ApplicationItem); without a selected icon the highlighted cell shows its
    // picture on `iconBackground`.
    ViewItem(QWidget* parent, std::unique_ptr<ApplicationItem> item, const QString& text, const QString& desc,
        const QString& icon, const QString& selectedIcon, const QColor& textColor,
        const QColor& selectedTextColor, const QString& iconBackground = QString());
    ~ViewItem() override;

    void setSelected(bool on);
    bool isSelected() const { return selected; }
    bool isLaunchLocked() const { return !launchEnabled; }
    // Takes the launch lock when it is free; false while it is held.
    bool tryLaunch();
    ApplicationItem* applicationItem() const { return appItem.get(); }
    // The name as drawn: at most two lines, cut with an ellipsis when longer.
    const QString& shownName() const { return shownText; }
    // A program the user has not met yet carries a small "new" mark, drawn
    // in the cell's text colours so it reads on every skin, and says so to
    // assistive technology.
    void setMarkedNew(bool on);
    bool isMarkedNew() const { return markedNew; }

    // Pictures are looked up and decoded once and shared by the cells of
    // every rebuild; a reload of the settings forgets them (and the icon
    // lookup's folders, IconLookup::forget()) so changed and newly installed
    // files are read.
    static void clearPictureCache();

    // Which entry the view made the cell for and from what, which it
    // compares when it would reuse the cell for a newly loaded catalogue.
    void setReuseStamp(QString identity, QByteArray stamp)
    {
        reuseId = std::move(identity);
        reuseKey = std::move(stamp);
    }
    const QString& reuseIdentity() const { return reuseId; }
    const QByteArray& reuseStamp() const { return reuseKey; }

Q_SIGNALS:
    void activated();
    void launch(ApplicationItem* item);
    // The cell's menu is asked for at this screen position.
    void menuRequested(const QPoint& globalPos);
    // A press on the cell has become a drag; the positions are on the screen.
    void dragStarted(const QPoint& globalPos);
    void dragMoved(const QPoint& globalPos);
    void dragEnded(const QPoint& globalPos);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private Q_SLOTS:
    void slotLaunchTimeout();

private:
    void lockLaunch();
    void paintNewMark(QPainter& painter) const;

    QString text;
    QString description;
    bool markedNew = false;
    // A name that does not fit shows on two lines with an ellipsis, and in
    // full as the tool tip. (nameCut is set while shownText is made.)
    bool nameCut = false;
    QString shownText;
    std::unique_ptr<ApplicationItem> appItem;
    bool selected = false;
    QPixmap normalPixmap;
    QPixmap selectedPixmap;
    QColor textColor;
    QColor selectedTextColor;
    bool launchEnabled = true;
    std::unique_ptr<QTimer> launchTimer;
    CellGesture* gesture = nullptr;
    QString reuseId;
    QByteArray reuseKey;
};
