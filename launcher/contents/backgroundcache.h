// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "pagecomposition.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <future>

// The tab backgrounds fitted to the contents view, kept so that switching
// tabs does not decode and scale the same picture again. The decoded picture
// itself is not kept: only a change of the view's size needs it, and it is
// read again then.
//
// The first picture may be read ahead on a worker thread (prefetch()): a
// background of the screen's size takes longer to decode than the rest of the
// window takes to build. Only image work runs there; the picture is taken on
// the GUI thread when a page first needs it.
class BackgroundCache {
public:
    // What a page is composed from: the fitted picture, and the same pixels
    // as a pixmap for painting.
    struct Fitted {
        PageComposition::Background fit;
        QPixmap pixmap; // shares its pixels with fit.fitted
    };

    BackgroundCache() = default;
    ~BackgroundCache();
    BackgroundCache(const BackgroundCache&) = delete;
    BackgroundCache& operator=(const BackgroundCache&) = delete;

    // Starts reading the picture at `path` for the next fitted() that asks
    // for that path; a picture read ahead is used once, and only for its own
    // path.
    void prefetch(const QString& path);

    // The picture at `path` fitted to `viewSize` at `devicePixelRatio`
    // device pixels per logical pixel. A missing picture gives a plain page
    // of the view's size in `missingColor`; its file is not tried again
    // before dropChanged() finds it changed.
    const Fitted& fitted(
        const QString& path, const QSize& viewSize, qreal devicePixelRatio, const QColor& missingColor);

    // Forgets every picture whose file changed (or appeared, or went) since
    // it was read; the others are kept, since
    // decoding and scaling a picture of the screen's size is most of what a
    // reload of the settings would cost.
    void dropChanged();

private:
    struct Entry {
        bool loaded = false; // the file has been read
        bool missing = false; // and gave no picture
        QSize fittedSize;
        qreal fittedRatio = 0; // device pixels per logical pixel it was fitted for
        // The file as it was read.
        QDateTime modified;
        qint64 bytes = -1;
        Fitted fitted;
    };

    QImage read(const QString& path);

    QHash<QString, Entry> entries;
    QString prefetchedPath;
    std::future<QImage> prefetched;
};
