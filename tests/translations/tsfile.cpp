// SPDX-License-Identifier: GPL-2.0-or-later
#include "tsfile.h"

#include <QFile>
#include <QXmlStreamReader>

// Walks the XML once, token by token, and gathers the messages in file order. The context name is
// kept from one message to the next, while a message is filled piece by piece and appended when
// its translation element is read. Source and comment therefore have to come before the
// translation, and a message without that element is left out. A failed open or malformed XML is
// told in the error text; messages read before the malformed place stay in the list.
TsFile readTsFile(const QString& path)
{
    TsFile ts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ts.error = file.errorString();
        return ts;
    }
    QXmlStreamReader xml(&file);
    QString context;
    TsMessage message;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("TS")) {
            ts.language = xml.attributes().value(QLatin1String("language")).toString();
        } else if (name == QLatin1String("context")) {
            context.clear();
        } else if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            // Starts from a blank message, so that a comment of the message before cannot carry
            // over into one that has none.
            message = TsMessage();
            message.context = context;
            message.numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
        } else if (name == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (name == QLatin1String("comment")) {
            message.comment = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            message.type = xml.attributes().value(QLatin1String("type")).toString();
            // Plural forms come as <numerusform> children, read here as one text.
            message.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            ts.messages.append(message);
        }
    }
    if (xml.hasError())
        ts.error = QStringLiteral("%1:%2: %3").arg(path).arg(xml.lineNumber()).arg(xml.errorString());
    return ts;
}
