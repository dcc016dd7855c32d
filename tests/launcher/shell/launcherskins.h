// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Skin pictures in mode "home" for tests that run the real launcher program:
// one solid colour each, so a screen grab tells which picture lies where.

#include "paths.h"

#include <QDir>
#include <QImage>
#include <QString>
#include <QTest>

namespace LauncherSkins {

inline const QRgb barColour = 0xff3050a0;
inline const QRgb selectedTabColour = 0xfff0f0f0;

inline bool write()
{
    const QString skins = QString::fromLatin1(Paths::dataDir) + QLatin1Char('/');
    QDir().mkpath(skins);
    const struct {
        const char* name;
        QSize size;
        QRgb colour;
    } pictures[] = {
        { "home_barbg.png", { 8, 40 }, barColour },
        { "home_selleftbarbg.png", { 6, 40 }, 0xffe0e0e0 },
        { "home_seltabrbg.png", { 8, 40 }, selectedTabColour },
        { "home_selrightbarbg.png", { 6, 40 }, 0xffe0e0e0 },
        { "home_tabdividerbg.png", { 2, 40 }, 0xff202020 },
        { "home_icon_background.png", { 64, 64 }, 0x40ffffff },
        { "home_folderbarbg.png", { 8, 30 }, 0xff808080 },
        { "home_go_up_button_hi.png", { 30, 30 }, 0xffffff00 },
        { "home_go_up_button_norm.png", { 30, 30 }, 0xffa0a000 },
        { "main_background.png", { 64, 48 }, 0xff204060 },
        { "help.png", { 32, 32 }, 0xff00a000 },
    };
    for (const auto& picture : pictures) {
        QImage image(picture.size, QImage::Format_ARGB32);
        image.fill(picture.colour);
        if (!image.save(skins + QLatin1String(picture.name)))
            return false;
    }
    return true;
}

} // namespace LauncherSkins
