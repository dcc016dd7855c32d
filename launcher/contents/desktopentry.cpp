/*
 * Parses desktop entries line by line into application records and, separately, resolves icon
 * names to files on disk. The reader gathers the candidate names in locals and chooses between
 * them only after the last line, so the order of keys in the file does not decide which kind of
 * name wins. The icon value is stored as written; finding its file takes a call of its own.
 */
#include "desktopentry.h"

#include "applicationitem.h"
#include "paths.h"

#include <QFile>
#include <QTextStream>

#include <unistd.h>

namespace {

// "Name[" and "GenericName[" carry the language tag between the prefix and
// the last "]"; a key without "]" is malformed and skipped.
void readTagged(
    const QString& key, const QString& value, int prefixLength, const QString& lang, QString* target)
{
    const int close = key.lastIndexOf(QLatin1Char(']'));
    // For "Name[de]" the prefix length is 5 and the bracket is at 7, so the two characters "de"
    // are compared. The match is exact: "de" does not accept "de_DE".
    if (close >= 0 && key.mid(prefixLength, close - prefixLength) == lang)
        *target = value;
}

bool readable(const QString& path)
{
    return ::access(QFile::encodeName(path).constData(), R_OK) == 0;
}

} // namespace

std::unique_ptr<ApplicationItem> readDesktopEntry(const QString& path, const QString& lang)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;

    auto record = std::make_unique<ApplicationItem>();
    QString localizedName;
    QString localizedGenericName;
    QString plainName;

    QTextStream stream(&file);
    stream.setEncoding(QStringConverter::Utf8);
    QString line;
    while (stream.readLineInto(&line)) {
        line = line.trimmed();
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        // Splitting at the first "=" keeps later ones in the value: "Exec=env A=b app" gives "env
        // A=b app".
        const QString key = line.left(equals);
        const QString value = line.mid(equals + 1);

        // The order of these tests matters: "Name[" must be looked at before
        // the plain "Name" prefix, so an unmatched translation never ends up
        // as the plain name.
        if (key.startsWith(QLatin1String("Name["))) {
            readTagged(key, value, 5, lang, &localizedName);
        } else if (line.startsWith(QLatin1String("GenericName["))) {
            readTagged(key, value, 12, lang, &localizedGenericName);
        } else if (key.startsWith(QLatin1String("Name"))) {
            plainName = value;
        } else if (line.startsWith(QLatin1String("Icon"))) {
            record->icon = value;
        } else if (key.startsWith(QLatin1String("Exec"))) {
            record->exec = value;
        } else if (key.startsWith(QLatin1String("StartupWMClass"))) {
            record->startupWMClass = value;
        } else if (key.startsWith(QLatin1String("StartupNotify"))
            || key.startsWith(QLatin1String("X-KDE-StartupNotify"))) {
            record->startupNotify = value.toLower() == QLatin1String("true");
        }
    }

    // An empty translation counts as absent, so "Name[de]=" falls through to the next choice.
    if (!localizedName.isEmpty())
        record->name = localizedName;
    else if (!localizedGenericName.isEmpty())
        record->name = localizedGenericName;
    else
        record->name = plainName;
    return record;
}

QString findIconFile(const QString& name)
{
    const QString icons = QString::fromUtf8(Paths::iconsDir);
    // Prefix and name are joined without a separator, so both directory constants must end in "/".
    // The empty prefix lets an absolute path be tried unchanged.
    const QString prefixes[] = {
        QString(),
        icons + QLatin1String("default.kde/64x64/apps/"),
        QString::fromUtf8(Paths::pixmapsDir),
        icons + QLatin1String("default.kde/48x48/apps/"),
        icons + QLatin1String("default.kde/32x32/apps/"),
        icons + QLatin1String("hicolor/32x32/apps/"),
    };
    QString candidate;
    for (const QString& prefix : prefixes) {
        candidate = prefix + name;
        if (readable(candidate))
            return candidate;
        candidate += QLatin1String(".png");
        if (readable(candidate))
            return candidate;
    }
    return candidate;
}
