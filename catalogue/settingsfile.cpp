#include "settingsfile.h"

#include <QDomDocument>
#include <QFile>
#include <QXmlStreamReader>

namespace SettingsFile {

// A cheap streaming pass that rejects nesting the DOM parser cannot handle in
// reasonable time; well-formedness itself is left to the DOM parser.
static Result checkDepth(const QByteArray& data)
{
    QXmlStreamReader reader(data);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > maxDepth) {
                return { Status::Corrupted, int(reader.lineNumber()),
                    QStringLiteral("elements nested deeper than %1 levels").arg(maxDepth) };
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return {};
}

Result read(const QString& path, QDomDocument* document)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return { Status::Unreadable, 0, file.errorString() };
    // Read in pieces rather than with read(maxSize + 1): that allocates the
    // whole limit up front, and freeing so large a block makes the allocator
    // keep every later picture of the process in a heap it never gives back.
    QByteArray data;
    if (!file.isSequential() && file.size() <= maxSize)
        data.reserve(file.size());
    char chunk[16 * 1024];
    while (data.size() <= maxSize) {
        const qint64 n = file.read(chunk, sizeof chunk);
        if (n < 0 || file.error() != QFileDevice::NoError)
            return { Status::Unreadable, 0, file.errorString() };
        if (n == 0)
            break;
        data.append(chunk, n);
    }
    file.close();
    if (data.size() > maxSize)
        return { Status::Corrupted, 0,
            QStringLiteral("file is larger than %1 MiB").arg(maxSize / (1024 * 1024)) };

    Result depth = checkDepth(data);
    if (depth.status != Status::Ok)
        return depth;

    QString message;
    int line = 0;
    int column = 0;
    if (!document->setContent(data, &message, &line, &column)) {
        return { Status::Corrupted, line,
            QStringLiteral("not well-formed XML: %1 (column %2)").arg(message).arg(column) };
    }
    return {};
}

} // namespace SettingsFile
