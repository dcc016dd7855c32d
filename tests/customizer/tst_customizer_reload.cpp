// SPDX-License-Identifier: GPL-2.0-or-later
// End to end: a real VelkLauncher and a real VelkCustomizer on one X server
// with one HOME. The favourites are reordered and extended in the customiser
// with real clicks; after OK the launcher's Favorites tab shows them in the
// new order without a restart. Each application has an icon of its own pure
// colour, so the order of the cells is read back from screen grabs.

#include "applicationlistboxitem.h"
#include "categoryitem.h"
#include "fixture.h"
#include "paths.h"
#include "velkcustomizerwidget.h"
#include "xsupport.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QTranslator>

#include <xcb/xcb.h>

#include <cstdlib>
#include <map>

namespace {

// Prepares icons, layout and favourites on disk, starts the built programs as child processes and
// watches them through the X server. Screen grabs tell which icons are visible, and findClient
// locates the customiser's window. Clicks are aimed with a replica: a customiser widget in the
// test process, filled from the same HOME and resized to the real window, whose widget positions
// are mapped to the screen. The files must be in place before a program starts, and the replica
// must be filled before OK changes the favourites. Both tests use the same HOME, so the second
// first deletes the user files the first left behind.
QString home()
{
    return QString::fromLocal8Bit(qgetenv("HOME"));
}

// The map iterates in name order, and writeFixture() relies on that: alpha comes before bravo in
// the favourites file, which is the order the test expects at the start.
const std::map<QString, QRgb> colours {
    { QStringLiteral("alpha"), qRgb(255, 0, 0) },
    { QStringLiteral("bravo"), qRgb(0, 255, 0) },
    { QStringLiteral("charlie"), qRgb(0, 0, 255) },
};

// Gives each colour two pictures, a desktop entry and a parcel under Apps. The layout leaves
// Favorites without parcels, and the starting favourites go into a file of their own.
void writeFixture()
{
    const QString data = QString::fromLatin1(Paths::dataDir) + QLatin1Char('/');
    QByteArray layout = "<layout>\n"
                        "  <simplecat id=\"Favorites\"><name lang=\"en\">Favourites</name></simplecat>\n"
                        "  <simplecat id=\"Apps\"><name lang=\"en\">Apps</name></simplecat>\n";
    QByteArray favorites = "<!DOCTYPE VelkFavorites>\n<favorites>\n";
    for (const auto& [name, rgb] : colours) {
        // The format has no transparency and PNG is lossless, so the exact colour can be searched
        // for on screen.
        QImage icon(48, 48, QImage::Format_RGB32);
        icon.fill(rgb);
        // The plain picture and the highlighted one (mode "home" prefix) look the same.
        QVERIFY(QDir().mkpath(data));
        QVERIFY(icon.save(data + name + QStringLiteral(".png")));
        QVERIFY(icon.save(data + QStringLiteral("home_") + name + QStringLiteral(".png")));
        // This path ties things together: a favourite refers to its application by the same
        // shortcut that the layout parcel has.
        const QString entry = home() + QStringLiteral("/apps/") + name + QStringLiteral(".desktop");
        Fixture::writeFile(
            entry, "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nExec=true\n");
        const QByteArray n = name.toUtf8();
        layout += "  <parcel simplecat=\"Apps\" shortcut=\"" + entry.toUtf8() + "\" icon=\"" + n
            + ".png\" selected_icon=\"" + n + ".png\"><name lang=\"en\">" + n.left(1).toUpper() + n.mid(1)
            + "</name></parcel>\n";
        // Charlie is left out, so that one application remains in the available list to be added
        // later.
        if (name != QLatin1String("charlie"))
            favorites += "  <parcel shortcut=\"" + entry.toUtf8() + "\"/>\n";
    }
    layout += "</layout>\n";
    favorites += "</favorites>\n";
    Fixture::writeFile(home() + QStringLiteral("/.VelkLauncher/simpleui.rc"), layout);
    Fixture::writeFile(home() + QStringLiteral("/.VelkLauncher/favorites.rc"), favorites);
}

// The applications whose icon colour is on screen, left to right, top to bottom.
QStringList cellsOnScreen()
{
    const QImage screen = XSupport::grabScreen().convertToFormat(QImage::Format_RGB32);
    struct Blob {
        QString name;
        qint64 x = 0, y = 0, n = 0;
    };
    std::vector<Blob> blobs;
    for (const auto& [name, rgb] : colours) {
        Blob b { name };
        for (int y = 0; y < screen.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
            for (int x = 0; x < screen.width(); ++x) {
                if ((line[x] & 0xffffff) == (rgb & 0xffffff)) {
                    b.x += x;
                    b.y += y;
                    ++b.n;
                }
            }
        }
        // Most of a 48 x 48 cell icon; the customiser's rows show the same
        // pictures at 32 x 32, which stay below.
        if (b.n >= 1500) {
            b.x /= b.n;
            b.y /= b.n;
            blobs.push_back(b);
        }
    }
    std::sort(blobs.begin(), blobs.end(),
        [](const Blob& a, const Blob& b) { return std::abs(a.y - b.y) > 24 ? a.y < b.y : a.x < b.x; });
    QStringList out;
    for (const Blob& b : blobs)
        out << b.name;
    return out;
}

// The viewable window of the customiser (found by its class), with its
// position on the screen; 0 while there is none.
struct Found {
    xcb_window_t window = 0;
    QRect geometry;
};

// Searches the window tree depth first and returns the first viewable window whose class matches.
// It has to descend, since a window manager may put a client inside a frame window. Subtrees that
// are not viewable are skipped, as nothing below them can be viewable. Windows can vanish between
// two requests, so each reply may be null, and each one is allocated by xcb and must be freed.
Found findClient(xcb_connection_t* c, xcb_window_t parent, const QByteArray& wmClass)
{
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr);
    if (!tree)
        return {};
    // The list of children points into this reply, so it has to live until the loop is left, by
    // whichever return.
    auto freeTree = qScopeGuard([tree] { free(tree); });
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        const xcb_window_t w = children[i];
        // The length counts units of four bytes, so up to 1024 bytes are read.
        xcb_get_property_reply_t* prop = xcb_get_property_reply(
            c, xcb_get_property(c, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr);
        QByteArray value;
        if (prop) {
            // Copied with an explicit length, because the value contains NUL bytes and the reply
            // is freed next.
            value = QByteArray(
                static_cast<const char*>(xcb_get_property_value(prop)), xcb_get_property_value_length(prop));
            free(prop);
        }
        xcb_get_window_attributes_reply_t* attrs
            = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
        const bool viewable = attrs && attrs->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attrs);
        // WM_CLASS holds an instance name and a class name, each ended by a NUL. Splitting lets
        // either one match, but only as a whole.
        if (viewable && value.split('\0').contains(wmClass)) {
            xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
            // The geometry reply gives a position relative to the parent, which may be a frame.
            // Translating the window's own corner to the root gives the position on the screen.
            xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(c,
                xcb_translate_coordinates(c, w, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root, 0, 0),
                nullptr);
            Found f;
            // A window that disappeared in the meantime is reported as not found.
            if (g && t)
                f = { w, QRect(t->dst_x, t->dst_y, g->width, g->height) };
            free(g);
            free(t);
            return f;
        }
        if (viewable) {
            const Found inner = findClient(c, w, wmClass);
            if (inner.window)
                return inner;
        }
    }
    return {};
}

} // namespace

class TestCustomizerReload : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void okReloadsTheRunningLauncher();
    void editorFromItsCellInAGermanSession();
};

// Changes the favourites from alpha, bravo to bravo, alpha, charlie in the customiser and expects
// the same launcher process to show the new order.
void TestCustomizerReload::okReloadsTheRunningLauncher()
{
    writeFixture();
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // The pointer is parked in the last pixel of the screen, away from the cells.
    XSupport::movePointer(QPoint(screen.width() - 1, screen.height() - 1));

    // The process objects kill their children when they go out of scope, so an early return from a
    // failed check leaves no program running.
    QProcess launcher;
    launcher.setProcessChannelMode(QProcess::ForwardedChannels);
    launcher.start(QStringLiteral(VELK_LAUNCHER_BIN), {});
    QVERIFY(launcher.waitForStarted());
    // Proves that the launcher shows the starting order, so that the later comparison really sees
    // a change.
    QTRY_COMPARE_WITH_TIMEOUT(cellsOnScreen(), (QStringList { "alpha", "bravo" }), 20000);

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    QVERIFY(!xcb_connection_has_error(c));
    auto disconnect = qScopeGuard([c] { xcb_disconnect(c); });
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;

    QProcess customizer;
    customizer.setProcessChannelMode(QProcess::ForwardedChannels);
    customizer.start(QStringLiteral(VELK_CUSTOMIZER_BIN), {});
    QVERIFY(customizer.waitForStarted());
    // Wait until the window manager has maximised the window and left it alone.
    Found window;
    QRect last;
    int stable = 0;
    QVERIFY(QTest::qWaitFor(
        [&] {
            window = findClient(c, root, "VelkCustomizer");
            const QStringList state
                = window.window ? XSupport::atomProperty(window.window, "_NET_WM_STATE") : QStringList {};
            const bool maximised = state.contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT"))
                && state.contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_HORZ"));
            // Counts polls in a row with an unchanged rectangle. The first sight of a position
            // only sets last, so five means six equal readings, and a move or a lost state starts
            // again from 0.
            stable = maximised && window.geometry == last ? stable + 1 : 0;
            last = window.geometry;
            return stable >= 5;
        },
        20000));
    // The form opens 618 wide by default, so a larger width confirms that maximising took effect.
    QVERIFY(window.geometry.width() > 618);

    // The same form at the same size in this process tells where the rows
    // and buttons of the customiser's window are.
    VelkCustomizerWidget replica;
    QVERIFY(replica.fillLists());
    // The replica gets laid out by show() without appearing on the screen, where it would cover
    // the window under test.
    replica.setAttribute(Qt::WA_DontShowOnScreen);
    replica.resize(window.geometry.size());
    replica.show();
    QTRY_COMPARE(replica.size(), window.geometry.size());
    // Maps a point from a widget to the replica and adds the real window's corner. With the window
    // at (0, 30), the point (40, 12) of a button placed at (700, 50) becomes (740, 92).
    auto at = [&](QWidget* w, const QPoint& local) {
        return window.geometry.topLeft() + w->mapTo(&replica, local);
    };
    // Item rectangles are relative to the viewport, not to the list widget around it.
    auto row = [&](QListWidget* list, int r) {
        return at(list->viewport(), list->visualItemRect(list->item(r)).center());
    };
    auto button = [&](QPushButton* b) { return at(b, b->rect().center()); };
    // These counts make sure that the rows clicked below exist and that the replica starts from
    // the expected favourites.
    QCOMPARE(replica.m_currentListBox->count(), 2);
    QCOMPARE(replica.m_availableListBox->count(), 1);

    // Bravo up, Charlie added, OK. A mapped window may not be painted yet;
    // wait until the customiser covers the launcher's icons.
    QTRY_COMPARE_WITH_TIMEOUT(cellsOnScreen(), QStringList {}, 10000);
    // All the targets are worked out before the first click. Bravo is row 1 and moves up, giving
    // bravo, alpha; Charlie is row 0 of the available list and is added at the end. Each row has
    // to be selected before its button is clicked.
    for (const QPoint& target : { row(replica.m_currentListBox, 1), button(replica.m_btnUp),
             row(replica.m_availableListBox, 0), button(replica.m_btnAdd), button(replica.m_btnOk) }) {
        XSupport::click(target);
    }
    // The move away waits, like each click, until the click before has reached the customiser.
    QVERIFY(XSupport::waitUntilPointerFree());
    XSupport::movePointer(QPoint(screen.width() - 1, screen.height() - 1));

    // Wait for the window to go first, since the launcher's icons are hidden while it covers them.
    QTRY_COMPARE_WITH_TIMEOUT(findClient(c, root, "VelkCustomizer").window, xcb_window_t(0), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(cellsOnScreen(), (QStringList { "bravo", "alpha", "charlie" }), 10000);
    // Still the process started above, so the new order came from a reload and not from a restart.
    QCOMPARE(launcher.state(), QProcess::Running);
    // The customiser stays a while after its window has gone.
    QCOMPARE(customizer.state(), QProcess::Running);
}

// The installed pieces, as a display manager's session uses them: the session
// script started with LANG only, the system layout, the editor's desktop
// entry. A click on the editor's cell on the Favorites tab opens it in German,
// one application is added, and the launcher shows it after OK.
void TestCustomizerReload::editorFromItsCellInAGermanSession()
{
    const QString data = QString::fromLatin1(Paths::dataDir) + QLatin1Char('/');
    QFile::remove(home() + QStringLiteral("/.VelkLauncher/simpleui.rc"));
    QFile::remove(home() + QStringLiteral("/.VelkLauncher/favorites.rc"));
    Fixture::writeFile(
        data + QStringLiteral("simpleui.rc"), Fixture::readFile(QStringLiteral(VELK_SYSTEM_LAYOUT)));
    Fixture::writeFile(data + QStringLiteral("messages/VelkLauncher_de.qm"),
        Fixture::readFile(QStringLiteral(VELK_QM_DIR "/VelkLauncher_de.qm")));
    const QRgb editorColour = qRgb(255, 128, 0);
    QImage icon(48, 48, QImage::Format_RGB32);
    icon.fill(editorColour);
    QVERIFY(icon.save(data + QStringLiteral("add_remove_favorites_norm.png")));
    const QString applications = QString::fromLatin1(Paths::applicationsDir);
    QVERIFY(Fixture::overlayWritable(applications));
    Fixture::writeFile(applications + QStringLiteral("VelkCustomizer.desktop"),
        Fixture::readFile(QStringLiteral(VELK_CUSTOMIZER_DESKTOP)));
    QVERIFY(Fixture::overlayWritable(QStringLiteral("/usr/bin")));
    for (const auto& [installed, built] : { std::pair { VELK_SESSION_PATH, VELK_SESSION_BUILT },
             std::pair { VELK_LAUNCHER_PATH, VELK_LAUNCHER_BIN },
             std::pair { VELK_CUSTOMIZER_PATH, VELK_CUSTOMIZER_BIN } }) {
        QFile::remove(QLatin1String(installed));
        QVERIFY(QFile::link(QLatin1String(built), QLatin1String(installed)));
    }
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const QPoint away(screen.width() - 1, screen.height() - 1);
    XSupport::movePointer(away);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("LC_ALL"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
    QProcess session;
    session.setProcessEnvironment(env);
    session.setProcessChannelMode(QProcess::ForwardedChannels);
    session.start(QStringLiteral(VELK_SESSION_PATH), {});
    QVERIFY(session.waitForStarted());
    // The session's own end, which takes the launcher with it.
    auto stop = qScopeGuard([&session] {
        session.terminate();
        session.waitForFinished();
    });
    const auto editorCell = [&] {
        const QImage shot = XSupport::grabScreen().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y + 47 < shot.height(); y += 4)
            for (int x = 0; x + 47 < shot.width(); x += 4)
                if ((shot.pixel(x, y) & 0xffffff) == (editorColour & 0xffffff)
                    && (shot.pixel(x + 20, y + 20) & 0xffffff) == (editorColour & 0xffffff))
                    return QPoint(x + 10, y + 10);
        return QPoint(-1, -1);
    };
    QPoint cell;
    QTRY_VERIFY_WITH_TIMEOUT((cell = editorCell()).x() >= 0, 20000);
    const QImage before = XSupport::grabScreen();

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    QVERIFY(!xcb_connection_has_error(c));
    auto disconnect = qScopeGuard([c] { xcb_disconnect(c); });
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    XSupport::click(cell);
    QVERIFY(XSupport::waitUntilPointerFree());
    XSupport::movePointer(away);
    Found window;
    QRect last;
    int stable = 0;
    QVERIFY(QTest::qWaitFor(
        [&] {
            window = findClient(c, root, "VelkCustomizer");
            stable = window.window && window.geometry == last ? stable + 1 : 0;
            last = window.geometry;
            return stable >= 5 && window.geometry.width() > 618;
        },
        20000));
    QProcess title;
    title.start(QStringLiteral("xdotool"), { "getwindowname", QString::number(window.window) });
    QVERIFY(title.waitForFinished(10000));
    QCOMPARE(QString::fromUtf8(title.readAllStandardOutput()).trimmed(), QStringLiteral("Anpassen"));

    // The same form, in the same language, tells where rows and buttons are.
    Fixture::EnvGuard lcAll("LC_ALL", "de_DE.UTF-8");
    QTranslator german;
    QVERIFY(german.load(QStringLiteral(VELK_QM_DIR "/VelkLauncher_de.qm")));
    QCoreApplication::installTranslator(&german);
    auto untranslate = qScopeGuard([&german] { QCoreApplication::removeTranslator(&german); });
    VelkCustomizerWidget replica;
    QVERIFY(replica.fillLists());
    QVERIFY(replica.m_availableListBox->count() > 0);
    QCOMPARE(replica.m_currentListBox->count(), 0);
    replica.setAttribute(Qt::WA_DontShowOnScreen);
    replica.resize(window.geometry.size());
    replica.show();
    QTRY_COMPARE(replica.size(), window.geometry.size());
    const auto at = [&](QWidget* w, const QPoint& local) {
        return window.geometry.topLeft() + w->mapTo(&replica, local);
    };
    QListWidget* available = replica.m_availableListBox;
    const QString added = static_cast<ApplicationListBoxItem*>(available->item(0))->item()->shortcut;
    for (const QPoint& target :
        { at(available->viewport(), available->visualItemRect(available->item(0)).center()),
            at(replica.m_btnAdd, replica.m_btnAdd->rect().center()),
            at(replica.m_btnOk, replica.m_btnOk->rect().center()) })
        XSupport::click(target);
    QVERIFY(XSupport::waitUntilPointerFree());
    XSupport::movePointer(away);

    QTRY_COMPARE_WITH_TIMEOUT(findClient(c, root, "VelkCustomizer").window, xcb_window_t(0), 10000);
    const QByteArray favorites = Fixture::readFile(home() + QStringLiteral("/.VelkLauncher/favorites.rc"));
    QVERIFY2(favorites.contains("shortcut=\"" + added.toUtf8() + "\""), favorites.constData());
    // The launcher has reloaded: its Favorites tab holds a second cell.
    const QRect grid(0, 60, screen.width(), screen.height() - 60);
    QTRY_VERIFY_WITH_TIMEOUT(XSupport::grabScreen().copy(grid) != before.copy(grid), 10000);
    // The first changed picture may be one the grid is still being drawn in.
    QTRY_VERIFY_WITH_TIMEOUT(editorCell().x() >= 0, 10000);
    QCOMPARE(session.state(), QProcess::Running);
}

// The macro creates the QApplication that the replica widgets need in this process.
QTEST_MAIN(TestCustomizerReload)
#include "tst_customizer_reload.moc"
