// SPDX-License-Identifier: GPL-2.0-or-later
// The layout file as velk-layout check reads it: loaded with the checker as
// the loader's diagnostics, the loaded catalogue checked, every problem
// formatted as the tool prints it.

#include "fuzzinput.h"
#include "layoutchecker.h"
#include "layoutloader.h"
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
    LayoutChecker checker;
    SessionFacts::Overrides facts;
    facts.locale = QStringLiteral("C");
    facts.mode = QStringLiteral("business");
    if (loadSettingsFrom(&settings, path, &checker, facts))
        checker.checkCatalogue(settings, path);
    for (const LayoutChecker::Problem& problem : checker.problems())
        [[maybe_unused]] const QByteArray line = LayoutChecker::format(problem).toLocal8Bit();
    return 0;
}
