#include "settingsfile.h"

#include "regularfile.h"

#include <QDomDocument>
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
    RegularFile::Result file = RegularFile::read(path, maxSize);
    if (file.status == RegularFile::Status::Unreadable)
        return { Status::Unreadable, 0, file.reason };
    if (file.status == RegularFile::Status::TooLarge)
        return { Status::Corrupted, 0,
            QStringLiteral("file is larger than %1 MiB").arg(maxSize / (1024 * 1024)) };
    const QByteArray data = std::move(file.data);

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
