// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "layoutrecords.h"

#include <QHash>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class LoadDiagnostics;
struct CategoryContents;
struct CategoryItem;
struct SimpleCategory;
struct SimpleSettings;

// Makes the catalogue from a layout's records: the skin pictures and text
// colours of the mode, the tabs, then the folders placed by tab and path,
// then the entries, each where its target names it, in the language of the
// session. Whatever cannot be placed is dropped and, with diagnostics, told
// with the line of its element. Lookups go through hashes, so that placing
// an element costs the length of its path, not the size of the catalogue.
class LayoutBuilder {
public:
    // Into `settings`, whose mode and language are already known; what is
    // told goes to `diagnostics` (may be null) as lines of `file`.
    LayoutBuilder(SimpleSettings* settings, const QString& file, LoadDiagnostics* diagnostics);

    // Takes the records apart as it goes: each one is let go once handled,
    // so that the catalogue takes the place of the records rather than adds
    // to them.
    void build(LayoutRecords::Layout& layout);

private:
    void buildImages();
    void buildColours();
    void reportSearchElements();
    void buildSearch();
    void buildTabs();
    void buildFolders();
    void buildEntries();
    void reportUnusedTexts();

    void report(int line, const QString& message);
    QString picture(QHash<QString, QString>& made, const QString& value, bool skin);
    std::unique_ptr<CategoryItem> makeItem(LayoutRecords::Icons&& icons);
    QString localizedText(
        const std::deque<LayoutRecords::Text>& texts, const LayoutRecords::Range& range) const;
    SimpleCategory* findTab(const QString& id) const { return tabById.value(id); }
    CategoryContents* folderContents(CategoryContents* parent, QStringView folderId) const;
    CategoryContents* findFolder(CategoryContents* contents, const QString& path) const;
    QString missingPrefix(CategoryContents* contents, const QString& path) const;
    void reportUnplacedFolder(int index, SimpleCategory* tab, const QString& parentPath);
    bool passesLanguageFilter(const LayoutRecords::Entry& entry, const QString& label);

    SimpleSettings* settings;
    QString file;
    LoadDiagnostics* diagnostics;
    LayoutRecords::Layout* layout = nullptr;

    QHash<QString, QString> icons;
    QHash<QString, QString> skinPictures;
    QHash<QString, SimpleCategory*> tabById;
    QHash<std::pair<const CategoryContents*, QString>, CategoryContents*> folderByName;
    bool laterFoldersMade = false;
    // (index, line) of each folder element with that tab and path.
    QHash<std::pair<QString, QString>, std::vector<std::pair<int, int>>> laterFolders;
};
