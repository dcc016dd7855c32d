// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "simplesettings.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <iterator>
#include <optional>
#include <vector>

// A layout file as the reader leaves it (LayoutReader) and the builder takes
// it (LayoutBuilder): per element only what the catalogue needs, with
// attribute values as written. The builder makes the catalogue from these
// once the whole file is known to be good: an element may name a tab or
// folder that comes later, and a broken file must leave no trace.
namespace LayoutRecords {

// The skin pictures of the "backgroundimage" element: its attribute, where
// the picture goes, and the picture used when the layout has no such element.
struct SkinImage {
    const char* attribute;
    QString SimpleSettings::*field;
    const char* fallback;
};
inline constexpr SkinImage skinImages[] = {
    { "barBackground", &SimpleSettings::barBackground, "home_barbg.png" },
    { "selTabLeft", &SimpleSettings::selTabLeft, "home_selleftbarbg.png" },
    { "selTabBackground", &SimpleSettings::selTabBackground, "home_seltabrbg.png" },
    { "selTabRight", &SimpleSettings::selTabRight, "home_selrightbarbg.png" },
    { "tabDivider", &SimpleSettings::tabDivider, "home_tabdividerbg.png" },
    { "iconBackground", &SimpleSettings::iconBackground, "home_icon_background.png" },
    { "folderBarBackground", &SimpleSettings::folderBarBackground, "home_folderbarbg.png" },
    { "upFolderHigh", &SimpleSettings::upFolderHigh, "home_go_up_button_hi.png" },
    { "upFolderNorm", &SimpleSettings::upFolderNorm, "home_go_up_button_norm.png" },
};
inline constexpr size_t skinImageCount = std::size(skinImages);

// The text of a "name", "desc", "include" or "exclude" element (a document
// tree's text(): all character data inside it) and, for names and
// descriptions, whether its "lang" is English or the session's language.
struct Text {
    QString text;
    bool english = false;
    bool localized = false;
};

// The texts of one kind inside a record element, as indices into the list
// of that kind: elements of a kind are listed in document order, so those
// inside one element are a run.
struct Range {
    int begin = 0;
    int end = 0;
};

// Folders and entries keep their attributes, not a catalogue record: most of
// a huge file may be dropped, and a record costs more than its attributes.
struct Icons {
    std::optional<QString> icon; // a data-folder picture, even when written as a path
    std::optional<QString> selectedIcon; // a skin picture
};

// A tab or folder that fills itself: its "categories" and "leaveout"
// lists, ";"-separated as in desktop entries (older readers ignore both).
struct Fill {
    QStringList categories;
    QStringList leaveOut;
};

struct Tab {
    QString id;
    QString icon;
    Fill fill;
    std::optional<QString> background; // a skin picture; the default one when absent
    int line = 0;
    Range names;
};

struct Folder {
    Icons icons;
    Fill fill;
    std::optional<QString> tabId; // "simplecat"
    QString path; // "id" without a leading or trailing slash
    int line = 0;
    Range names;
};

struct Entry {
    QString shortcut;
    QString extraArgs;
    Icons icons;
    std::optional<QString> target; // "simplecat": tab id and folder path
    bool updatepack = false;
    int line = 0;
    Range names;
    Range descs;
    Range includes;
    Range excludes;
};

struct Layout {
    // Line of the first "backgroundimage" element, 0 without one, and its
    // attributes in the order of skinImages.
    int imagesLine = 0;
    QString images[skinImageCount];
    std::vector<int> laterImagesLines; // every further one, ignored
    // The first "search" element: its line (0 without one) and whether its
    // "enabled" is "false", "true" or anything else.
    enum class SearchValue { True, False, Other };
    int searchLine = 0;
    SearchValue search = SearchValue::True;
    std::vector<int> laterSearchLines; // every further one, ignored
    std::deque<Tab> tabs;
    std::deque<Folder> folders;
    std::deque<Entry> entries;
    std::deque<Text> names;
    std::deque<Text> descs;
    std::deque<Text> includes;
    std::deque<Text> excludes;
    // Names and descriptions without "lang", which are never used.
    std::vector<int> namesWithoutLang;
    std::vector<int> descsWithoutLang;
};

} // namespace LayoutRecords
