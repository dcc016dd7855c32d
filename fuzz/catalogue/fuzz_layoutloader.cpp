// SPDX-License-Identifier: GPL-2.0-or-later
// The layout file as the launcher reads it: any bytes, loaded with the
// session facts given (so no mode tool runs for each input), then walked as
// the views walk it.

#include "catalogueops.h"
#include "categorycontents.h"
#include "fuzzinput.h"
#include "layoutloader.h"
#include "simplecategory.h"
#include "simplesettings.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzInput::setUp(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = FuzzInput::writeFile(
        QStringLiteral("simpleui.rc"), QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    SimpleSettings settings;
    SessionFacts::Overrides facts;
    facts.locale = QStringLiteral("de_DE.UTF-8");
    facts.mode = QStringLiteral("home");
    if (loadSettingsFrom(&settings, path, nullptr, facts)) {
        for (const auto& tab : settings.categories) {
            countAvailable(*tab->contents);
            resolveSkinImage(settings, tab->background);
        }
    }
    return 0;
}
