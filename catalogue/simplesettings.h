// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "simplecategory.h"
#include "siteconfig.h"

#include <QColor>
#include <QString>

#include <memory>
#include <vector>

// The root of the catalogue: one object per load, owning the whole tree.
struct SimpleSettings {
    SimpleSettings();
    ~SimpleSettings();
    // Copying is ruled out because the tabs are held by unique_ptr, and list rows keep plain
    // pointers into this tree.
    SimpleSettings(const SimpleSettings&) = delete;
    SimpleSettings& operator=(const SimpleSettings&) = delete;

    std::vector<std::unique_ptr<SimpleCategory>> categories;
    QString barBackground;
    QString selTabLeft;
    QString selTabBackground;
    QString selTabRight;
    QString tabDivider;
    QString folderBarBackground;
    QString upFolderHigh;
    QString upFolderNorm;
    QString iconBackground;
    QColor tabTextColor;
    QColor selTabTextColor;
    QColor itemTextColor;
    QColor selItemTextColor;
    QString lang;
    QString mode;
    QString userName;
    bool requireLogin = false;
    // What the site's administrator offers this user (layout, locks, kiosk).
    SiteConfig site;
    // Typing in the grid finds programs; a kiosk's layout may switch it off.
    bool searchEnabled = true;
};
