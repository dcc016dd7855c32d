// SPDX-License-Identifier: GPL-2.0-or-later
// The favourites file: any bytes as "$HOME/.VelkLauncher/favorites.rc",
// read as the last step of loading a small fixed layout with a Favorites tab.

#include "favorites.h"
#include "fuzzinput.h"
#include "layoutloader.h"
#include "simplesettings.h"

#include <cstddef>
#include <cstdint>

namespace {

QString layout;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzInput::setUp(argc, argv);
    // Favourites name entries by shortcut and extra arguments, as the seeds do.
    layout = FuzzInput::writeFile(QStringLiteral("simpleui.rc"),
        "<layout>\n"
        "  <simplecat id=\"Favorites\"><name lang=\"en\">Favourites</name></simplecat>\n"
        "  <simplecat id=\"Work\"><name lang=\"en\">Work</name></simplecat>\n"
        "  <folder simplecat=\"Work\" id=\"tools\"><name lang=\"en\">Tools</name></folder>\n"
        "  <parcel simplecat=\"Work\" shortcut=\"editor.desktop\"><name lang=\"en\">Editor</name></parcel>\n"
        "  <parcel simplecat=\"Work/tools\" shortcut=\"editor.desktop\" extraargs=\"--new\">"
        "<name lang=\"en\">New</name></parcel>\n"
        "  <parcel simplecat=\"Work/tools\" extraargs=\"sudo /usr/sbin/tool\"><name "
        "lang=\"en\">Tool</name></parcel>\n"
        "</layout>\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput::writeAt(favoritesFilePath(), QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    SimpleSettings settings;
    SessionFacts::Overrides facts;
    facts.locale = QStringLiteral("en_GB.UTF-8");
    facts.mode = QStringLiteral("home");
    loadSettingsFrom(&settings, layout, nullptr, facts);
    return 0;
}
