// SPDX-License-Identifier: GPL-2.0-or-later
#include "benchcatalogue.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSaveFile>

#include <cstdio>

namespace {

// Builds on disk what a launcher needs to start with a given number of made-up applications: PNG
// icons, desktop entries and a layout that names them. generate() runs the three steps in order
// and stops at the first that fails. The steps agree with one another through desktopFileName()
// and iconPath(), so a name changed there moves the files and the references to them together.
// Icons and entries already on disk are left alone, while the layout is written afresh on each
// call.
bool writeText(const QString& path, const QByteArray& text)
{
    // QSaveFile writes to a temporary file and puts it under the final name at commit(), so a
    // failed write leaves no half-written entry that a later exists() check would take for a
    // finished one.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit())
        return true;
    std::fprintf(stderr, "velk-bench: cannot write %s\n", qPrintable(path));
    return false;
}

// A 64 x 64 picture of its own for every entry: a coloured disc on a
// transparent square, brighter and framed when selected.
QImage iconPicture(int index, bool selected)
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // 37 shares no factor with 360, so the first 360 entries get different hues: entry 9 has 333,
    // entry 10 has 370 % 360 = 10.
    const QColor color = QColor::fromHsv((index * 37) % 360, 160, selected ? 255 : 200);
    const QRgb fill = color.rgba();
    const QRgb frame = qRgba(255, 255, 255, 255);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const int dx = x - 32, dy = y - 32;
            // Squared distance from the centre, compared with squared radii to spare a square
            // root: the disc reaches to 28 pixels, the white frame from there to 31.
            const int d = dx * dx + dy * dy;
            if (d < 28 * 28)
                image.setPixel(x, y, fill);
            else if (selected && d < 31 * 31)
                image.setPixel(x, y, frame);
        }
    }
    // A mark that differs from entry to entry, so no two icons are alike.
    for (int bit = 0; bit < 14; ++bit) {
        // The index in binary as black dots two pixels apart on the middle row: entry 5 (bits 0
        // and 2) gets dots at x = 18 and x = 22. Fourteen bits tell 16384 entries apart; a larger
        // catalogue needs more bits, and the row must stay inside the disc.
        if (index & (1 << bit))
            image.setPixel(18 + 2 * bit, 32, qRgba(0, 0, 0, 255));
    }
    return image;
}

} // namespace

BenchCatalogue::BenchCatalogue(const QString& root, int entries)
    : root(root)
    , count(entries)
{
}

QString BenchCatalogue::desktopFileName(int index)
{
    // Padded to five digits, so that up to entry 99999 the order of the names is the order of the
    // numbers: 42 gives velkbench-00042.desktop.
    return QStringLiteral("velkbench-%1.desktop").arg(index, 5, 10, QLatin1Char('0'));
}

QString BenchCatalogue::iconPath(int index, bool selected) const
{
    // The entry count is left out of this path, unlike in applicationsDir() and home(), so a run
    // with 4000 entries after one with 100 draws just the 3900 new pairs.
    return QStringLiteral("%1/icons/velkbench-%2%3.png")
        .arg(root)
        .arg(index, 5, 10, QLatin1Char('0'))
        .arg(selected ? QStringLiteral("-selected") : QString());
}

QString BenchCatalogue::applicationsDir() const
{
    return QStringLiteral("%1/%2/applications").arg(root).arg(count);
}

QString BenchCatalogue::home() const
{
    return QStringLiteral("%1/%2/home").arg(root).arg(count);
}

bool BenchCatalogue::generate() const
{
    return writeIcons() && writeEntries() && writeLayout();
}

bool BenchCatalogue::writeIcons() const
{
    QDir().mkpath(root + QStringLiteral("/icons"));
    for (int i = 0; i < count; ++i) {
        for (const bool selected : { false, true }) {
            const QString path = iconPath(i, selected);
            // An existing picture is kept whatever it shows: after a change to iconPicture() the
            // icons folder has to be deleted for the change to take effect.
            if (QFile::exists(path))
                continue;
            if (!iconPicture(i, selected).save(path, "PNG")) {
                std::fprintf(stderr, "velk-bench: cannot write %s\n", qPrintable(path));
                return false;
            }
        }
    }
    return true;
}

bool BenchCatalogue::writeEntries() const
{
    const QString dir = applicationsDir();
    QDir().mkpath(dir);
    for (int i = 0; i < count; ++i) {
        const QString path = dir + QLatin1Char('/') + desktopFileName(i);
        if (QFile::exists(path))
            continue;
        // The first arg() replaces all three %1 at once, the second fills %2. The icon's path
        // includes root, so entries written for one root do not fit another.
        const QByteArray text = QStringLiteral("[Desktop Entry]\n"
                                               "Type=Application\n"
                                               "Name=Bench App %1\n"
                                               "Comment=Generated application number %1\n"
                                               "Exec=/bin/true %1\n"
                                               "Icon=%2\n"
                                               "Categories=Utility;\n")
                                    .arg(i, 5, 10, QLatin1Char('0'))
                                    .arg(iconPath(i, false))
                                    .toUtf8();
        if (!writeText(path, text))
            return false;
    }
    return true;
}

bool BenchCatalogue::writeLayout() const
{
    const QString dir = home() + QStringLiteral("/.VelkLauncher");
    QDir().mkpath(dir);
    QByteArray text = "<!DOCTYPE VelkLayout>\n<simpleui>\n"
                      "  <backgroundimage barBackground=\"barbg.png\" selTabLeft=\"selleftbarbg.png\"\n"
                      "    selTabBackground=\"seltabrbg.png\" selTabRight=\"selrightbarbg.png\"\n"
                      "    tabDivider=\"tabdividerbg.png\" iconBackground=\"icon_background.png\"\n"
                      "    folderBarBackground=\"folderbarbg.png\" upFolderHigh=\"go_up_button_hi.png\"\n"
                      "    upFolderNorm=\"go_up_button_norm.png\"/>\n"
                      "  <simplecat id=\"Work\" icon=\"tab_tools.png\" background=\"background.png\">\n"
                      "    <name lang=\"en\">Work</name>\n  </simplecat>\n"
                      "  <simplecat id=\"Play\" icon=\"tab_play.png\" background=\"background.png\">\n"
                      "    <name lang=\"en\">Play</name>\n  </simplecat>\n";
    for (int i = 0; i < count; ++i) {
        // With an odd count the extra entry goes to "Play": of 5 entries, 0 and 1 are "Work" and 2
        // to 4 are "Play". The three-string arg() substitutes in one pass, so a percent sign in a
        // path is not taken for a marker.
        text += QStringLiteral("  <parcel simplecat=\"%1\" shortcut=\"%2\" selected_icon=\"%3\"/>\n")
                    .arg(i < count / 2 ? QStringLiteral("Work") : QStringLiteral("Play"), desktopFileName(i),
                        iconPath(i, true))
                    .toUtf8();
    }
    text += "</simpleui>\n";
    return writeText(dir + QStringLiteral("/simpleui.rc"), text);
}
