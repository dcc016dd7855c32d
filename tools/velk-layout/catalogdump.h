// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QJsonObject>

struct SimpleSettings;

// The loaded catalogue as one JSON object: session facts, skin pictures,
// colours ("#rrggbb") and the tabs with their folders and entries in catalogue order.
QJsonObject dumpCatalogue(const SimpleSettings& settings);
