// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

struct CategoryContents;
struct CategoryItem;
struct SimpleCategory;
struct SimpleSettings;

// Small lookups over the catalogue tree. None of them caches anything: the
// availability tests ask the file system every time, so views always reflect
// what is installed right now.

// A skin picture named in the layout: absolute values stay, bare names get the
// data folder and the mode prefix ("<dataDir>/<mode>_<value>").
QString resolveSkinImage(const SimpleSettings& settings, const QString& value);

// First application entry anywhere in the catalogue with this identity pair;
// within a contents, direct entries win over entries inside its folders.
CategoryItem* findItem(const std::vector<std::unique_ptr<SimpleCategory>>& categories,
    const QString& shortcut, const QString& extraArgs);

// The contents of the folder reached by a slash-separated folder path, or nullptr.
CategoryContents* findContents(CategoryContents* contents, const QString& path);

bool isAvailable(const CategoryItem& item);
int countAvailable(const CategoryContents& contents);
// countAvailable() > 0, without looking further than the first available entry.
bool hasAvailable(const CategoryContents& contents);

// The same rule with the file-existence test passed in, for callers that can
// answer it faster than one file-system lookup per entry.
using ExistsTest = std::function<bool(const QString& path)>;
bool isAvailable(const CategoryItem& item, const ExistsTest& exists);
int countAvailable(const CategoryContents& contents, const ExistsTest& exists);
bool hasAvailable(const CategoryContents& contents, const ExistsTest& exists);

// An independent deep copy; folderId stays empty.
std::unique_ptr<CategoryItem> clone(const CategoryItem& item);
