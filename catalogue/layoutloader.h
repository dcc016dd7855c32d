#pragma once

#include <QString>

struct SimpleSettings;

// Receives the reasons for what the loader skips or drops. The launcher never
// passes one; velk-layout does, so administrators learn why an entry vanished.
class LoadDiagnostics
{
public:
    virtual ~LoadDiagnostics() = default;
    // `file` is the file the message is about, `line` the line of the element
    // (0 when there is no element, for instance a file-level problem).
    virtual void report(const QString& file, int line, const QString& message) = 0;
};

// Fills a freshly constructed settings object from the layout file and the
// favourites file; false when the layout file cannot be read or parsed.
bool loadSettings(SimpleSettings* settings, LoadDiagnostics* diagnostics = nullptr);

// The layout file loadSettings would read: the per-user copy when it exists, else the system copy.
QString layoutFilePath();
