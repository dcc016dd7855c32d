// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

struct CategoryContents;
struct CategoryItem;
struct SimpleCategory;

// Receives the reasons for what the loader skips or drops. The launcher never
// passes one; velk-layout does, so administrators learn why an entry vanished.
class LoadDiagnostics {
public:
    virtual ~LoadDiagnostics() = default;
    // `file` is the file the message is about, `line` the line of the element
    // (0 when there is no element, for instance a file-level problem).
    virtual void report(const QString& file, int line, const QString& message) = 0;

    // Where each kept record came from, so a checker can point at its element
    // afterwards. Favourite copies are not announced.
    virtual void tabLoaded(const SimpleCategory&, int /*line*/) { }
    virtual void itemLoaded(const CategoryItem&, int /*line*/) { }
    // A tab's or folder's contents got `added` installed programs of its categories.
    virtual void contentsFilled(const CategoryContents&, int /*added*/) { }
    // The line of the "backgroundimage" element that set the skin pictures, 0 when the defaults apply.
    virtual void skinImagesLoaded(int /*line*/) { }
    // The layout switches typing to search off (at the "search" element's line).
    virtual void searchSwitchedOff(int /*line*/) { }
};
