// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "categorycontents.h"

#include <QString>

#include <memory>

// One tab. The contents view finds a tab's category by comparing `name` with the label.
struct SimpleCategory {
    SimpleCategory();
    ~SimpleCategory();
    SimpleCategory(const SimpleCategory&) = delete;
    SimpleCategory& operator=(const SimpleCategory&) = delete;

    QString id;
    QString icon;
    QString name;
    std::unique_ptr<CategoryContents> contents; // never null
    QString background;
};
