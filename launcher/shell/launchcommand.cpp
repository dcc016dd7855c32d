#include "launchcommand.h"

#include <QStringList>

QString shellQuote(const QString& text)
{
    static const QString plain
        = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789./");
    QString quoted;
    quoted.reserve(text.size() * 2);
    for (const QChar c : text) {
        // A backslash before a line end is a line continuation to the shell and
        // would swallow it; a line end inside single quotes survives.
        if (c == QLatin1Char('\n')) {
            quoted += QLatin1String("'\n'");
            continue;
        }
        if (!plain.contains(c))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return quoted;
}

QString commandName(const QString& command)
{
    bool escaped = false;
    bool quoted = false;
    for (int i = 0; i < command.size(); ++i) {
        const QChar c = command.at(i);
        if (escaped) {
            escaped = false;
        } else if (c == QLatin1Char('\\')) {
            escaped = true;
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == QLatin1Char(' ') && !quoted) {
            return command.left(i);
        }
    }
    return command;
}

QString expandFieldCodes(const QString& exec, const QString& name, const QString& icon, const QSize& screen)
{
    QString command = exec;
    for (const char* code : { "%u", "%U", "%f", "%F", "%m" })
        command.replace(QLatin1String(code), QString());

    // The name and icon codes are expanded in one left-to-right pass: text put
    // in for one code is never searched for another, so a name holding "%i"
    // (or ending in "%" before an "i") cannot change the command's words.
    const QString quotedName = shellQuote(name);
    const QString iconOption = QStringLiteral("--icon %1").arg(shellQuote(icon));
    const struct {
        QLatin1String code;
        const QString& value;
    } codes[] = {
        { QLatin1String("'%c'"), quotedName },
        { QLatin1String("\"%c\""), quotedName },
        { QLatin1String("%c"), quotedName },
        { QLatin1String("%i"), iconOption },
    };
    QString expanded;
    expanded.reserve(command.size());
    for (int i = 0; i < command.size();) {
        bool matched = false;
        for (const auto& entry : codes) {
            if (QStringView(command).mid(i).startsWith(entry.code)) {
                expanded += entry.value;
                i += entry.code.size();
                matched = true;
                break;
            }
        }
        if (!matched)
            expanded += command.at(i++);
    }

    expanded.replace(QLatin1String("%%width%%"), QString::number(screen.width()));
    expanded.replace(QLatin1String("%%height%%"), QString::number(screen.height()));
    return expanded;
}
