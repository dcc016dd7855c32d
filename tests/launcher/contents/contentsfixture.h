// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Inline catalogues, skin pictures and read-back helpers for the contents view tests.

#include "categoryitem.h"
#include "contentsview.h"
#include "fixture.h"
#include "paths.h"
#include "simplecategory.h"
#include "simplesettings.h"
#include "uparrowviewitem.h"
#include "viewitem.h"
#include "xsupport.h"

#include <QDir>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace ContentsFixture {

inline const QColor pageColor(30, 60, 90);
inline const QColor iconColor(200, 40, 40);
inline const QColor selectedIconColor(40, 200, 40);
inline const QColor itemText(77, 77, 77);
inline const QColor selItemText(122, 41, 6);
inline const QColor barColor(40, 40, 120);

inline QString skinDir()
{
    return QString::fromLatin1(Paths::dataDir);
}

inline QString savePicture(const QString& name, const QImage& image)
{
    const QString path = skinDir() + QLatin1Char('/') + name;
    QDir().mkpath(skinDir());
    if (!image.save(path, "PNG"))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

inline QImage solid(const QSize& size, const QColor& color, const QColor& corner = QColor())
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    if (corner.isValid())
        image.setPixelColor(0, size.height() - 1, corner);
    return image;
}

// The back button picture: a 38-column left part, the stretchable column 38,
// a middle that stretching drops, and a 6-column right part, each in its own colour.
struct ButtonColors {
    QColor left, stretch, middle, right;
};
inline const ButtonColors normalButton { QColor(0, 160, 0), QColor(0, 0, 200), QColor(128, 128, 128),
    QColor(220, 220, 0) };
inline const ButtonColors highButton { QColor(160, 0, 0), QColor(200, 0, 200), QColor(90, 90, 90),
    QColor(0, 220, 220) };

inline QImage buttonPicture(const ButtonColors& c, int width = 150, int height = 30)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int x = 0; x < width; ++x) {
        const QColor color = x < 38 ? c.left : x == 38 ? c.stretch : x >= width - 6 ? c.right : c.middle;
        for (int y = 0; y < height; ++y)
            image.setPixelColor(x, y, color);
    }
    return image;
}

// A settings object as the loader would leave it in mode "home", with a bar
// 40 high, a 150 x 30 back button and one icon picture pair.
inline std::unique_ptr<SimpleSettings> makeSettings()
{
    auto settings = std::make_unique<SimpleSettings>();
    settings->mode = QStringLiteral("home");
    settings->lang = QStringLiteral("en");
    settings->itemTextColor = itemText;
    settings->selItemTextColor = selItemText;
    settings->folderBarBackground
        = savePicture(QStringLiteral("home_bar.png"), solid(QSize(200, 40), barColor));
    settings->upFolderNorm = savePicture(QStringLiteral("home_up_norm.png"), buttonPicture(normalButton));
    settings->upFolderHigh = savePicture(QStringLiteral("home_up_high.png"), buttonPicture(highButton));
    savePicture(QStringLiteral("icon.png"), solid(QSize(64, 64), iconColor));
    savePicture(QStringLiteral("icon_sel.png"), solid(QSize(64, 64), selectedIconColor));
    return settings;
}

inline SimpleCategory* addTab(SimpleSettings& settings, const QString& name, const QString& background)
{
    auto tab = std::make_unique<SimpleCategory>();
    tab->id = name;
    tab->name = name;
    tab->background = background;
    settings.categories.push_back(std::move(tab));
    return settings.categories.back().get();
}

// An entry without desktop entry: available because its program exists.
inline CategoryItem* addApp(CategoryContents& contents, const QString& name)
{
    auto item = std::make_unique<CategoryItem>();
    item->name = name;
    item->extraArgs = QStringLiteral("/bin/true ") + name;
    item->icon = skinDir() + QStringLiteral("/icon.png");
    item->selectedIcon = skinDir() + QStringLiteral("/icon_sel.png");
    contents.items.push_back(std::move(item));
    return contents.items.back().get();
}

inline void addApps(CategoryContents& contents, int count, const QString& prefix = QStringLiteral("App "))
{
    for (int i = 0; i < count; ++i)
        addApp(contents, prefix + QString::number(i));
}

inline CategoryItem* addFolder(CategoryContents& contents, const QString& id, const QString& name)
{
    auto folder = std::make_unique<CategoryItem>();
    folder->isFolder = true;
    folder->folderId = id;
    folder->name = name;
    folder->icon = skinDir() + QStringLiteral("/icon.png");
    contents.folders.push_back(std::move(folder));
    return contents.folders.back().get();
}

inline QList<ViewItem*> cellsOf(const ContentsView& view)
{
    return view.widget()->findChildren<ViewItem*>(Qt::FindDirectChildrenOnly);
}

// Index of the one highlighted cell; -1 for none, -2 when several are.
inline int selectedIndex(const ContentsView& view)
{
    const QList<ViewItem*> cells = cellsOf(view);
    int found = -1;
    for (int i = 0; i < cells.size(); ++i) {
        if (cells[i]->isSelected())
            found = found == -1 ? i : -2;
    }
    return found;
}

inline UpArrowViewItem* backButton(const ContentsView& view)
{
    return view.widget()->findChild<UpArrowViewItem*>();
}

// Shows the view as an undecorated top-level window at the screen's origin.
inline bool showAt(ContentsView& view, const QSize& size)
{
    view.setWindowFlag(Qt::FramelessWindowHint);
    view.setGeometry(QRect(QPoint(0, 0), size));
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return false;
    view.activateWindow();
    return QTest::qWaitForWindowActive(&view);
}

// Screen position of a point given in the container's (page) coordinates.
inline QPoint onScreen(const ContentsView& view, const QPoint& pagePos)
{
    return view.widget()->mapToGlobal(pagePos);
}

// Waits until the screen shows `color` at the page position.
inline bool screenShows(const ContentsView& view, const QPoint& pagePos, const QColor& color)
{
    return QTest::qWaitFor(
        [&] { return XSupport::grabScreen().pixelColor(onScreen(view, pagePos)) == color; });
}

// Counts the key and button releases that reach a window, so a test can wait
// until real input has been handled before checking that nothing happened.
class InputCounter : public QObject {
public:
    explicit InputCounter(QWidget* window) { window->windowHandle()->installEventFilter(this); }
    int keys = 0;
    int releases = 0;
    int moves = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyRelease)
            ++keys;
        else if (e->type() == QEvent::MouseButtonRelease)
            ++releases;
        else if (e->type() == QEvent::MouseMove)
            ++moves;
        return false;
    }
};

} // namespace ContentsFixture
