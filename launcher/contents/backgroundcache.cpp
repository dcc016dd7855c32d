// SPDX-License-Identifier: GPL-2.0-or-later
#include "backgroundcache.h"

#include "picturefile.h"

#include <QFileInfo>

// Keeps each background picture scaled for the view, with one optional read ahead running on a
// worker thread. fitted() is the way in: it decodes through read(), which takes the picture of
// prefetch() if the path matches, and refits only when size or pixel ratio changed. dropChanged()
// compares the file's time and size with those noted at reading.
BackgroundCache::~BackgroundCache()
{
    if (prefetched.valid())
        prefetched.wait();
}

void BackgroundCache::prefetch(const QString& path)
{
    if (prefetched.valid())
        prefetched.wait();
    prefetchedPath = path;
    // Into the format the page is composed in, while still off the GUI thread.
    prefetched = std::async(
        std::launch::async, [path] { return PageComposition::paintable(PictureFile::read(path)); });
}

QImage BackgroundCache::read(const QString& path)
{
    // Taking the result empties the future, so a picture read ahead for another path is thrown
    // away here.
    if (prefetched.valid()) {
        QImage picture = prefetched.get();
        if (prefetchedPath == path)
            return picture;
    }
    return PictureFile::read(path);
}

const BackgroundCache::Fitted& BackgroundCache::fitted(
    const QString& path, const QSize& viewSize, qreal devicePixelRatio, const QColor& missingColor)
{
    Entry& bg = entries[path];
    if (!bg.loaded || bg.fittedSize != viewSize || bg.fittedRatio != devicePixelRatio) {
        // A picture that could not be loaded is not tried again before a reload.
        QImage picture;
        // A known missing picture leaves the image null, which fit() turns into the plain page at
        // the new size.
        if (!bg.loaded || !bg.missing) {
            const QFileInfo file(path);
            bg.modified = file.lastModified();
            bg.bytes = file.exists() ? file.size() : -1;
            picture = read(path);
        }
        bg.loaded = true;
        bg.missing = picture.isNull();
        bg.fittedSize = viewSize;
        bg.fittedRatio = devicePixelRatio;
        bg.fitted.fit = PageComposition::fit(std::move(picture), viewSize, missingColor, devicePixelRatio);
        bg.fitted.pixmap = QPixmap();
    }
    if (bg.fitted.pixmap.isNull())
        bg.fitted.pixmap = QPixmap::fromImage(bg.fitted.fit.fitted);
    return bg.fitted;
}

void BackgroundCache::dropChanged()
{
    for (auto it = entries.begin(); it != entries.end();) {
        const QFileInfo file(it.key());
        // An absent file counts as -1 bytes, so even an empty file that appears, with 0, drops the
        // entry.
        if (file.lastModified() != it->modified || (file.exists() ? file.size() : -1) != it->bytes)
            it = entries.erase(it);
        else
            ++it;
    }
}
