// SPDX-License-Identifier: GPL-2.0-or-later
// velk-skingen: draws the launcher's skin pictures for every UI mode, the
// shared page, login and help pictures and the icons of the bundled layout.
//
//   velk-skingen OUTDIR     write every picture into OUTDIR
//   velk-skingen --list     print the file names it writes, one per line

#include "skinpainter.h"
#include "skinpalette.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>

#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

using Picture = std::pair<QString, std::function<QImage()>>;

std::vector<Picture> pictures()
{
    std::vector<Picture> list;
    // Icons come also as "name@2x.png", drawn for screens of twice the density.
    const auto icon = [&list](const QString& name, const std::function<QImage()>& draw) {
        list.emplace_back(name + ".png", draw);
        list.emplace_back(name + "@2x.png", [draw] { return SkinPainter::atDensity(2, draw); });
    };
    for (const QString& mode : SkinPalette::modes()) {
        const SkinPalette p = SkinPalette::forMode(mode);
        const QString prefix = mode + QLatin1Char('_');
        list.emplace_back(prefix + "barbg.png", [p] { return SkinPainter::barBackground(p); });
        list.emplace_back(prefix + "selleftbarbg.png", [p] { return SkinPainter::selectedTabLeft(p); });
        list.emplace_back(prefix + "seltabrbg.png", [p] { return SkinPainter::selectedTabBody(p); });
        list.emplace_back(prefix + "selrightbarbg.png", [p] { return SkinPainter::selectedTabRight(p); });
        list.emplace_back(prefix + "tabdividerbg.png", [p] { return SkinPainter::tabDivider(p); });
        list.emplace_back(prefix + "icon_background.png", [p] { return SkinPainter::iconBackground(p); });
        list.emplace_back(prefix + "folderbarbg.png", [p] { return SkinPainter::folderBar(p); });
        list.emplace_back(prefix + "go_up_button_hi.png", [p] { return SkinPainter::upButton(p, true); });
        list.emplace_back(prefix + "go_up_button_norm.png", [p] { return SkinPainter::upButton(p, false); });
        list.emplace_back(prefix + "background.png", [p] { return SkinPainter::page(p, 1024, 768); });
        for (const SkinPainter::Icon& cell : SkinPainter::cellIcons())
            icon(prefix + cell.name + "_selected",
                [p, cell] { return SkinPainter::selectedCellIcon(p, cell); });
    }
    list.emplace_back("main_background.png", [] { return SkinPainter::mainBackground(1024, 768); });
    list.emplace_back("login_page.jpg", [] { return SkinPainter::loginPage(1024, 768); });
    icon("help", [] { return SkinPainter::helpPicture(); });
    icon("session", [] { return SkinPainter::sessionPicture(); });
    icon("add_remove_favorites_norm", [] { return SkinPainter::favoritesEditorIcon(); });
    for (const SkinPainter::Icon& tab : SkinPainter::tabIcons())
        icon(tab.name, [tab] { return SkinPainter::tabIcon(tab); });
    for (const SkinPainter::Icon& cell : SkinPainter::cellIcons())
        icon(cell.name, [cell] { return SkinPainter::cellIcon(cell); });
    return list;
}

} // namespace

int main(int argc, char** argv)
{
    // The pictures hold no text, so painting on images needs no GUI
    // application and no display; the application only finds image plugins.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 1 || args.first().startsWith(QLatin1String("-h"))) {
        std::fprintf(stderr, "usage: velk-skingen OUTDIR | --list\n");
        return 2;
    }
    const std::vector<Picture> list = pictures();
    if (args.first() == QLatin1String("--list")) {
        for (const Picture& picture : list)
            std::printf("%s\n", qPrintable(picture.first));
        return 0;
    }

    QDir out(args.first());
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "velk-skingen: cannot create %s\n", qPrintable(args.first()));
        return 1;
    }
    for (const Picture& picture : list) {
        const QString path = out.filePath(picture.first);
        const QImage image = picture.second();
        const int quality = path.endsWith(QLatin1String(".jpg")) ? 92 : -1;
        if (image.isNull() || !image.save(path, nullptr, quality)) {
            std::fprintf(stderr, "velk-skingen: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
