// SPDX-License-Identifier: GPL-2.0-or-later
// velk-layout generate: the input is split at "\n--\n" into desktop entries,
// each a file name (its first line, any bytes but "/") and the entry's text
// ("@ICON@" in it names a picture that exists).
// The layout written must load, and give back exactly the entries kept, in
// order, with their shortcuts and names.

#include "categoryitem.h"
#include "fuzzinput.h"
#include "layoutgenerator.h"
#include "layoutloader.h"
#include "sessionfacts.h"
#include "simplecategory.h"
#include "simplesettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_generate: %s\n", what);
    std::abort();
}

// The name as the layout holds it: the writer's replacements for what XML
// cannot carry.
QString asWritten(const QString& name)
{
    QString written = name;
    for (QChar& c : written) {
        if (c.unicode() < 0x20 || c.unicode() >= 0xfffe)
            c = QLatin1Char(' ');
    }
    return written;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzInput::setUp(argc, argv, true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString apps = FuzzInput::scratch() + QStringLiteral("/applications");
    QDir(apps).removeRecursively();
    QDir().mkpath(apps);
    // Every entry may use this picture ("@ICON@" in its text), so that entries are kept.
    const QString icon = FuzzInput::scratch() + QStringLiteral("/icon.png");
    FuzzInput::writeAt(icon,
        QByteArray::fromBase64(
            "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQ"
            "AAAABJRU5ErkJggg=="));
    int count = 0;
    for (const QByteArray& part : FuzzInput::parts(input, "\n--\n")) {
        if (++count > 16)
            break;
        const qsizetype end = part.indexOf('\n');
        QByteArray name = end < 0 ? part : part.left(end);
        name = name.replace('/', '_').left(200);
        if (name.isEmpty() || name == "." || name == "..")
            continue;
        if (!name.endsWith(".desktop"))
            name += ".desktop";
        const QByteArray path = QFile::encodeName(apps) + '/' + name;
        std::FILE* file = std::fopen(path.constData(), "w");
        if (!file)
            continue;
        const QByteArray text = (end < 0 ? QByteArray() : part.mid(end + 1)).replace("@ICON@", icon.toUtf8());
        std::fwrite(text.constData(), 1, size_t(text.size()), file);
        std::fclose(file);
    }

    // The layout's language as the session gives it, as velk-layout generate takes it.
    const QString locale = QStringLiteral("de_DE.UTF-8");
    LayoutGenerator generator(
        apps + QLatin1Char('/'), SessionFacts::languageOf(locale), { QStringLiteral("Velk") });
    generator.collect();
    const QString layout = FuzzInput::writeFile(QStringLiteral("generated.rc"), generator.layout());

    SimpleSettings settings;
    SessionFacts::Overrides facts;
    facts.locale = locale;
    facts.mode = QStringLiteral("home");
    if (!loadSettingsFrom(&settings, layout, nullptr, facts))
        fail("the generated layout does not load");
    std::vector<const CategoryItem*> loaded;
    for (const auto& tab : settings.categories) {
        for (const auto& item : tab->contents->items)
            loaded.push_back(item.get());
    }
    const std::vector<LayoutGenerator::Entry>& kept = generator.entries();
    if (loaded.size() != kept.size())
        fail("entries lost or added");
    for (size_t i = 0; i < kept.size(); ++i) {
        if (loaded[i]->shortcut != kept[i].shortcut)
            fail("a shortcut changed");
        // A name of blanks alone is no text to the reader, also where the
        // blanks stand for characters XML cannot carry.
        const QString written = asWritten(kept[i].name);
        if (!written.trimmed().isEmpty() && loaded[i]->name != written) {
            std::fprintf(stderr, "[%s] [%s]\n", qPrintable(loaded[i]->name), qPrintable(kept[i].name));
            fail("a name changed");
        }
        if (!QFileInfo::exists(apps + QLatin1Char('/') + loaded[i]->shortcut))
            fail("a shortcut names no file");
    }
    return 0;
}
