#pragma once

#include "sessionfacts.h"

#include <QString>

struct CategoryItem;
struct SimpleCategory;
struct SimpleSettings;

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
    // The line of the "backgroundimage" element that set the skin pictures, 0 when the defaults apply.
    virtual void skinImagesLoaded(int /*line*/) { }
};

// Fills a freshly constructed settings object from the layout file and the
// favourites file; false when the layout file cannot be read or parsed.
bool loadSettings(SimpleSettings* settings, LoadDiagnostics* diagnostics = nullptr);

// The layout file loadSettings would read: the per-user copy when it exists, else the system copy.
QString layoutFilePath();

// loadSettings with the layout file given instead of chosen; everything else
// (session facts, favourites) as usual. For velk-layout, which checks a file
// before it is installed; the programs always use loadSettings.
bool loadSettingsFrom(
    SimpleSettings* settings, const QString& layoutPath, LoadDiagnostics* diagnostics = nullptr);

// loadSettingsFrom with some session facts given instead of gathered (see
// SessionFacts::Overrides); for velk-layout's preview of other modes and languages.
bool loadSettingsFrom(SimpleSettings* settings, const QString& layoutPath, LoadDiagnostics* diagnostics,
    const SessionFacts::Overrides& overrides);
