// SPDX-License-Identifier: GPL-2.0-or-later
// The field-code expansion: a display name and an icon name from the input,
// put into commands that place them in every quoting context a desktop entry
// can (plain words, '...', "...", $( ... ), `...`), run by a real /bin/sh.
// Each must print exactly the words meant, nothing else: no other command
// runs, no text changes the command's words. Any exec line from the input
// goes through the expansion too, for the parser's sake.

#include "childprocess.h"
#include "launchcommand.h"

#include <QCoreApplication>
#include <QSize>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Context {
    const char* exec;
    // What the shell prints for a name and an icon, each already flattened.
    std::function<QByteArray(const QByteArray& name, const QByteArray& icon)> expected;
};

QByteArray line(const QByteArray& text)
{
    return text + '\n';
}

const Context contexts[] = {
    { "printf '%s\\n' %c", [](auto& n, auto&) { return line(n); } },
    { "printf '%s\\n' '%c'", [](auto& n, auto&) { return line(n); } },
    { "printf '%s\\n' \"%c\"", [](auto& n, auto&) { return line(n); } },
    { "printf '%s\\n' x%cy", [](auto& n, auto&) { return line('x' + n + 'y'); } },
    { "printf '%s\\n' 'x%cy'", [](auto& n, auto&) { return line('x' + n + 'y'); } },
    { "printf '%s\\n' \"x%cy\"", [](auto& n, auto&) { return line('x' + n + 'y'); } },
    { "printf '%s\\n' \"$(printf '%s' x%c)\"", [](auto& n, auto&) { return line('x' + n); } },
    { "printf '%s\\n' \"$(printf '%s' \"x%c\")\"", [](auto& n, auto&) { return line('x' + n); } },
    { "printf '%s\\n' \"`printf '%s' x%c`\"", [](auto& n, auto&) { return line('x' + n); } },
    { "printf '%s\\n' %i",
        [](auto&, auto& i) { return line("--icon") + (i.isEmpty() ? QByteArray() : line(i)); } },
    { "printf '%s\\n' '%i'", [](auto&, auto& i) { return line("--icon " + i); } },
    { "printf '%s\\n' \"%i\"", [](auto&, auto& i) { return line("--icon " + i); } },
    { "printf '%s\\n' x%c \"%i\" 'y%c' %%width%%x%%height%%",
        [](auto& n, auto& i) {
            return line('x' + n) + line("--icon " + i) + line('y' + n) + line("1024x600");
        } },
};
constexpr int contextCount = int(sizeof contexts / sizeof contexts[0]);

// A name or icon as the command carries it: a line end or NUL is a blank.
QByteArray flattened(const QString& text)
{
    QByteArray bytes = text.toLocal8Bit();
    for (char& c : bytes) {
        if (c == '\n' || c == '\r' || c == '\0')
            c = ' ';
    }
    return bytes;
}

// Standard output and error of "/bin/sh -c command", together, with no
// PATH: only the shell's own commands can run.
QByteArray runShell(const QByteArray& command)
{
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        std::abort();
    const char* const argv[] = { "sh", "-c", command.constData(), nullptr };
    char path[] = "PATH=/nonexistent";
    char* const environment[] = { path, nullptr };
    ChildProcess::ChildSetup setup;
    setup.input = ChildProcess::nullDevice;
    setup.output = out[1];
    setup.error = out[1];
    setup.closeOthers = true;
    setup.environment = environment;
    const pid_t pid = ChildProcess::spawn("/bin/sh", argv, setup);
    close(out[1]);
    if (pid < 0)
        std::abort();
    QByteArray printed;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        printed.append(buffer, n);
    }
    close(out[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        printed += "\n[status " + QByteArray::number(status) + "]";
    return printed;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

// Input: one byte choosing the context, one giving the name's length, the
// name, then the icon.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QSize screen(1024, 600);
    // Any exec line at all: only that nothing breaks.
    expandFieldCodes(QString::fromUtf8(input), QStringLiteral("N a'm\"e"), QStringLiteral("i`c$on"), screen);
    if (size < 2)
        return 0;

    const Context& context = contexts[data[0] % contextCount];
    const QByteArray rest = input.mid(2);
    const qsizetype nameLength = qMin<qsizetype>(data[1], rest.size());
    const QString name = QString::fromUtf8(rest.left(nameLength));
    const QString icon = QString::fromUtf8(rest.mid(nameLength));
    const QByteArray expected = context.expected(flattened(name), flattened(icon));

    const QString command = expandFieldCodes(QString::fromLatin1(context.exec), name, icon, screen);
    const QByteArray shellCommand = command.toLocal8Bit();
    // A command longer than the kernel takes as one argument is refused by
    // the launcher before any start: nothing to ask of the shell.
    if (!fitsArgumentLimit(shellCommand))
        return 0;
    const QByteArray printed = runShell(shellCommand);
    if (printed != expected) {
        std::fprintf(stderr, "exec:     %s\ncommand:  %s\nexpected: %s\nprinted:  %s\n", context.exec,
            command.toLocal8Bit().constData(), expected.toHex(' ').constData(),
            printed.toHex(' ').constData());
        std::abort();
    }
    return 0;
}
