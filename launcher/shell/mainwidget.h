// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "childprocess.h"

#include <QWidget>

#include <memory>
#include <vector>

struct ApplicationItem;
class BackgroundCache;
class ContentsView;
class KioskRunner;
class KioskWindows;
class QLabel;
class LoginPage;
class MainTabBar;
class QCloseEvent;
class QScreen;
class QResizeEvent;
class QShowEvent;
class QVBoxLayout;
class RootWindowColor;
class ScreenBackdrops;
class ScreenLocker;
class SessionControl;
struct SimpleSettings;

// The launcher's only top-level window: full screen, undecorated, never
// closed. It owns the settings everything on screen is drawn from, stacks the
// tab bar over the contents view, and puts the login page over them while a
// login is pending. What either view asks to start leaves it by launch().
class MainWidget : public QWidget {
    Q_OBJECT

public:
    explicit MainWidget(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags f = {});
    ~MainWidget() override;

    // Loads the catalogue; on failure the one in use stays untouched.
    bool readSettings();
    // Called once after show(), before the event loop.
    void initialize();
    // Covers `screen` (its geometry, in the toolkit's own pixels); the window
    // follows the primary monitor from then on.
    void coverScreen(const QScreen* screen);
    // Turns the window into the launcher desktop.
    void showLauncher();
    // Picks the launcher or the full desktop by the session marker files, or
    // the one program of a kiosk where the site configuration names one.
    void startSession();
    // Runs the kiosk's program full screen on a bare page: no tabs, no grid.
    void showKiosk();
    KioskRunner* kioskRunner() const { return kiosk; }

    SimpleSettings* currentSettings() const { return settings.get(); }
    MainTabBar* mainTabBar() const { return tabBar; }
    ContentsView* mainContentsView() const { return contentsView; }
    SessionControl* mainSessionControl() const { return sessionControl; }
    // Null until the launcher or the kiosk is shown.
    ScreenLocker* screenLocker() const { return locker; }

    bool eventFilter(QObject* object, QEvent* event) override;

public Q_SLOTS:
    // Loads a fresh catalogue and shows it, on the tab shown before when the
    // new one has a tab of that label; on failure nothing changes. The files
    // are read on a worker thread, and the new catalogue takes the place of
    // the one shown in one step once it is complete, so the window never
    // shows a half-built one. A request while one is under way gives one
    // more reload after it.
    void reload();

Q_SIGNALS:
    void launch(ApplicationItem* item);
    // A reload asked for has ended: the new catalogue is shown, or, when it
    // could not be read, the one before stays.
    void reloaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The page's background on every monitor but the primary one (plain
    // black for the login page and a kiosk), from now on.
    void coverOtherMonitors();
    // Covers the primary monitor, and keeps the work area.
    void followPrimaryScreen();
    // Keeps the tab bar's strip free of maximised programs and the views off
    // the panels' strips.
    void followWorkArea();
    void connectViews();
    // The session control stands in the tab bar's strip, left of Help (at
    // the top right of a kiosk's page); shown only where the site offers
    // any of its entries.
    void placeSessionControl();
    void refreshSessionControl();
    // The lock and session keys, the idle lock, for the launcher and a kiosk.
    void startSessionKeys();
    // Where the programs' windows lie, in the server's pixels.
    QList<QRect> programAreas() const;
    QRect onScreen(const QWidget* widget) const;
    // Whether a program covers part of the highlighted cell (of the view,
    // when none is highlighted): what the keys that act on a cell act on.
    bool highlightCovered() const;
    // Whether programs lie over every cell in sight: the grid cannot be
    // reached by the pointer.
    bool gridCovered() const;
    // A tab of the bar (not its help area) or the page around the cells.
    bool isTabOrPage(const QWidget* widget, const QPoint& globalPos) const;

    // Shell commands the window waits for. They are started where they
    // belong and waited for before the function that started them returns,
    // so that they run while the window goes on preparing itself.
    void startCommand(const QByteArray& command);
    void finishCommands();

    // What a reload reads off the GUI thread.
    struct Loading;
    void takeSettings(std::unique_ptr<SimpleSettings> fresh);
    void finishReload(const std::shared_ptr<Loading>& job);

    QVBoxLayout* layout = nullptr;
    MainTabBar* tabBar = nullptr;
    ContentsView* contentsView = nullptr;
    LoginPage* loginPage = nullptr;
    RootWindowColor* rootColor = nullptr;
    KioskRunner* kiosk = nullptr;
    std::unique_ptr<KioskWindows> kioskWindows;
    QLabel* kioskMessage = nullptr;
    SessionControl* sessionControl = nullptr;
    ScreenLocker* locker = nullptr;
    // The page's background on the other monitors; made with the desktop.
    ScreenBackdrops* backdrops = nullptr;
    std::unique_ptr<SimpleSettings> settings;
    // The first tab's background, read ahead until the contents view takes it.
    std::unique_ptr<BackgroundCache> firstBackgrounds;
    // Whether the window was first mapped as the login page.
    bool mappedAsDock = false;
    bool mapped = false;
    bool desktopShown = false;
    // The Menu key's request for the menu was dropped; its key press follows.
    bool menuRequestDropped = false;
    std::vector<WaitedProcess> pendingCommands;
    // Whether a reload is being read, and another was asked for meanwhile.
    bool loading = false;
    bool reloadAgain = false;
    // Catalogues are read, in turn, by two threads that last as long as the
    // window, and freed by the one that read them: each one's memory lies in
    // the allocator's area of its thread, all of which is free again when
    // it goes, instead of mixed with the next catalogue's.
    class Worker;
    std::unique_ptr<Worker> workers[2];
    int nextWorker = 0;
    // Which of them read the catalogue shown (-1: this thread did).
    int shownReadBy = -1;
};

// Hands the session to the full desktop; not waited for.
void startClassicDesktop();
