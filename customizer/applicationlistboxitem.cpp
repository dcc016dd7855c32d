// SPDX-License-Identifier: GPL-2.0-or-later
#include "applicationlistboxitem.h"

#include "categoryitem.h"
#include "entrydisplay.h"

#include <QIcon>
#include <QListWidget>
#include <QPixmap>

namespace {

// Builds a list row from what entryDisplay gives for the entry: the name becomes its text, and
// rowIcon draws its picture to fit the list's icon size.
QIcon rowIcon(const EntryDisplay& display, const QListWidget* list)
{
    // Sharp on a dense screen: drawn in device pixels.
    const qreal ratio = list->devicePixelRatioF();
    const QSize side = list->iconSize();
    // An icon size of 32 at ratio 2 asks for 64 pixels; the ratio set below shows them as 32
    // again.
    QImage picture = entryIconPicture(display, qRound(qMax(side.width(), side.height()) * ratio));
    if (picture.isNull())
        return {};
    picture.setDevicePixelRatio(ratio);
    return QIcon(QPixmap::fromImage(picture));
}

} // namespace

ApplicationListBoxItem::ApplicationListBoxItem(CategoryItem* item, const QString& lang, QListWidget* list)
    : QListWidgetItem(list)
    , m_item(item)
{
    const EntryDisplay display = entryDisplay(*item, lang);
    setText(display.name);
    setIcon(rowIcon(display, list));
}
