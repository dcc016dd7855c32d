#include "viewitem.h"

#include "applicationitem.h"

#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

QHash<QString, QPixmap>& pictureCache()
{
    static QHash<QString, QPixmap> cache;
    return cache;
}

QPixmap loadPicture(const QString& file)
{
    if (file.isEmpty())
        return {};
    auto& cache = pictureCache();
    const auto it = cache.constFind(file);
    if (it != cache.constEnd())
        return *it;
    QPixmap picture(file);
    // Missing pictures are not remembered: an icon installed later must show
    // up at the next rebuild.
    if (!picture.isNull())
        cache.insert(file, picture);
    return picture;
}

QFont cellFont()
{
    QFont font(QStringLiteral("Sans"), 10);
    font.setWeight(QFont::Bold);
    return font;
}

// Word-wrapped, top-aligned, horizontally centred.
constexpr int nameFlags = Qt::TextWordWrap | Qt::AlignTop | Qt::AlignHCenter;
constexpr int nameTop = 90;

} // namespace

ViewItem::ViewItem(QWidget* parent, std::unique_ptr<ApplicationItem> item, const QString& text,
    const QString& desc, const QString& iconFile, const QString& selectedIconFile, const QColor& textColor,
    const QColor& selectedTextColor)
    : QLabel(parent)
    , text(text)
    , appItem(std::move(item))
    , normalPixmap(loadPicture(iconFile))
    , selectedPixmap(loadPicture(selectedIconFile))
    , textColor(textColor)
    , selectedTextColor(selectedTextColor)
    , launchTimer(std::make_unique<QTimer>())
{
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    // Only assistive technology gets the description; one that merely
    // repeats the name would be read out twice.
    setAccessibleName(text);
    if (desc != text)
        setAccessibleDescription(desc);
    setFixedSize(cellSize, cellSize);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, textColor);
    setPalette(pal);
    setPixmap(normalPixmap);
    launchTimer->setSingleShot(true);
    // A coarse timer may end the lock a little early.
    launchTimer->setTimerType(Qt::PreciseTimer);
    connect(launchTimer.get(), &QTimer::timeout, this, &ViewItem::slotLaunchTimeout);
}

ViewItem::~ViewItem()
{
    launchTimer->stop();
}

void ViewItem::clearPictureCache()
{
    pictureCache().clear();
}

void ViewItem::setSelected(bool on)
{
    if (on) {
        setPixmap(selectedPixmap);
        // Emitted before the flag changes: the view switches the previous
        // cell off while handling it.
        emit activated();
        selected = true;
    } else {
        setPixmap(normalPixmap);
        selected = false;
    }
}

void ViewItem::lockLaunch()
{
    launchEnabled = false;
    launchTimer->start(launchLockMs);
}

bool ViewItem::tryLaunch()
{
    if (!launchEnabled)
        return false;
    lockLaunch();
    return true;
}

void ViewItem::slotLaunchTimeout()
{
    launchEnabled = true;
}

void ViewItem::mousePressEvent(QMouseEvent* e)
{
    // The launch is asked for on the press; the lock keeps the second press of
    // a double click (and impatient repeated clicks) from starting it again.
    if (e->button() == Qt::LeftButton && launchEnabled) {
        lockLaunch();
        emit launch(appItem.get());
    }
}

void ViewItem::mouseDoubleClickEvent(QMouseEvent*) { }

void ViewItem::mouseMoveEvent(QMouseEvent*)
{
    if (!selected)
        setSelected(true);
}

void ViewItem::paintEvent(QPaintEvent* e)
{
    QLabel::paintEvent(e);
    QPainter painter(this);
    painter.setFont(cellFont());
    if (selected)
        painter.setPen(selectedTextColor);
    const QRect bounds = painter.boundingRect(QRect(0, 0, cellSize, cellSize), nameFlags, text);
    const int w = bounds.width();
    const int h = bounds.height();
    painter.drawText(QRect((cellSize - w) / 2, nameTop, w, h), nameFlags, text);
}
