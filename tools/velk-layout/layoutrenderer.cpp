// SPDX-License-Identifier: GPL-2.0-or-later
#include "layoutrenderer.h"

#include "catalogueops.h"
#include "categoryitem.h"
#include "contentsview.h"
#include "maintabbar.h"
#include "simplecategory.h"
#include "simplesettings.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// What the user sees of one level: the whole window as drawn now.
QImage snapshot(QWidget* window)
{
    // Layout requests and other posted work land before the picture is taken;
    // no timer runs, so nothing else can change it.
    QCoreApplication::sendPostedEvents();
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

LayoutRenderer::LayoutRenderer(SimpleSettings* settings, const QSize& size)
    : settings(settings)
    , size(size)
{
}

QString LayoutRenderer::safeName(const QString& text, const QString& fallback)
{
    QString name;
    for (const char32_t c : text.toUcs4()) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '.' || c == '_' || c == '-';
        name += safe ? QChar(char16_t(c)) : QLatin1Char('_');
    }
    return name.isEmpty() ? fallback : name;
}

QString LayoutRenderer::uniqueName(const QString& base)
{
    QString name = base;
    for (int n = 2; usedNames.contains(name.toLower()); ++n)
        name = base + QLatin1Char('-') + QString::number(n);
    usedNames.insert(name.toLower());
    return name;
}

bool LayoutRenderer::render(const Sink& sink)
{
    // The launcher's main window: tab bar above the contents view, no margin,
    // the style's spacing.
    QWidget window(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::FramelessWindowHint);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(-1);
    auto* tabBar = new MainTabBar(settings, &window);
    layout->addWidget(tabBar);
    // A preview starts nothing: the views' launch signals stay unconnected.
    auto* contentsView = new ContentsView(settings, &window);
    layout->addWidget(contentsView);
    window.resize(size);
    window.show();
    layout->activate();

    // Depth first through the folders a user can open from `contents`. A
    // folder id met twice in one level opens the first folder of that id in the
    // launcher too, so the second adds no picture of its own.
    std::function<bool(const CategoryContents&, const QStringList&, const QString&)> folders;
    folders = [&](const CategoryContents& contents, const QStringList& path, const QString& baseName) {
        QStringList seen;
        for (const auto& folder : contents.folders) {
            if (seen.contains(folder->folderId) || !isAvailable(*folder))
                continue;
            seen.append(folder->folderId);
            const QStringList inner = path + QStringList { folder->folderId };
            if (!contentsView->openFolderPath(inner))
                continue;
            const QString name = uniqueName(
                baseName + QStringLiteral("--") + safeName(folder->folderId, QStringLiteral("folder")));
            if (!sink(name, snapshot(&window)))
                return false;
            if (!folders(*folder->contents, inner, name))
                return false;
        }
        return true;
    };

    const int count = qMin(tabBar->count(), int(settings->categories.size()));
    for (int index = 0; index < count; ++index) {
        const SimpleCategory& tab = *settings->categories.at(size_t(index));
        // What a click on the tab does: the bar marks it, the view shows it.
        tabBar->setCurrentTab(index);
        const QString label = tabBar->tabText(index);
        contentsView->slotTabChanged(label);
        // Tabs are matched by label, and of tabs sharing one the view shows the
        // last: its folders are the ones a user can open here.
        const SimpleCategory* shown = &tab;
        for (const auto& category : settings->categories) {
            if (category->name == label)
                shown = category.get();
        }
        const QString name
            = uniqueName(safeName(tab.id.isEmpty() ? tab.name : tab.id, QStringLiteral("tab")));
        if (!sink(name, snapshot(&window)))
            return false;
        if (!folders(*shown->contents, {}, name))
            return false;
    }
    return true;
}
