// SPDX-License-Identifier: GPL-2.0-or-later
#include "regularfile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

namespace {

QString notRegular()
{
    return QStringLiteral("not a regular file");
}

QString tooLarge(qint64 maxSize)
{
    return QStringLiteral("file is larger than %1 bytes").arg(maxSize);
}

// Closes the descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : descriptor(fd)
    {
    }
    ~Descriptor()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return descriptor; }

private:
    int descriptor;
};

// Opens `path` for reading only when it is a regular file. The stat before
// the open keeps devices from being opened at all (opening some has effects);
// the fstat after it is the one that counts, as the name may have been
// replaced in between. O_NONBLOCK keeps the open of a FIFO from waiting for a
// writer; it changes nothing for a regular file.
int openRegular(const QByteArray& name, struct stat* info, QString* reason)
{
    if (::stat(name.constData(), info) != 0) {
        *reason = qt_error_string(errno);
        return -1;
    }
    if (!S_ISREG(info->st_mode)) {
        *reason = notRegular();
        return -1;
    }
    int fd;
    do
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        *reason = qt_error_string(errno);
        return -1;
    }
    if (::fstat(fd, info) != 0 || !S_ISREG(info->st_mode)) {
        *reason = notRegular();
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

Result read(const QString& path, qint64 maxSize)
{
    Result result;
    struct stat info;
    const Descriptor fd(openRegular(QFile::encodeName(path), &info, &result.reason));
    if (fd.get() < 0) {
        result.status = Status::Unreadable;
        return result;
    }
    if (info.st_size > maxSize) {
        result.status = Status::TooLarge;
        result.reason = tooLarge(maxSize);
        return result;
    }
    // The size is only a hint: the file may grow while it is read, so the
    // bound is kept by the loop. Reading in pieces rather than with one buffer
    // of the bound keeps a small file from allocating the whole bound.
    result.data.reserve(qsizetype(info.st_size));
    char chunk[16 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.status = Status::Unreadable;
            result.reason = qt_error_string(errno);
            result.data.clear();
            return result;
        }
        if (n == 0)
            break;
        if (result.data.size() + n > maxSize) {
            result.status = Status::TooLarge;
            result.reason = tooLarge(maxSize);
            result.data.clear();
            return result;
        }
        result.data.append(chunk, n);
    }
    return result;
}

bool isReadable(const QString& path, qint64 maxSize)
{
    struct stat info;
    QString reason;
    const Descriptor fd(openRegular(QFile::encodeName(path), &info, &reason));
    return fd.get() >= 0 && info.st_size <= maxSize;
}

} // namespace RegularFile
