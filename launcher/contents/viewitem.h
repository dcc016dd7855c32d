#pragma once

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QString>

#include <memory>

struct ApplicationItem;
class QTimer;

// One icon cell of the contents view: picture, name painted below it, a second
// picture and text colour while highlighted, and a per-cell launch lock so that
// repeated clicks start an application at most once every two seconds.
class ViewItem : public QLabel {
    Q_OBJECT

public:
    static constexpr int cellSize = 130;
    static constexpr int launchLockMs = 2000;

    ViewItem(QWidget* parent, std::unique_ptr<ApplicationItem> item, const QString& text, const QString& desc,
        const QString& iconFile, const QString& selectedIconFile, const QColor& textColor,
        const QColor& selectedTextColor);
    ~ViewItem() override;

    void setSelected(bool on);
    bool isSelected() const { return selected; }
    // Takes the launch lock when it is free; false while it is held.
    bool tryLaunch();
    ApplicationItem* applicationItem() const { return appItem.get(); }

    // Pictures are decoded once and shared by the cells of every rebuild; a
    // reload of the settings forgets them so changed files are read again.
    static void clearPictureCache();

signals:
    void activated();
    void launch(ApplicationItem* item);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private slots:
    void slotLaunchTimeout();

private:
    void lockLaunch();

    QString text;
    std::unique_ptr<ApplicationItem> appItem;
    bool selected = false;
    QPixmap normalPixmap;
    QPixmap selectedPixmap;
    QColor textColor;
    QColor selectedTextColor;
    bool launchEnabled = true;
    std::unique_ptr<QTimer> launchTimer;
};
