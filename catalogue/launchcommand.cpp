// SPDX-License-Identifier: GPL-2.0-or-later
#include "launchcommand.h"

#include "applicationitem.h"

#include <QStringList>
#include <QVector>

QString shellQuote(const QString& text)
{
    static const QString plain
        = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789./");
    QString quoted;
    quoted.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A backslash before a line end is a line continuation to the shell and
        // would swallow it; a line end inside single quotes survives.
        if (c == QLatin1Char('\n')) {
            quoted += QLatin1String("'\n'");
            continue;
        }
        if (!plain.contains(c))
            quoted += QLatin1Char('\\');
        quoted += c;
        // One backslash per character: one between the halves of a surrogate
        // pair would leave two lone halves, which no 8-bit encoding can carry.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            quoted += text.at(++i);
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

namespace {

// Where the shell stands at a given point of a command: the quoting that text
// put there must survive.
enum class Quoting {
    Bare, // plain words, also inside $( ... )
    Single, // inside '...'
    Double, // inside "..."
    Backquoted, // plain words inside `...`, read twice by the shell
};

struct Frame {
    Quoting quoting;
    int parens = 0; // open "(" inside a $( ... ) frame, so its own ")" is found
    bool substitution = false;
};

// A display name or icon name carries no line structure; a line end would end
// the command in some quoting contexts and a NUL would cut it short at exec.
QString withoutLineBreaks(const QString& text)
{
    QString flat = text;
    for (QChar& c : flat) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0))
            c = QLatin1Char(' ');
    }
    return flat;
}

QString escaped(const QString& text, QLatin1String special)
{
    QString result;
    result.reserve(text.size() * 2);
    for (const QChar c : text) {
        if (special.contains(c))
            result += QLatin1Char('\\');
        result += c;
    }
    return result;
}

// The text quoted so that, placed where the innermost frame stands, the shell
// reads it back as exactly that text. Each enclosing backquote is one more
// reading that takes a backslash off before \, ` and $ (and " inside "...").
QString quotedFor(const QVector<Frame>& frames, const QString& text)
{
    const QString flat = withoutLineBreaks(text);
    QString quoted;
    switch (frames.last().quoting) {
    case Quoting::Bare:
    case Quoting::Backquoted:
        quoted = shellQuote(flat);
        break;
    case Quoting::Single:
        quoted = flat;
        quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
        break;
    case Quoting::Double:
        quoted = escaped(flat, QLatin1String("\\\"$`"));
        break;
    }
    for (int i = frames.size() - 1; i > 0; --i) {
        if (frames.at(i).quoting != Quoting::Backquoted)
            continue;
        const bool inDouble = frames.at(i - 1).quoting == Quoting::Double;
        quoted = escaped(quoted, inDouble ? QLatin1String("\\`$\"") : QLatin1String("\\`$"));
    }
    return quoted;
}

} // namespace

QString expandFieldCodes(const QString& exec, const QString& name, const QString& icon, const QSize& screen)
{
    QString command = exec;
    for (const char* code : { "%u", "%U", "%f", "%F", "%m" })
        command.replace(QLatin1String(code), QString());

    // One left-to-right pass that follows the shell's quoting: text put in for
    // a code is quoted for the context the code stands in, and is never
    // searched for another code, so no name can change the command's words.
    const QString width = QString::number(screen.width());
    const QString height = QString::number(screen.height());
    QVector<Frame> frames { Frame { Quoting::Bare } };
    QString expanded;
    expanded.reserve(command.size());
    const QStringView rest(command);
    for (int i = 0; i < command.size() && expanded.size() <= maxCommandSize;) {
        const QStringView here = rest.mid(i);
        Frame& top = frames.last();
        const bool plainWords = top.quoting == Quoting::Bare || top.quoting == Quoting::Backquoted;

        // Codes first: a quoted name code stands for the whole quoted word.
        if (plainWords
            && (here.startsWith(QLatin1String("'%c'")) || here.startsWith(QLatin1String("\"%c\"")))) {
            expanded += quotedFor(frames, name);
            i += 4;
            continue;
        }
        if (here.startsWith(QLatin1String("%c"))) {
            expanded += quotedFor(frames, name);
            i += 2;
            continue;
        }
        if (here.startsWith(QLatin1String("%i"))) {
            expanded += QLatin1String("--icon ") + quotedFor(frames, icon);
            i += 2;
            continue;
        }
        if (here.startsWith(QLatin1String("%%width%%"))) {
            expanded += width;
            i += 9;
            continue;
        }
        if (here.startsWith(QLatin1String("%%height%%"))) {
            expanded += height;
            i += 10;
            continue;
        }

        const QChar c = command.at(i);
        expanded += c;
        ++i;
        if (top.quoting == Quoting::Single) {
            if (c == QLatin1Char('\''))
                frames.removeLast();
            continue;
        }
        if (c == QLatin1Char('\\')) {
            // The escaped character is taken as it stands, never as a code.
            if (i < command.size())
                expanded += command.at(i++);
            continue;
        }
        if (c == QLatin1Char('`')) {
            if (top.quoting == Quoting::Backquoted)
                frames.removeLast();
            else
                frames.append(Frame { Quoting::Backquoted });
            continue;
        }
        if (c == QLatin1Char('$') && i < command.size() && command.at(i) == QLatin1Char('(')) {
            expanded += command.at(i++);
            frames.append(Frame { Quoting::Bare, 0, true });
            continue;
        }
        if (top.quoting == Quoting::Double) {
            if (c == QLatin1Char('"'))
                frames.removeLast();
            continue;
        }
        if (c == QLatin1Char('\''))
            frames.append(Frame { Quoting::Single });
        else if (c == QLatin1Char('"'))
            frames.append(Frame { Quoting::Double });
        else if (c == QLatin1Char('(') && top.substitution)
            ++top.parens;
        else if (c == QLatin1Char(')') && top.substitution) {
            if (top.parens == 0)
                frames.removeLast();
            else
                --top.parens;
        }
    }
    return expanded;
}

QString terminalCommand(const QString& command, const QString& title)
{
    return QStringLiteral("x-terminal-emulator -T %1 -e /bin/sh -c %2")
        .arg(shellQuote(withoutLineBreaks(title)), shellQuote(command));
}

bool fitsArgumentLimit(const QByteArray& command)
{
    return command.size() <= maxCommandSize;
}

std::optional<QByteArray> launchShellCommand(const ApplicationItem& item, const QSize& screen)
{
    QString command = expandFieldCodes(item.exec, item.name, item.icon, screen);
    if (item.terminal && command.size() <= maxCommandSize)
        command = terminalCommand(command, item.name);
    QByteArray shellCommand = command.toLocal8Bit();
    if (!fitsArgumentLimit(shellCommand))
        return std::nullopt;
    return shellCommand;
}
