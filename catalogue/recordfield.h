// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// One field of a line of the launcher's own small record files (launch
// counts, new programs): names and identities may hold any character, tabs
// and line breaks included, so they are written percent-encoded.
namespace RecordField {

inline QByteArray encode(const QString& text)
{
    return text.toUtf8().toPercentEncoding();
}

inline QString decode(QByteArrayView text)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toByteArray()));
}

} // namespace RecordField
