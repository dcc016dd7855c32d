// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "layoutrecords.h"
#include "settingsfile.h"

#include <QHash>
#include <QString>

#include <vector>

// Reads a layout file as it streams past (SettingsFile::read) into records,
// keeping per element only what the catalogue needs. It reports nothing: a
// fault of the file as a whole comes back from SettingsFile::read, and
// everything else is the builder's to tell.
class LayoutReader : public SettingsFile::Handler {
public:
    // `lang` is the session's language, which marks the texts meant for it.
    explicit LayoutReader(const QString& lang);

    QString startElement(QStringView tag, const QXmlStreamAttributes& attributes, int line) override;
    void endElement() override;
    QString characters(QStringView text) override;
    // What the rules for texts will cost over nested records, known once
    // every record is closed.
    QString endDocument() override;

    // What was read; to be used only after a read without a fault.
    LayoutRecords::Layout& layout() { return records; }

private:
    enum class Kind { Other, Images, Search, Tab, Folder, Entry, Name, Desc, Include, Exclude };
    struct Open {
        Kind kind;
        int index;
    };

    static Kind kindOf(QStringView tag);
    std::deque<LayoutRecords::Text>& textsOf(Kind kind);
    // A layout names the same few pictures again and again; each value is
    // kept once and shared, so that a long path per entry costs nothing.
    QString shared(QStringView value);
    std::optional<QString> sharedAttribute(const QXmlStreamAttributes& attributes, const char* name);
    LayoutRecords::Icons readIcons(const QXmlStreamAttributes& attributes);
    void readImages(const QXmlStreamAttributes& attributes, int line);
    void readSearch(const QXmlStreamAttributes& attributes, int line);
    int readTab(const QXmlStreamAttributes& attributes, int line);
    int readFolder(const QXmlStreamAttributes& attributes, int line);
    int readEntry(const QXmlStreamAttributes& attributes, int line);
    int readText(Kind kind, const QXmlStreamAttributes& attributes, int line);

    QString lang;
    LayoutRecords::Layout records;
    std::vector<Open> open;
    std::vector<Open> openTexts;
    qint64 textWork = 0;
    QHash<QString, QString> values;
};
