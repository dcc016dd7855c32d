// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Icons looked up in an icon theme and the themes it inherits, ending with
// hicolor, by the freedesktop icon theme rules (sizes, thresholds, scalable
// folders; pictures of one device pixel per pixel). The theme files are read
// through the bounded regular-file reader only, never the toolkit's own
// lookup, which opens index.theme, icon-theme.cache and pictures by name and
// blocks on a FIFO. What a theme lists is bounded too: index files of at most
// maxIndexSize bytes, maxFolders folders per theme and maxThemes themes in
// the chain; beyond that nothing more is read, so a lookup costs the same
// whatever a theme lists. Each theme's folders are listed once, on first use;
// a lookup after that is a hash lookup.
class IconTheme {
public:
    // Far beyond the largest themes (hicolor lists some 650 folders in 55 kB).
    static constexpr qint64 maxIndexSize = 1024 * 1024;
    static constexpr int maxFolders = 4096;
    static constexpr int maxThemes = 32;
    // Files listed per theme folder.
    static constexpr int maxFilesPerFolder = 65536;

    // `baseDirs` are the folders that hold themes, searched in order.
    IconTheme(const QStringList& baseDirs, const QString& theme);

    // The picture file for `name` (no extension) to be shown `size` pixels
    // wide; empty when no theme of the chain has one.
    QString find(const QString& name, int size);

private:
    enum class Type { Fixed, Scalable, Threshold };
    struct Folder {
        QString path;
        Type type = Type::Threshold;
        int size = 0;
        int minSize = 0;
        int maxSize = 0;
        int threshold = 2;
    };
    struct Hit {
        int folder;
        int base;
        int extension; // png, svg, xpm
    };
    struct Theme {
        QString name;
        std::vector<Folder> folders;
        QHash<QString, std::vector<Hit>> files;
        bool listed = false;
    };

    std::optional<Theme> readTheme(const QString& name, QStringList* inherits) const;
    void list(Theme& theme) const;
    static bool matches(const Folder& folder, int size);
    static int distance(const Folder& folder, int size);

    QStringList themeFolders;
    std::vector<Theme> chain; // the chain, in lookup order
};
