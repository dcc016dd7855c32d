// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QTabBar>

#include <vector>

struct ApplicationItem;
struct SimpleCategory;
struct SimpleSettings;
class HelpLauncher;

// The skinned strip of category tabs along the top of the launcher, with the
// help area at its right end. Qt's own tab geometry and look are not used:
// the bar measures, places and paints its tabs itself from the skin pictures,
// and every change of the current tab goes through setCurrentTab(), which
// reports it by label.
class MainTabBar : public QTabBar {
    Q_OBJECT

public:
    explicit MainTabBar(SimpleSettings* settings, QWidget* parent);
    ~MainTabBar() override;

    // Takes new settings, rebuilds the tabs and keeps the current tab by its
    // label. Returns the label current afterwards (null when there are no
    // tabs). Emits no tabChanged.
    QString reload(SimpleSettings* settings);

    // Whether a tab whose every entry is missing on this machine is left
    // out (the launcher's own bar); off, every tab of the layout is shown
    // (previews of a layout). Takes effect at the next rebuild or check.
    void setOnlyTabsWithEntries(bool on) { onlyTabsWithEntries = on; }

    // The hint is at least `strut` in each direction (as Qt 5's global strut
    // did, which Qt 6 no longer has); none by default.
    void setStrut(const QSize& strut);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The rectangle the bar gave tab `index` (QTabBar::tabRect() knows only
    // Qt's own, unused geometry); null for an invalid index.
    QRect tabGeometry(int index) const;
    // The help area as last painted; null before the first paint and where
    // help is not offered.
    QRect helpArea() const;
    // Where the help area starts at the bar's present width, painted or not;
    // the bar's right end where help is not offered.
    int helpAreaLeft() const;
    // Whether help is offered at all: the site's administrator may take it
    // away, and then neither the area, its tooltip nor F1 is there.
    bool helpOffered() const;

public Q_SLOTS:
    // Makes tab `index` current unless its label equals the current one.
    void setCurrentTab(int index);
    void slotNextTab(bool backTab);
    // Opens the help (see HelpLauncher); its start comes as launch().
    // Nothing where help is not offered.
    void slotLaunchHelp();
    // Shows the tabs the machine has entries for now: a tab whose every
    // entry is missing is not shown, and comes back once one is installed.
    // Keeps the current tab by label; when that one goes, the first tab
    // (or none) becomes current and tabChanged says so.
    void slotCheckTabs();

Q_SIGNALS:
    void tabChanged(const QString& label);
    void launch(ApplicationItem* item);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    QSize tabSizeHint(int index) const override;
    void tabInserted(int index) override;
    void tabRemoved(int index) override;

private:
    struct Tab {
        QString text; // the label textSize was measured for
        QSize textSize;
        QPixmap icon; // already at the size it is drawn in
        mutable QPixmap disabledIcon; // made on first use
        QRect rect;
    };

    void loadSkin(bool keepOnFailure);
    void buildTabs();
    bool shows(const SimpleCategory& category) const;
    void layoutTabs();
    void paint(QPainter* painter, int index) const;
    const QPixmap& tabPixmap(int index) const;
    QSize measure(const QString& text) const;
    int tabIndexAt(const QPoint& pos) const;

    QPixmap barBackgroundPixmap;
    QPixmap selTabLeftPixmap;
    QPixmap selTabBackgroundPixmap;
    QPixmap selTabRightPixmap;
    QPixmap tabDividerPixmap;
    QPixmap helpPixmap;
    SimpleSettings* settings = nullptr;
    HelpLauncher* helpLauncher = nullptr;
    int helpLeft = -1;
    int helpRight = -1;
    QSize strut;
    bool onlyTabsWithEntries = false;

    QFont tabFont;
    std::vector<Tab> tabs; // parallel to the QTabBar's own tab list
    QPixmap pendingIcon; // icon of the tab buildTabs() is adding
    bool havePendingIcon = false;
    QRect helpToolTipRect;
};
