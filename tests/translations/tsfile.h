// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Reads a Qt Linguist translation source (.ts) into its messages, for tests
// that hold the catalogues against the code and the compiled .qm files.

#include <QList>
#include <QString>

struct TsMessage {
    QString context;
    QString source;
    QString comment;
    QString translation;
    // "unfinished", "vanished", "obsolete" or empty for a finished translation.
    QString type;
    bool numerus = false;
};

struct TsFile {
    QString language;
    QList<TsMessage> messages;
    // Empty when the file was read; otherwise what went wrong.
    QString error;
};

TsFile readTsFile(const QString& path);
