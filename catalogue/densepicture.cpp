// SPDX-License-Identifier: GPL-2.0-or-later
#include "densepicture.h"

#include "picturefile.h"

#include <QFileInfo>
#include <QGuiApplication>

#include <cmath>

namespace {

// A ratio of 4 starts its search at the @3x file, and whatever is found is then scaled up.
constexpr int largestDensity = 3;

QString densePath(const QString& path, int density)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    if (suffix.isEmpty())
        return {};
    const QString base = path.left(path.size() - suffix.size() - 1);
    return QStringLiteral("%1@%2x.%3").arg(base).arg(density).arg(suffix);
}

} // namespace

QImage loadDensePicture(const QString& path, qreal devicePixelRatio)
{
    QImage picture = PictureFile::read(path);
    if (picture.isNull() || !(devicePixelRatio > 1))
        return picture;
    const QSize logical = picture.size();
    const QSize wanted(
        qRound(logical.width() * devicePixelRatio), qRound(logical.height() * devicePixelRatio));
    const int first = qMin(largestDensity, int(std::ceil(devicePixelRatio - 1e-6)));
    for (int density = first; density >= 2; --density) {
        const QString densePathName = densePath(path, density);
        if (densePathName.isEmpty())
            continue;
        QImage dense = PictureFile::read(densePathName);
        // Only a picture that really is the same one, N times as large.
        if (dense.isNull() || dense.size() != logical * density)
            continue;
        picture = std::move(dense);
        break;
    }
    if (picture.size() != wanted) {
        // Scaled in premultiplied pixels, the form it is painted in and on.
        // A picture scaled with separate alpha and premultiplied afterwards
        // in place took paint wrongly in the toolkit (Qt 6.4): an icon drawn
        // onto the highlighted cell's background came out with its soft
        // edges past full intensity, which showed as coloured fringes.
        if (picture.hasAlphaChannel())
            picture.convertTo(QImage::Format_ARGB32_Premultiplied);
        picture = picture.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    picture.setDevicePixelRatio(devicePixelRatio);
    return picture;
}

QSize logicalSize(const QImage& image)
{
    // Rounding recovers the original size: 33 pixels at 1.5 are stored as 50, and 50 / 1.5 = 33.3
    // gives 33.
    return image.deviceIndependentSize().toSize();
}

qreal screenRatio()
{
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}
