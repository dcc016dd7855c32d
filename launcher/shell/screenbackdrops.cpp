// SPDX-License-Identifier: GPL-2.0-or-later
#include "screenbackdrops.h"

#include "backgroundcache.h"
#include "monitorchanges.h"
#include "windowhints.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>

// Keeps a borderless window on each monitor whose area the primary one does not already contain,
// and paints the current picture into it. Monitor changes lead to follow(), which drops, creates
// or resizes entries; a new picture comes in through showBackground(). Both use fit() to prepare
// `shown` and ask for a repaint, and eventFilter() draws that pixmap when the paint event arrives.
// An entry owns its window but not its screen: the guarded pointer turns null when the toolkit
// deletes the screen.
struct ScreenBackdrops::Backdrop {
    QPointer<QScreen> screen;
    std::unique_ptr<QWidget> window;
    // Each monitor may have a size of its own, and a cache keeps one fitted
    // size per picture.
    BackgroundCache pictures;
    QPixmap shown;
};

ScreenBackdrops::ScreenBackdrops(QObject* parent)
    : QObject(parent)
{
    connect(new MonitorChanges(this), &MonitorChanges::changed, this, &ScreenBackdrops::follow);
    // changed() reports only later changes, so the monitors already there need this direct call.
    follow();
}

// Defined here because unique_ptr can only delete a complete Backdrop.
ScreenBackdrops::~ScreenBackdrops() = default;

void ScreenBackdrops::showBackground(const QString& path, const QColor& missingColor)
{
    picturePath = path;
    missing = missingColor.isValid() ? missingColor : QColor(Qt::black);
    for (auto& backdrop : backdrops) {
        // A reload may have brought a new picture under the same name.
        backdrop->pictures.dropChanged();
        fit(*backdrop);
    }
}

void ScreenBackdrops::follow()
{
    const QScreen* primary = MonitorChanges::primaryScreen();
    const QList<QScreen*> screens = QGuiApplication::screens();
    const QRect covered = primary ? MonitorChanges::geometry(primary) : QRect();
    // A monitor that shows part of what the primary one shows (a mirror)
    // needs no backdrop of its own: the launcher's window is there.
    const auto wanted = [&](const QScreen* screen) {
        // The null check catches a deleted screen. With a primary of 1920x1080 at 0,0, a 1280x720
        // monitor at 0,0 is left out, while one at 1920,0 gets a backdrop.
        return screen && screen != primary && screens.contains(screen)
            && !covered.contains(MonitorChanges::geometry(screen));
    };
    // Erasing an entry destroys its window, also when its monitor has just become the primary one.
    backdrops.erase(std::remove_if(backdrops.begin(), backdrops.end(),
                        [&](const std::unique_ptr<Backdrop>& backdrop) { return !wanted(backdrop->screen); }),
        backdrops.end());

    for (QScreen* screen : screens) {
        if (!wanted(screen))
            continue;
        auto found = std::find_if(backdrops.begin(), backdrops.end(),
            [&](const std::unique_ptr<Backdrop>& backdrop) { return backdrop->screen == screen; });
        if (found == backdrops.end()) {
            auto backdrop = std::make_unique<Backdrop>();
            backdrop->screen = screen;
            backdrop->window = std::make_unique<QWidget>(nullptr,
                Qt::Window | Qt::FramelessWindowHint | Qt::CustomizeWindowHint
                    | Qt::WindowDoesNotAcceptFocus);
            QWidget* window = backdrop->window.get();
            window->setObjectName(QStringLiteral("backdrop"));
            window->setWindowTitle(QStringLiteral("VelkLauncher"));
            window->setAttribute(Qt::WA_ShowWithoutActivating);
            // Qt need not clear the window first, since eventFilter() fills the whole rectangle.
            window->setAttribute(Qt::WA_OpaquePaintEvent);
            window->setGeometry(MonitorChanges::geometry(screen));
            window->installEventFilter(this);
            // Comes after setGeometry(), whose size it reads, and before show(), so the first
            // paint has its pixmap.
            fit(*backdrop);
            // A desktop from its map on: the window manager reads the type
            // only when it takes a window on.
            ::prepareWindowRole(appDisplay(), window->winId(), Desktop);
            window->show();
            backdrops.push_back(std::move(backdrop));
        } else if (const QRect area = MonitorChanges::geometry(screen);
                   (*found)->window->geometry() != area) {
            (*found)->window->setGeometry(area);
            fit(**found);
        }
    }
}

void ScreenBackdrops::fit(Backdrop& backdrop)
{
    QWidget* window = backdrop.window.get();
    // A window 0 pixels wide still asks for a picture 1 pixel wide, never an empty size.
    const QSize size(qMax(window->width(), 1), qMax(window->height(), 1));
    backdrop.shown = backdrop.pictures.fitted(picturePath, size, window->devicePixelRatioF(), missing).pixmap;
    window->update();
}

bool ScreenBackdrops::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        for (const auto& backdrop : backdrops) {
            if (backdrop->window.get() != watched)
                continue;
            QPainter painter(backdrop->window.get());
            painter.fillRect(backdrop->window->rect(), missing);
            painter.drawPixmap(0, 0, backdrop->shown);
            // Stops the event here, so the widget's own paint handling does not run.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
