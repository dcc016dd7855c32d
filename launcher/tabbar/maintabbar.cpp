// SPDX-License-Identifier: GPL-2.0-or-later
#include "maintabbar.h"

#include "applicationitem.h"
#include "catalogueops.h"
#include "densepicture.h"
#include "helplauncher.h"
#include "maintabbaraccessible.h"
#include "paths.h"
#include "picturefile.h"
#include "simplecategory.h"
#include "simplesettings.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>

namespace {

constexpr int textFlags = Qt::AlignLeft | Qt::TextSingleLine;
constexpr int measureWidth = 104; // measuring rectangle: left 0, right 103
constexpr int minimumTabWidth = 104;
constexpr int firstTabLeft = 3;
constexpr int tabGap = 1;
constexpr int iconGap = 3; // between icon and label, and between "Help" and its picture
constexpr int smallIconSize = 22;

// Sizes in logical pixels: on a dense screen the pictures carry more.
int logicalWidth(const QPixmap& picture)
{
    return qRound(picture.deviceIndependentSize().width());
}

int logicalHeight(const QPixmap& picture)
{
    return qRound(picture.deviceIndependentSize().height());
}

// Pictures up to the small size wide are used as they are; wider ones are
// scaled down, each side capped on its own (the aspect ratio is not kept).
QPixmap smallIcon(const QImage& picture)
{
    const QSize size = logicalSize(picture);
    if (size.width() <= smallIconSize)
        return QPixmap::fromImage(picture);
    const qreal ratio = picture.devicePixelRatio();
    const QSize small(qMin(size.width(), smallIconSize), qMin(size.height(), smallIconSize));
    QImage scaled
        = picture.scaled((QSizeF(small) * ratio).toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(scaled);
}

// Draws `picture` once at each of `count` columns starting at x. A one-column
// picture gives the same pixels as one tiled fill, which is far cheaper.
void drawColumns(QPainter* painter, const QPixmap& picture, int x, int y, int count)
{
    if (picture.isNull() || count <= 0)
        return;
    if (picture.width() == 1) {
        painter->drawTiledPixmap(QRect(x, y, count, picture.height()), picture);
        return;
    }
    for (int i = 0; i < count; ++i)
        painter->drawPixmap(x + i, y, picture);
}

} // namespace

MainTabBar::MainTabBar(SimpleSettings* settings, QWidget* parent)
    : QTabBar(parent)
    , settings(settings)
{
    MainTabBarAccessible::install();
    // Qt's own tab machinery must stay out of sight: no scroll buttons or
    // base line, and no hover repaints for a look the bar does not use.
    setUsesScrollButtons(false);
    setDrawBase(false);
    setExpanding(false);
    setElideMode(Qt::ElideNone);
    setAttribute(Qt::WA_Hover, false);

    tabFont = QFont(QStringLiteral("Sans"), 11);
    tabFont.setWeight(QFont::Bold);

    loadSkin(false);
    helpPixmap
        = QPixmap::fromImage(loadDensePicture(Paths::dataFile(QStringLiteral("help.png")), screenRatio()));

    helpLauncher = new HelpLauncher(settings ? settings->lang : QString(), this);
    connect(helpLauncher, &HelpLauncher::launch, this, &MainTabBar::launch);

    buildTabs();
}

MainTabBar::~MainTabBar() = default;

void MainTabBar::loadSkin(bool keepOnFailure)
{
    auto load = [keepOnFailure](QPixmap& target, const QString& path) {
        const QPixmap picture = QPixmap::fromImage(PictureFile::read(path));
        if (!picture.isNull())
            target = picture;
        else if (!keepOnFailure)
            target = QPixmap();
    };
    const bool have = settings != nullptr;
    load(barBackgroundPixmap, have ? settings->barBackground : QString());
    load(selTabLeftPixmap, have ? settings->selTabLeft : QString());
    load(selTabBackgroundPixmap, have ? settings->selTabBackground : QString());
    load(selTabRightPixmap, have ? settings->selTabRight : QString());
    load(tabDividerPixmap, have ? settings->tabDivider : QString());

    if (!barBackgroundPixmap.isNull()) {
        QPalette pal = palette();
        pal.setBrush(QPalette::Window, QBrush(barBackgroundPixmap));
        setPalette(pal);
    }
    setAutoFillBackground(true);
}

// A tab is shown when the machine has something of it.
static bool hasEntries(const SimpleCategory& category)
{
    return hasAvailable(*category.contents);
}

bool MainTabBar::shows(const SimpleCategory& category) const
{
    return !onlyTabsWithEntries || hasEntries(category);
}

void MainTabBar::slotCheckTabs()
{
    QStringList wanted;
    if (settings) {
        for (const auto& category : settings->categories) {
            if (shows(*category))
                wanted << category->name;
        }
    }
    QStringList shown;
    for (int i = 0; i < count(); ++i)
        shown << tabText(i);
    if (wanted == shown)
        return;
    const QString before = currentIndex() >= 0 ? tabText(currentIndex()) : QString();
    const QString after = reload(settings);
    update();
    if (after != before)
        Q_EMIT tabChanged(after);
}

void MainTabBar::buildTabs()
{
    if (!settings)
        return;
    for (const auto& category : settings->categories) {
        if (!shows(*category))
            continue;
        const QImage picture = loadDensePicture(Paths::dataPicture(category->icon), screenRatio());
        pendingIcon = smallIcon(picture);
        havePendingIcon = true;
        addTab(QIcon(QPixmap::fromImage(picture)), category->name);
        havePendingIcon = false;
        pendingIcon = QPixmap();
    }
}

QSize MainTabBar::measure(const QString& text) const
{
    return QFontMetrics(tabFont, this)
        .boundingRect(QRect(0, 0, measureWidth, height()), textFlags, text)
        .size();
}

void MainTabBar::tabInserted(int index)
{
    Tab tab;
    if (havePendingIcon) {
        tab.icon = pendingIcon;
    } else {
        const QIcon icon = tabIcon(index);
        const QList<QSize> sizes = icon.availableSizes();
        if (!sizes.isEmpty())
            tab.icon = smallIcon(icon.pixmap(sizes.first()).toImage());
    }
    tab.text = tabText(index);
    tab.textSize = measure(tab.text);
    const auto at = tabs.begin() + qBound(0, index, int(tabs.size()));
    tabs.insert(at, std::move(tab));
    QTabBar::tabInserted(index);
    layoutTabs();
}

void MainTabBar::tabRemoved(int index)
{
    if (index >= 0 && index < int(tabs.size()))
        tabs.erase(tabs.begin() + index);
    QTabBar::tabRemoved(index);
    layoutTabs();
}

void MainTabBar::layoutTabs()
{
    const int h = height();
    int x = firstTabLeft;
    for (int i = 0; i < int(tabs.size()); ++i) {
        Tab& tab = tabs[i];
        if (i < count() && tab.text != tabText(i)) {
            tab.text = tabText(i);
            tab.textSize = measure(tab.text);
        }
        int w = tab.textSize.width() + logicalWidth(tab.icon) + 4;
        if (w <= minimumTabWidth - 1)
            w = minimumTabWidth;
        tab.rect = QRect(x, 0, w, h);
        x += w + tabGap;
    }
    updateGeometry();
    update();
}

QSize MainTabBar::tabSizeHint(int index) const
{
    // Only Qt's internal bookkeeping asks; it may do so while a tab is being
    // inserted, before the bar has its own record of it.
    if (index >= 0 && index < int(tabs.size()) && int(tabs.size()) == count())
        return tabs[index].rect.size();
    return QSize(minimumTabWidth, height());
}

QRect MainTabBar::tabGeometry(int index) const
{
    if (index < 0 || index >= int(tabs.size()))
        return QRect();
    return tabs[index].rect;
}

QRect MainTabBar::helpArea() const
{
    return helpToolTipRect;
}

bool MainTabBar::helpOffered() const
{
    return !settings || settings->site.help;
}

int MainTabBar::helpAreaLeft() const
{
    if (!helpOffered())
        return width();
    // As paintEvent() measures it.
    return width() - 3 - logicalWidth(helpPixmap) - measure(tr("Help")).width() - iconGap;
}

int MainTabBar::tabIndexAt(const QPoint& pos) const
{
    for (int i = 0; i < int(tabs.size()); ++i) {
        if (tabs[i].rect.contains(pos))
            return i;
    }
    return -1;
}

const QPixmap& MainTabBar::tabPixmap(int index) const
{
    const Tab& tab = tabs[index];
    if (isEnabled() && isTabEnabled(index))
        return tab.icon;
    if (tab.disabledIcon.isNull() && !tab.icon.isNull()) {
        QStyleOption option;
        option.initFrom(this);
        tab.disabledIcon = style()->generatedIconPixmap(QIcon::Disabled, tab.icon, &option);
    }
    return tab.disabledIcon;
}

void MainTabBar::paint(QPainter* painter, int index) const
{
    const Tab& tab = tabs[index];
    const int x1 = tab.rect.left();
    const int x2 = tab.rect.right();
    const int h = height();
    const bool current = index == currentIndex();

    painter->setBrush(Qt::NoBrush);
    if (current) {
        painter->drawPixmap(x1 - 1, 1, selTabLeftPixmap);
        drawColumns(painter, selTabBackgroundPixmap, x1 + 1, 1, x2 - x1 - 1);
        painter->drawPixmap(x2, 1, selTabRightPixmap);
    } else {
        drawColumns(painter, barBackgroundPixmap, x1, 0, x2 - x1 + 1);
    }

    painter->setFont(tabFont);
    const QPixmap& icon = tabPixmap(index);
    const int p = logicalWidth(icon);
    const int q = logicalHeight(icon);
    QColor colour;
    if (settings)
        colour = current ? settings->selTabTextColor : settings->tabTextColor;
    painter->setPen(QPen(colour, 0, Qt::SolidLine));

    // The label measures the same in any rectangle at least as wide as the
    // measuring one, so the size found when the tab was laid out holds here.
    const int t = tab.textSize.width();
    const int u = tab.textSize.height();
    const int iconLeft = x1 + (x2 - x1 + 1 - (p + iconGap + t)) / 2;
    const int iconTop = (h - q) / 2;
    painter->drawPixmap(iconLeft, iconTop, icon);
    painter->drawText(QRect(iconLeft + p + iconGap, (h - u) / 2, t, u), textFlags, tabText(index));
}

void MainTabBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int c = currentIndex();
    const int last = int(tabs.size()) - 1;

    // The current tab's caps reach beyond its own rectangle, so it goes last.
    for (int i = 0; i <= last; ++i) {
        if (i != c) {
            painter.save();
            paint(&painter, i);
            painter.restore();
        }
    }
    if (c >= 0 && c <= last) {
        painter.save();
        paint(&painter, c);
        painter.restore();
    }

    painter.setBrush(Qt::NoBrush);
    for (int i = 1; i <= last; ++i) {
        if (i != c && i != c + 1)
            painter.drawPixmap(tabs[i].rect.left() - 1, 0, tabDividerPixmap);
    }
    if (c != last)
        painter.drawPixmap(tabs[last].rect.right() + 1, 0, tabDividerPixmap);

    helpLeft = helpRight = -1;
    helpToolTipRect = QRect();
    if (!helpOffered())
        return;
    const int w = width();
    const int h = height();
    painter.setFont(tabFont);
    painter.setPen(QPen(settings ? settings->tabTextColor : QColor(), 0, Qt::SolidLine));
    const QString help = tr("Help");
    const QRect measured = painter.boundingRect(QRect(0, 0, measureWidth, h), textFlags, help);
    const int t = measured.width();
    const int u = measured.height();
    helpRight = w - 3;
    helpLeft = helpRight - logicalWidth(helpPixmap) - t - iconGap;
    painter.drawText(QRect(helpLeft, (h - u) / 2, t, u), textFlags, help);
    painter.drawPixmap(helpLeft + t + iconGap, (h - logicalHeight(helpPixmap)) / 2, helpPixmap);
    helpToolTipRect = QRect(QPoint(helpLeft, 0), QPoint(helpRight, h - 1));
}

void MainTabBar::resizeEvent(QResizeEvent* event)
{
    QTabBar::resizeEvent(event);
    layoutTabs();
}

void MainTabBar::setCurrentTab(int index)
{
    if (index < 0 || index >= count())
        return;
    const int current = currentIndex();
    if (current >= 0 && tabText(index) == tabText(current))
        return;
    setCurrentIndex(index);
    repaint();
    Q_EMIT tabChanged(tabText(index));
}

void MainTabBar::slotNextTab(bool backTab)
{
    const int n = count();
    if (n == 0)
        return;
    int i = currentIndex();
    if (backTab) {
        if (--i < 0)
            i = n - 1;
    } else {
        if (++i == n)
            i = 0;
    }
    setCurrentTab(i);
}

void MainTabBar::slotLaunchHelp()
{
    if (!helpOffered())
        return;
    helpLauncher->launchHelp();
}

QString MainTabBar::reload(SimpleSettings* newSettings)
{
    settings = newSettings;
    loadSkin(true);

    const int previous = currentIndex();
    const QString remembered = previous >= 0 ? tabText(previous) : QString();

    const bool wasBlocked = blockSignals(true);
    while (count() > 0)
        removeTab(0);
    buildTabs();
    blockSignals(wasBlocked);

    layoutTabs();

    QString result;
    int chosen = -1;
    if (count() > 0) {
        chosen = 0;
        result = tabText(0);
        if (!remembered.isEmpty()) {
            for (int i = 0; i < count(); ++i) {
                if (tabText(i) == remembered) {
                    chosen = i;
                    result = remembered;
                    break;
                }
            }
        }
    }
    if (chosen >= 0)
        setCurrentIndex(chosen);
    repaint();
    return result;
}

void MainTabBar::setStrut(const QSize& size)
{
    strut = size;
    updateGeometry();
}

QSize MainTabBar::sizeHint() const
{
    return QSize(100, 32).expandedTo(strut);
}

QSize MainTabBar::minimumSizeHint() const
{
    // Qt's own minimum is the width of all tabs, which would stop the window
    // from fitting the screen; the tabs may run under the help area instead.
    return sizeHint();
}

bool MainTabBar::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Taken here, before QWidget::event() turns Tab and Backtab into focus moves.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            break;
        switch (key->key()) {
        case Qt::Key_Backtab:
            key->accept();
            slotNextTab(true);
            return true;
        case Qt::Key_Tab:
            key->accept();
            slotNextTab(key->modifiers() & Qt::ShiftModifier);
            return true;
        case Qt::Key_F1:
            key->accept();
            slotLaunchHelp();
            return true;
        default:
            break;
        }
        break;
    }
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        if (helpToolTipRect.isValid() && helpToolTipRect.contains(help->pos())) {
            QToolTip::showText(help->globalPos(), tr("Access on-line help"), this, helpToolTipRect);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    case QEvent::MouseButtonDblClick:
        // QTabBar would report a double click on its own idea of the tabs.
        mouseDoubleClickEvent(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::Shortcut: {
        // A mnemonic in a label selects its tab like any other change: by label.
        auto* shortcut = static_cast<QShortcutEvent*>(event);
        for (int i = 0; i < count(); ++i) {
            if (isTabEnabled(i) && QKeySequence::mnemonic(tabText(i)) == shortcut->key()) {
                setCurrentTab(i);
                return true;
            }
        }
        return true;
    }
    default:
        break;
    }
    return QTabBar::event(event);
}

void MainTabBar::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton && helpLeft >= 0 && pos.x() >= helpLeft && pos.x() <= helpRight)
        slotLaunchHelp();

    // The tab handling proper. QTabBar's own would hit-test its unused
    // geometry and bypass setCurrentTab(), so the bar does it here.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const int index = tabIndexAt(pos);
    if (index >= 0 && isTabEnabled(index))
        setCurrentTab(index);
    event->accept();
}

void MainTabBar::mouseReleaseEvent(QMouseEvent* event)
{
    // QTabBar may select on release by its own geometry; tabs change on press only.
    QWidget::mouseReleaseEvent(event);
}

void MainTabBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void MainTabBar::keyPressEvent(QKeyEvent* event)
{
    // Arrow keys step to the neighbouring enabled tab, without wrapping.
    int step = 0;
    if (event->key() == Qt::Key_Left)
        step = isRightToLeft() ? 1 : -1;
    else if (event->key() == Qt::Key_Right)
        step = isRightToLeft() ? -1 : 1;
    if (step == 0) {
        event->ignore();
        return;
    }
    for (int i = currentIndex() + step; i >= 0 && i < count(); i += step) {
        if (isTabEnabled(i)) {
            setCurrentTab(i);
            break;
        }
    }
    event->accept();
}

void MainTabBar::wheelEvent(QWheelEvent* event)
{
    // Left to the parent, unlike QTabBar, which would change tabs.
    QWidget::wheelEvent(event);
}
