// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "loaddiagnostics.h"
#include "sessionfacts.h"

#include <QString>

struct SimpleSettings;

// Fills a freshly constructed settings object from the layout file and the
// favourites file; false when the layout file cannot be read or parsed.
bool loadSettings(SimpleSettings* settings, LoadDiagnostics* diagnostics = nullptr);

struct SiteConfig;

// The layout file loadSettings would read: the per-user copy when it exists
// and the site configuration allows it, else the layout of the user's group,
// else the system copy.
QString layoutFilePath();
// The same choice for the site settings and home folder of any user.
QString layoutFilePath(const SiteConfig& site, const QString& home);

// loadSettings with the layout file given instead of chosen; everything else
// (session facts, favourites) as usual. For velk-layout, which checks a file
// before it is installed; the programs always use loadSettings.
bool loadSettingsFrom(
    SimpleSettings* settings, const QString& layoutPath, LoadDiagnostics* diagnostics = nullptr);

// loadSettingsFrom with some session facts given instead of gathered (see
// SessionFacts::Overrides); for velk-layout's preview of other modes and languages.
bool loadSettingsFrom(SimpleSettings* settings, const QString& layoutPath, LoadDiagnostics* diagnostics,
    const SessionFacts::Overrides& overrides);
