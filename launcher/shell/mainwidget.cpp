// SPDX-License-Identifier: GPL-2.0-or-later
#include "mainwidget.h"

#include "applicationitem.h"
#include "backgroundcache.h"
#include "contentssearch.h"
#include "contentsview.h"
#include "desktopreveal.h"
#include "detachedprocess.h"
#include "iconlookup.h"
#include "kioskrunner.h"
#include "kioskwindows.h"
#include "launchcommand.h"
#include "launcherstyle.h"
#include "layoutloader.h"
#include "loginpage.h"
#include "maintabbar.h"
#include "monitorchanges.h"
#include "paths.h"
#include "rootwindowcolor.h"
#include "screenbackdrops.h"
#include "screenlocker.h"
#include "sessioncontrol.h"
#include "sessionhelpers.h"
#include "simplesettings.h"
#include "viewitem.h"
#include "windowhints.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include <condition_variable>
#include <deque>
#include <functional>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace {

QByteArray removeLoginMarkerCommand()
{
    return "rm -f " + shellQuote(Paths::text(Paths::doingLoginMarker)).toLocal8Bit();
}

QString oneShotMarker()
{
    return Paths::home() + QStringLiteral("/.easysession");
}

// The one-shot marker wins over the classic one. Where the site does not
// offer the full desktop, the user's marker file does not open it either.
bool classicDesktopChosen(const SimpleSettings* settings)
{
    return (!settings || settings->site.fullDesktop) && !QFile::exists(oneShotMarker())
        && QFile::exists(Paths::home() + QStringLiteral("/.kdesession"));
}

} // namespace

MainWidget::MainWidget(QWidget* parent, const char* name, Qt::WindowFlags f)
    : QWidget(parent, f | Qt::Window | Qt::CustomizeWindowHint | Qt::FramelessWindowHint)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    if (!qobject_cast<LauncherStyle*>(QApplication::style()))
        QApplication::setStyle(new LauncherStyle);

    layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(-1);

    // The window covers the primary monitor, wherever that is and whatever
    // size it has; the others get the page's background (ScreenBackdrops).
    connect(new MonitorChanges(this), &MonitorChanges::changed, this, &MainWidget::followPrimaryScreen);
    const auto watchWorkArea = [this](QScreen* watched) {
        connect(watched, &QScreen::availableGeometryChanged, this, [this, watched] {
            if (watched == screen())
                followWorkArea();
        });
    };
    for (QScreen* each : QGuiApplication::screens())
        watchWorkArea(each);
    connect(qApp, &QGuiApplication::screenAdded, this, watchWorkArea);
}

struct MainWidget::Loading {
    std::unique_ptr<SimpleSettings> settings = std::make_unique<SimpleSettings>();
    bool read = false;
    // The programs of the new catalogue this machine has, and the new
    // marks brought up to date with them.
    QStringList installed;
    std::optional<NewPrograms> marks;
    // The search's index of the new catalogue.
    std::shared_ptr<const SearchIndex> searchIndex;
    // Which of the workers reads it.
    int readBy = 0;
};

class MainWidget::Worker {
public:
    Worker()
        : thread([this] { run(); })
    {
    }
    // After the jobs given.
    ~Worker()
    {
        {
            const std::lock_guard<std::mutex> hold(lock);
            stopping = true;
        }
        wake.notify_one();
        thread.join();
    }
    void post(std::function<void()> job)
    {
        {
            const std::lock_guard<std::mutex> hold(lock);
            jobs.push_back(std::move(job));
        }
        wake.notify_one();
    }

private:
    void run()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> hold(lock);
                wake.wait(hold, [this] { return stopping || !jobs.empty(); });
                if (jobs.empty())
                    return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            job();
        }
    }

    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
    std::thread thread;
};

MainWidget::~MainWidget()
{
    // A reload under way ends on its thread; what it sends here is dropped.
    for (auto& worker : workers)
        worker.reset();
    finishCommands();
    // The views hold pointers into the catalogue: they go before it.
    delete contentsView;
    delete tabBar;
}

bool MainWidget::readSettings()
{
    auto fresh = std::make_unique<SimpleSettings>();
    if (!loadSettings(fresh.get()))
        return false;
    takeSettings(std::move(fresh));
    return true;
}

void MainWidget::takeSettings(std::unique_ptr<SimpleSettings> fresh)
{
    settings = std::move(fresh);
    // The first tab's picture is read while the window is built.
    if (!contentsView && !settings->categories.empty()) {
        if (!firstBackgrounds)
            firstBackgrounds = std::make_unique<BackgroundCache>();
        firstBackgrounds->prefetch(settings->categories.front()->background);
    }
    if (loginPage)
        loginPage->setSettings(settings.get());
}

void MainWidget::initialize()
{
    const bool login = settings && settings->requireLogin;
    if (login) {
        startCommand("touch " + shellQuote(Paths::text(Paths::doingLoginMarker)).toLocal8Bit());
        loginPage = new LoginPage(settings.get(), this);
        connect(loginPage, &LoginPage::loggedIn, this, &MainWidget::startSession);
        finishCommands();
    }

    // Both stay hidden until showLauncher(): a layout would otherwise show a
    // widget added to an already visible window.
    tabBar = new MainTabBar(settings.get(), this);
    // The session's bar shows what the machine has.
    tabBar->setOnlyTabsWithEntries(true);
    tabBar->reload(settings.get());
    tabBar->hide();
    layout->addWidget(tabBar);
    contentsView = new ContentsView(settings.get(), this, std::move(firstBackgrounds));
    contentsView->markNewPrograms();
    contentsView->hide();
    layout->addWidget(contentsView);
    rootColor = new RootWindowColor(this);
    connect(contentsView, &ContentsView::pageComposed, rootColor, &RootWindowColor::show);
    connect(tabBar, &MainTabBar::launch, this, &MainWidget::launch);
    connect(contentsView, &ContentsView::launch, this, &MainWidget::launch);
    // Not in the layout: it lies over the tab bar's strip.
    sessionControl = new SessionControl(settings.get(), this);
    sessionControl->hide();
    connect(sessionControl, &SessionControl::offersChanged, this, &MainWidget::placeSessionControl);

    // Nothing of the other monitors shows the bare root window while the
    // login page is up either.
    if (login)
        coverOtherMonitors();

    // The session start removes the login marker.
    if (!login)
        startSession();
    finishCommands();
}

void MainWidget::startCommand(const QByteArray& command)
{
    // Their exit status is of no interest; the commands that must not block
    // put their work in the background themselves.
    pendingCommands.push_back(WaitedProcess::shell(command));
}

void MainWidget::finishCommands()
{
    for (WaitedProcess& command : pendingCommands)
        command.wait();
    pendingCommands.clear();
}

void MainWidget::connectViews()
{
    connect(tabBar, &QTabBar::currentChanged, this, &MainWidget::refreshSessionControl);
    connect(tabBar, &MainTabBar::tabChanged, contentsView, &ContentsView::slotTabChanged);
    connect(contentsView, &ContentsView::nextTab, tabBar, &MainTabBar::slotNextTab);
    connect(contentsView, &ContentsView::launchHelp, tabBar, &MainTabBar::slotLaunchHelp);
    connect(contentsView, &ContentsView::availabilityChecked, tabBar, &MainTabBar::slotCheckTabs);
}

void MainWidget::reload()
{
    if (loading) {
        reloadAgain = true;
        return;
    }
    loading = true;
    // Reading thousands of desktop entries takes longer than a frame: the
    // window goes on answering meanwhile, showing the catalogue it has.
    auto job = std::make_shared<Loading>();
    if (contentsView)
        job->marks = contentsView->newProgramsCopy();
    job->readBy = nextWorker;
    nextWorker = 1 - nextWorker;
    std::unique_ptr<Worker>& worker = workers[job->readBy];
    if (!worker)
        worker = std::make_unique<Worker>();
    worker->post([this, job] {
        job->read = loadSettings(job->settings.get());
        if (job->read)
            job->installed = ContentsView::findAvailable(*job->settings);
        if (job->read && job->marks)
            job->marks->update(job->installed, QDateTime::currentSecsSinceEpoch());
        if (job->read)
            job->searchIndex = ContentsSearch::indexFor(*job->settings);
        QMetaObject::invokeMethod(
            this, [this, job] { finishReload(job); }, Qt::QueuedConnection);
    });
}

void MainWidget::finishReload(const std::shared_ptr<Loading>& job)
{
    loading = false;
    if (job->read) {
        // The views look into the catalogue shown until they have the new
        // one: it goes only after them, at the end.
        if (contentsView)
            contentsView->keepPlace();
        std::unique_ptr<SimpleSettings> shown = std::move(settings);
        std::shared_ptr<const SearchIndex> shownIndex = contentsView ? contentsView->searchIndex() : nullptr;
        takeSettings(std::move(job->settings));
        if (tabBar && contentsView) {
            // Pictures and icons may have changed along with the settings.
            ViewItem::clearPictureCache();
            IconLookup::forget();
            // The tab bar keeps its tab by label and reports no change of tab;
            // the view shows the tab the bar has.
            sessionControl->setSettings(settings.get());
            contentsView->reload(settings.get(), tabBar->reload(settings.get()), &job->installed,
                std::move(job->marks), std::move(job->searchIndex));
            placeSessionControl();
        }
        // The old catalogue is thousands of small blocks, freed off the GUI
        // thread too, by the thread that read it (the other one's, when this
        // one did); what the new one did not reuse goes back to the system
        // instead of staying with the launcher.
        const int freeBy = shownReadBy >= 0 ? shownReadBy : 1 - job->readBy;
        shownReadBy = job->readBy;
        if (!workers[freeBy])
            workers[freeBy] = std::make_unique<Worker>();
        workers[freeBy]->post([old = std::shared_ptr<SimpleSettings>(std::move(shown)),
                                  oldIndex = std::move(shownIndex)]() mutable {
            oldIndex.reset();
            old.reset();
            malloc_trim(0);
        });
    }
    if (!job->read && contentsView)
        contentsView->forgetProgramsCopy();
    if (std::exchange(reloadAgain, false))
        reload();
    else
        Q_EMIT reloaded();
}

void MainWidget::showLauncher()
{
    // The window manager took the login page's window on before it was given
    // the dock type, and reads a window's type only when it takes a window
    // on: without a new map the desktop would stay in the page's full-screen
    // layer, above every program.
    if (mappedAsDock) {
        ::remapWithRole(appDisplay(), winId(), Desktop);
        mappedAsDock = false;
    }
    ::setWindowRole(appDisplay(), winId(), Desktop);
    tabBar->show();
    contentsView->show();
    layout->activate();
    // Window managers give no focus of their own to a desktop window when it
    // appears, and the grid is worked with the keyboard from the start.
    activateWindow();
    connectViews();
    desktopShown = true;
    tabBar->installEventFilter(this);
    startSessionKeys();
    placeSessionControl();
    coverOtherMonitors();
    followWorkArea();
    // No tab: none of the layout's programs is installed, which the view says.
    contentsView->slotTabChanged(tabBar->count() > 0 ? tabBar->tabText(0) : QString());
    for (const QByteArray& command : sessionHelperCommands())
        startCommand(command);
    finishCommands();
}

void MainWidget::startSessionKeys()
{
    if (locker)
        return;
    locker = new ScreenLocker([this] { return settings.get(); }, this);
    connect(sessionControl, &SessionControl::lockRequested, locker, &ScreenLocker::lock);
    connect(locker, &ScreenLocker::locked, sessionControl, &SessionControl::dismiss);
    // A kiosk's program, not its bare page, gets the keyboard back.
    const auto giveBack = [this] {
        if (desktopShown)
            activateWindow();
        else if (kioskWindows)
            kioskWindows->activateProgram();
    };
    connect(locker, &ScreenLocker::unlocked, this, giveBack);
    connect(sessionControl, &SessionControl::putAway, this, [this] {
        if (kioskWindows)
            kioskWindows->activateProgram();
    });
    // A kiosk has no desktop to show: the key would only hide its program.
    connect(locker, &ScreenLocker::desktopKeyPressed, this, [this] {
        if (desktopShown)
            DesktopReveal::showDesktop(appDisplay());
    });
    // Return starts only cells the user can see.
    qApp->installEventFilter(this);
    connect(locker, &ScreenLocker::sessionMenuPressed, this, [this] {
        // With none of the entries offered the key does nothing, not even
        // take the keyboard from the program that has it.
        if (!sessionControl->offersAnything())
            return;
        activateWindow();
        sessionControl->openMenu();
    });
}

void MainWidget::showKiosk()
{
    if (mappedAsDock) {
        ::remapWithRole(appDisplay(), winId(), Desktop);
        mappedAsDock = false;
    }
    ::setWindowRole(appDisplay(), winId(), Desktop);
    // Between two starts of the program the user sees a plain dark page.
    QPalette page = palette();
    page.setColor(QPalette::Window, Qt::black);
    setPalette(page);
    setAutoFillBackground(true);
    coverOtherMonitors();
    kioskWindows = std::make_unique<KioskWindows>(appDisplay());
    kiosk = new KioskRunner(settings->site.kiosk, settings->lang, defaultScreenSize(appDisplay()), this);
    connect(kiosk, &KioskRunner::gaveUp, this, [this] {
        kioskMessage = new QLabel(this);
        kioskMessage->setObjectName(QStringLiteral("kiosk message"));
        kioskMessage->setWordWrap(true);
        kioskMessage->setAlignment(Qt::AlignCenter);
        QPalette text = kioskMessage->palette();
        text.setColor(QPalette::WindowText, Qt::white);
        kioskMessage->setPalette(text);
        QFont font = kioskMessage->font();
        font.setPointSize(16);
        kioskMessage->setFont(font);
        kioskMessage->setText(tr("%1 has stopped too often and is not started again. "
                                 "Please ask the administrator of this computer for help.")
                                  .arg(kiosk->programName()));
        kioskMessage->setGeometry(rect().adjusted(width() / 8, 0, -width() / 8, 0));
        kioskMessage->show();
    });
    kiosk->start();
    // The only way out of a kiosk: the session's keys and the control on the
    // bare page, with the entries the site leaves.
    startSessionKeys();
    placeSessionControl();
}

void MainWidget::startSession()
{
    startCommand(removeLoginMarkerCommand());
    if (settings && !settings->site.kiosk.isEmpty()) {
        finishCommands();
        showKiosk();
    } else if (classicDesktopChosen(settings.get())) {
        // The full desktop may look at the login marker: it is gone first.
        finishCommands();
        startClassicDesktop();
    } else {
        QFile::remove(oneShotMarker());
        showLauncher();
    }
    finishCommands();
}

void startClassicDesktop()
{
    const char* const argv[] = { Paths::classicDesktop, nullptr };
    startDetachedProcess(argv, nullptr, QByteArray());
}

void MainWidget::coverScreen(const QScreen* screen)
{
    if (!screen)
        return;
    // Under a fractional scale factor the toolkit (since Qt 6.8) asks the
    // window manager for resize steps of whole device pixels. Counted from the
    // layout's minimum size, the default base, the steps can miss the screen's
    // size by a pixel, and the window manager rounds it down; counted from
    // the screen's own size they meet it.
    const QRect area = MonitorChanges::geometry(screen);
    setBaseSize(area.size());
    setGeometry(area);
}

void MainWidget::coverOtherMonitors()
{
    if (backdrops)
        return;
    backdrops = new ScreenBackdrops(this);
    // Plain until the launcher shows a tab's page.
    if (contentsView)
        connect(contentsView, &ContentsView::tabBackgroundShown, backdrops, &ScreenBackdrops::showBackground);
}

void MainWidget::followPrimaryScreen()
{
    // Without any monitor there is no size to take; the window stays as it is.
    if (const QScreen* primary = MonitorChanges::primaryScreen())
        coverScreen(primary);
    followWorkArea();
}

void MainWidget::followWorkArea()
{
    const QScreen* current = screen();
    if (!desktopShown || !current)
        return;
    // The tab bar's strip is kept free of maximised programs, so that the
    // tabs stay in reach whatever the user has opened.
    const qreal ratio = devicePixelRatioF();
    const int strut = tabBar->isVisible() ? tabBar->height() : 0;
    ::setTopStrut(appDisplay(), winId(), qRound((y() + strut) * ratio), qRound(x() * ratio),
        qRound((x() + width()) * ratio) - 1);

    // The window stays as large as the screen, but nothing of the launcher
    // goes under a panel: the work area is the screen without the panels'
    // strips (and without the launcher's own, which the tab bar fills).
    const QRect all = current->geometry();
    const QRect work = current->availableGeometry();
    if (work.isEmpty() || !all.contains(work) || MonitorChanges::outOfDate(current)) {
        layout->setContentsMargins(0, 0, 0, 0);
        return;
    }
    layout->setContentsMargins(work.left() - all.left(), qMax(0, work.top() - all.top() - strut),
        all.right() - work.right(), all.bottom() - work.bottom());
}

// The control lies over the tab bar's strip, and the bar repaints itself at
// once when its tab changes. Painting the bar alone, the toolkit leaves out a
// sibling lying over it when the bar was moved since it last painted on its
// own (it takes a moved widget for one that nothing overlaps), and the control
// would be gone from the screen. Marked for painting as the tab changes, just
// before that repaint, the control is painted with the bar, in their order.
void MainWidget::refreshSessionControl()
{
    if (sessionControl && sessionControl->isVisible())
        sessionControl->update();
}

void MainWidget::placeSessionControl()
{
    if (!sessionControl || !tabBar)
        return;
    const bool shown = (desktopShown || kiosk) && sessionControl->offersAnything();
    sessionControl->setVisible(shown);
    if (!shown)
        return;
    sessionControl->raise();
    if (!desktopShown) {
        // The kiosk's page has no tab bar: the control keeps its place at
        // the top right, where the program's end leaves it in sight.
        const QSize size = sessionControl->sizeHint();
        sessionControl->setGeometry(QRect(QPoint(width() - 5 - size.width(), 0), size));
        return;
    }
    const QSize size(sessionControl->sizeHint().width(), tabBar->height());
    // A small gap keeps the two apart, as the bar keeps its tabs.
    const QPoint topRight = tabBar->geometry().topLeft() + QPoint(tabBar->helpAreaLeft() - 5, 0);
    sessionControl->setGeometry(QRect(topRight - QPoint(size.width() - 1, 0), size));
}

namespace {

// The keys that act on the highlighted cell: start it or open it, open its
// menu, move it among the favourites.
bool actsOnTheCell(const QKeyEvent* key)
{
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Menu:
        return true;
    case Qt::Key_F10:
        return modifiers == Qt::ShiftModifier;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return modifiers == Qt::ControlModifier;
    default:
        return false;
    }
}

} // namespace

QList<QRect> MainWidget::programAreas() const
{
    QList<unsigned long> own;
    for (const QWidget* top : QApplication::topLevelWidgets()) {
        if (top->internalWinId())
            own.append(top->internalWinId());
    }
    return DesktopReveal::programAreas(appDisplay(), own);
}

QRect MainWidget::onScreen(const QWidget* widget) const
{
    // The server counts device pixels.
    const qreal ratio = devicePixelRatioF();
    return QRect(widget->mapToGlobal(QPoint(0, 0)) * ratio, QSizeF(widget->size() * ratio).toSize());
}

bool MainWidget::highlightCovered() const
{
    if (!contentsView || !contentsView->isVisible())
        return false;
    const ViewItem* cell = contentsView->cellAt(contentsView->highlightedIndex());
    const QRect area = onScreen(cell ? static_cast<const QWidget*>(cell) : contentsView);
    for (const QRect& program : programAreas()) {
        if (program.intersects(area))
            return true;
    }
    return false;
}

bool MainWidget::gridCovered() const
{
    if (!contentsView || !contentsView->isVisible())
        return false;
    const QList<QRect> programs = programAreas();
    if (programs.isEmpty())
        return false;
    // A cell is in sight when its middle is on the page, and hidden when a
    // program lies over that; a page without cells in sight is hidden when
    // a program lies over its own middle.
    const QRect page = onScreen(contentsView->viewport());
    QList<QPoint> middles;
    for (const ViewItem* cell : contentsView->shownCells()) {
        const QPoint middle = onScreen(cell).center();
        if (cell->isVisible() && page.contains(middle))
            middles.append(middle);
    }
    if (middles.isEmpty())
        middles.append(page.center());
    for (const QPoint& middle : std::as_const(middles)) {
        bool hidden = false;
        for (const QRect& program : programs)
            hidden = hidden || program.contains(middle);
        if (!hidden)
            return false;
    }
    return true;
}

bool MainWidget::isTabOrPage(const QWidget* widget, const QPoint& globalPos) const
{
    if (widget == tabBar)
        return !tabBar->helpArea().contains(tabBar->mapFromGlobal(globalPos));
    if (!contentsView)
        return false;
    const QWidget* shown = contentsView->viewport();
    return widget == contentsView || widget == shown || widget == contentsView->cellContainer()
        || (widget->parentWidget() == shown && qobject_cast<const QLabel*>(widget));
}

bool MainWidget::eventFilter(QObject* object, QEvent* event)
{
    if (desktopShown && object->isWidgetType() && static_cast<QWidget*>(object)->window() == this) {
        auto* widget = static_cast<QWidget*>(object);
        // A key that would act on a cell the user cannot see is dropped, and
        // the grid comes back from under the programs instead. Only these
        // keys ask the server what covers the grid, so typing stays as quick.
        // The Menu key comes as a request for the menu first, then as the
        // key; the key goes the way its request went (asking the server
        // again could find the programs already aside).
        const bool menuRequest = event->type() == QEvent::ContextMenu
            && static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard;
        const auto* key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
        if (key && key->key() == Qt::Key_Menu && std::exchange(menuRequestDropped, false))
            return true;
        if (key)
            menuRequestDropped = false;
        if (((key && actsOnTheCell(key)) || menuRequest) && highlightCovered()) {
            menuRequestDropped = menuRequest;
            DesktopReveal::showDesktop(appDisplay());
            return true;
        }
        // A press on a tab or on the page around the cells, while programs
        // hide the grid, brings the grid back; the tab still changes. Asked
        // once, where the press lands first (it goes on to the parents).
        if (event->type() == QEvent::MouseButtonPress) {
            const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            if (QApplication::widgetAt(at) == widget && isTabOrPage(widget, at) && gridCovered())
                DesktopReveal::showDesktop(appDisplay());
        }
    }
    if (object == tabBar && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeSessionControl();
    if (object == tabBar && event->type() == QEvent::Resize)
        followWorkArea();
    return QWidget::eventFilter(object, event);
}

void MainWidget::showEvent(QShowEvent* event)
{
    // Sent before the first map: the role the window starts in is put in
    // place now, so the window manager stacks the window right from the start
    // (a desktop it has taken on as a normal window it raises over programs).
    if (!mapped && !event->spontaneous()) {
        mapped = true;
        // The login page takes its dock role once mapped, as before: a window
        // managed as a dock from its map is refused the full-screen state that
        // keeps the page above every program. Leaving it needs a new map
        // (see showLauncher()).
        mappedAsDock = settings && settings->requireLogin;
        // A window handed over to the full desktop keeps no role at all.
        if (!mappedAsDock && !classicDesktopChosen(settings.get()))
            ::prepareWindowRole(appDisplay(), winId(), Desktop);
    }
    QWidget::showEvent(event);
}

void MainWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The launcher's control follows the tab bar; a kiosk's the page.
    if (kiosk) {
        placeSessionControl();
        if (kioskMessage)
            kioskMessage->setGeometry(rect().adjusted(width() / 8, 0, -width() / 8, 0));
    }
}

void MainWidget::closeEvent(QCloseEvent* event)
{
    // The launcher is the session's desktop: closing it would end the session.
    event->ignore();
}
