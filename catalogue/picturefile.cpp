// SPDX-License-Identifier: GPL-2.0-or-later
#include "picturefile.h"

#include "regularfile.h"

#include <QBuffer>
#include <QImageReader>
#include <QXmlStreamReader>

namespace PictureFile {

namespace {

bool isSvgFormat(const QByteArray& format)
{
    return format.startsWith("svg");
}

QByteArray formatOf(const QByteArray& data)
{
    QByteArray copy = data;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    return QImageReader::imageFormat(&buffer);
}

// The SVG engine takes any href that begins with "data" as inline data and
// decodes what follows "base64,"; everything else is a file name it opens.
bool inlinePictureIsHarmless(QStringView href)
{
    if (!href.startsWith(QLatin1String("data:")))
        return false;
    const qsizetype base64 = href.lastIndexOf(QLatin1String("base64,"));
    if (base64 < 0)
        return true; // nothing the engine decodes
    const QByteArray data = QByteArray::fromBase64(href.mid(base64 + 7).toLatin1());
    // An SVG inside an SVG would be looked at by nobody.
    return !isSvgFormat(formatOf(data));
}

} // namespace

bool isSelfContainedSvg(const QByteArray& document)
{
    // Gzip: the engine inflates it, this check cannot.
    if (document.startsWith("\x1f\x8b"))
        return false;
    // The same parser the SVG engine uses, so both see the same elements,
    // entities expanded.
    QXmlStreamReader xml(document);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("image"))
            continue;
        for (const QXmlStreamAttribute& attribute : xml.attributes()) {
            if (attribute.name() == QLatin1String("href")
                || attribute.qualifiedName().endsWith(QLatin1String("href"))) {
                if (!inlinePictureIsHarmless(attribute.value()))
                    return false;
            }
        }
    }
    return !xml.hasError();
}

QImage decode(const QByteArray& data, const QSize& fitInto)
{
    QByteArray copy = data;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    // Beyond what maxPixels allows in 32-bit pixels, whatever a format
    // claims its size to be before it decodes.
    reader.setAllocationLimit(int(maxPixels * 4 / (1024 * 1024)) + 1);
    const bool svg = isSvgFormat(reader.format());
    if (svg && !isSelfContainedSvg(data))
        return {};
    const QSize size = reader.size();
    if (size.isValid()) {
        QSize wanted = size;
        if (fitInto.isValid() && !fitInto.isEmpty()
            && (svg || size.width() > fitInto.width() || size.height() > fitInto.height()))
            wanted = size.scaled(fitInto, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        // An SVG is drawn at the size wanted; a bitmap is stored at its own.
        const QSize stored = svg ? wanted : size;
        if (qint64(stored.width()) * stored.height() > maxPixels)
            return {};
        if (wanted != size)
            reader.setScaledSize(wanted);
    } else if (svg) {
        return {};
    }
    const QImage image = reader.read();
    if (qint64(image.width()) * image.height() > maxPixels)
        return {};
    return image;
}

QImage read(const QString& path, const QSize& fitInto)
{
    if (path.isEmpty())
        return {};
    const RegularFile::Result file = RegularFile::read(path, maxFileSize);
    if (file.status != RegularFile::Status::Ok)
        return {};
    return decode(file.data, fitInto);
}

} // namespace PictureFile
