// SPDX-License-Identifier: GPL-2.0-or-later
#include "viewitem.h"

#include "applicationitem.h"
#include "cellgesture.h"
#include "densepicture.h"
#include "desktopentry.h"
#include "entrydisplay.h"
#include "iconlookup.h"

#include <QCache>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QTimer>
#include <QtMath>

#include <climits>

namespace {

// Shared by the cells of every rebuild. Bounded: cells are made as the view
// scrolls, and a long catalogue scrolled through must not keep every picture
// it showed. What cells on screen use stays alive in them anyway.
QCache<QString, QPixmap>& pictureCache()
{
    static QCache<QString, QPixmap> cache(16 * 1024 * 1024);
    return cache;
}

void keep(const QString& key, const QPixmap& picture)
{
    const qint64 bytes = qint64(picture.width()) * picture.height() * qMax(1, picture.depth() / 8);
    pictureCache().insert(key, new QPixmap(picture), int(qBound(qint64(1), bytes, qint64(INT_MAX))));
}

// Where a picture looked up by icon name goes: the symbol area above the
// name, as the skin's own full-cell pictures draw it.
constexpr QRect iconArea(29, 11, 72, 72);

QPixmap readPicture(const QString& file)
{
    return QPixmap::fromImage(loadDensePicture(file, screenRatio()));
}

// An icon name, as desktop entries give them, is looked up in the icon
// folders and the theme and fitted into the icon area, scaled smoothly; a
// path, as the layout gives them, names a picture drawn as it is. A desktop
// entry may name its icon by path too (`entryIcon`): that picture is an icon
// like a looked-up one and is fitted the same way, unless it fills the cell.
QPixmap makePicture(const QString& icon, bool entryIcon)
{
    // Looked up and fitted in device pixels, placed in logical ones.
    const qreal ratio = screenRatio();
    const QSize area = (QSizeF(iconArea.size()) * ratio).toSize();
    QImage found;
    if (icon.contains(QLatin1Char('/'))) {
        const QPixmap whole = readPicture(findIconFile(icon));
        if (!entryIcon || whole.isNull()
            || logicalSize(whole.toImage()) == QSize(ViewItem::cellSize, ViewItem::cellSize))
            return whole;
        found = whole.toImage();
    } else {
        // A program whose icon is nowhere is drawn with the generic one
        // rather than as a bare name.
        found = IconLookup::picture(icon, area.width());
        if (found.isNull())
            found = genericApplicationPicture(area.width());
        if (found.isNull())
            return {};
    }
    QImage fitted
        = found.size() == area ? found : found.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    fitted.setDevicePixelRatio(ratio);
    const QSize fittedSize = logicalSize(fitted);
    const int side = qRound(ViewItem::cellSize * ratio);
    QImage cell(side, side, QImage::Format_ARGB32_Premultiplied);
    cell.setDevicePixelRatio(ratio);
    cell.fill(Qt::transparent);
    QPainter painter(&cell);
    painter.drawImage(QPointF(iconArea.x() + (iconArea.width() - fittedSize.width()) / 2,
                          iconArea.y() + (iconArea.height() - fittedSize.height()) / 2),
        fitted);
    painter.end();
    return QPixmap::fromImage(cell);
}

QPixmap loadPicture(const QString& icon, bool entryIcon = false)
{
    if (icon.isEmpty())
        return {};
    const QString key = entryIcon ? QStringLiteral("\t") + icon : icon;
    if (const QPixmap* hit = pictureCache().object(key))
        return *hit;
    const QPixmap picture = makePicture(icon, entryIcon);
    keep(key, picture);
    return picture;
}

// Without a highlighted picture of its own, a cell shows its picture on the
// skin's icon background while highlighted, the way the skin's pictures do.
QPixmap highlightedPicture(const QPixmap& normal, const QString& iconBackground)
{
    const QString key
        = QStringLiteral("\n") + iconBackground + QLatin1Char('\n') + QString::number(normal.cacheKey());
    if (const QPixmap* hit = pictureCache().object(key))
        return *hit;
    QPixmap background = readPicture(iconBackground);
    if (!background.isNull() && !normal.isNull()) {
        // Where the label shows the picture alone (at the left, in the
        // middle of the height), so it stays in place when highlighted.
        QPainter painter(&background);
        const QSize size = logicalSize(normal.toImage());
        painter.drawPixmap(0, (ViewItem::cellSize - size.height()) / 2, normal);
    }
    const QPixmap picture = background.isNull() ? normal : background;
    keep(key, picture);
    return picture;
}

QFont cellFont()
{
    QFont font(QStringLiteral("Sans"), 10);
    font.setWeight(QFont::Bold);
    return font;
}

// The longest run of whole words of `text` that fits `width` with an
// ellipsis after it; a first word too wide for that is cut inside.
QString cutAtWord(const QString& text, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const QString ellipsis(QChar(0x2026));
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString fitting;
    for (int n = 1; n <= words.size(); ++n) {
        const QString candidate = words.mid(0, n).join(QLatin1Char(' ')) + ellipsis;
        if (metrics.horizontalAdvance(candidate) > width)
            break;
        fitting = candidate;
    }
    return fitting.isEmpty() ? metrics.elidedText(text, Qt::ElideRight, width) : fitting;
}

// The name as a cell shows it: as it is when it fits on two lines of the
// cell's width; else its first line broken at a word boundary and as much of
// the rest as fits the second, cut with an ellipsis. `cut` tells which.
QString fittedName(const QString& text, const QFont& font, int width, bool* cut)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<QTextLine> lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << line;
    }
    layout.endLayout();

    *cut = lines.size() > 2;
    for (const QTextLine& line : lines)
        *cut = *cut || line.naturalTextWidth() > width;
    if (!*cut)
        return text;

    const QFontMetrics metrics(font);
    const int firstEnd = lines.first().textStart() + lines.first().textLength();
    const QString first = cutAtWord(text.left(firstEnd).trimmed(), metrics, width);
    const QString rest = cutAtWord(text.mid(firstEnd).trimmed(), metrics, width);
    return rest.isEmpty() ? first : first + QLatin1Char('\n') + rest;
}

// Word-wrapped, top-aligned, horizontally centred.
constexpr int nameFlags = Qt::TextWordWrap | Qt::AlignTop | Qt::AlignHCenter;
constexpr int nameTop = 90;

// The lines a name is drawn in: a cut name has them already, a whole one is
// wrapped at words as the toolkit wraps it.
QStringList nameLines(const QString& text, bool cut, const QFont& font, int width)
{
    if (cut)
        return text.split(QLatin1Char('\n'));
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

// From one line of a name to the next, in whole pixels: the font's own line
// spacing, rounded up as the toolkit rounds a line's height. Taken without
// hinting, because whether hinted metrics are whole pixels depends on the Qt
// release (6.8 rounds them, 6.4 does not), and a name must look the same
// under both.
int nameLineStep(const QFont& font, const QPaintDevice* device)
{
    QFont unhinted = font;
    unhinted.setHintingPreference(QFont::PreferNoHinting);
    return qCeil(QFontMetricsF(unhinted, device).lineSpacing());
}

} // namespace

ViewItem::ViewItem(QWidget* parent, std::unique_ptr<ApplicationItem> item, const QString& text,
    const QString& desc, const QString& icon, const QString& selectedIcon, const QColor& textColor,
    const QColor& selectedTextColor, const QString& iconBackground)
    : QLabel(parent)
    , text(text)
    , description(desc == text ? QString() : desc)
    , shownText(fittedName(text, cellFont(), cellSize, &nameCut))
    , appItem(std::move(item))
    , normalPixmap(loadPicture(icon.isEmpty() && appItem && !appItem->isFolder
              ? QString::fromLatin1(genericApplicationIcon)
              : icon,
          appItem && appItem->iconFromDesktopEntry))
    , selectedPixmap(selectedIcon.isEmpty() ? highlightedPicture(normalPixmap, iconBackground)
                                            : loadPicture(selectedIcon))
    , textColor(textColor)
    , selectedTextColor(selectedTextColor)
    , launchTimer(std::make_unique<QTimer>())
{
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    // Only assistive technology gets the description; one that merely
    // repeats the name would be read out twice.
    setAccessibleName(text);
    setAccessibleDescription(description);
    setFixedSize(cellSize, cellSize);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, textColor);
    setPalette(pal);
    setPixmap(normalPixmap);
    if (nameCut)
        setToolTip(text);
    launchTimer->setSingleShot(true);
    // A coarse timer may end the lock a little early.
    launchTimer->setTimerType(Qt::PreciseTimer);
    connect(launchTimer.get(), &QTimer::timeout, this, &ViewItem::slotLaunchTimeout);

    gesture = new CellGesture(this);
    connect(gesture, &CellGesture::dragStarted, this, &ViewItem::dragStarted);
    connect(gesture, &CellGesture::dragMoved, this, &ViewItem::dragMoved);
    connect(gesture, &CellGesture::longPressed, this, &ViewItem::menuRequested);
}

ViewItem::~ViewItem()
{
    launchTimer->stop();
}

void ViewItem::clearPictureCache()
{
    pictureCache().clear();
}

void ViewItem::setMarkedNew(bool on)
{
    if (markedNew == on)
        return;
    markedNew = on;
    const QString mark = tr("new");
    setAccessibleDescription(!on    ? description
            : description.isEmpty() ? mark
                                    : mark + QStringLiteral(": ") + description);
    update();
}

void ViewItem::setSelected(bool on)
{
    if (on) {
        setPixmap(selectedPixmap);
        // Emitted before the flag changes: the view switches the previous
        // cell off while handling it.
        Q_EMIT activated();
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
    if (e->button() == Qt::LeftButton)
        gesture->press(e);
    else
        gesture->cancel();
}

void ViewItem::mouseReleaseEvent(QMouseEvent* e)
{
    // The menu opens once the right button is up: opened on the press, the
    // release that follows would land in it (or, while its grab is still
    // being set up, outside it and close it again).
    if (e->button() == Qt::RightButton) {
        Q_EMIT menuRequested(e->globalPosition().toPoint());
        return;
    }
    if (e->button() != Qt::LeftButton)
        return;
    // The launch is asked for once the press turned out to be a tap; the
    // lock keeps the second click of a double click (and impatient repeated
    // clicks) from starting it again.
    switch (gesture->release(e)) {
    case CellGesture::Release::Tap:
        if (launchEnabled) {
            lockLaunch();
            Q_EMIT launch(appItem.get());
        }
        break;
    case CellGesture::Release::DragEnd:
        Q_EMIT dragEnded(e->globalPosition().toPoint());
        break;
    case CellGesture::Release::None:
        break;
    }
}

// The second press of a double click is no press of its own: its release
// launches nothing.
void ViewItem::mouseDoubleClickEvent(QMouseEvent*) { }

void ViewItem::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() & Qt::LeftButton)
        gesture->move(e);
    else if (!selected)
        setSelected(true);
}

void ViewItem::contextMenuEvent(QContextMenuEvent* e)
{
    // The pointer's menu is opened by the release of the right button; from
    // the keyboard the view opens the menu of the highlighted cell.
    if (e->reason() == QContextMenuEvent::Mouse)
        e->accept();
    else
        e->ignore();
}

void ViewItem::paintEvent(QPaintEvent* e)
{
    QLabel::paintEvent(e);
    QPainter painter(this);
    painter.setFont(cellFont());
    if (selected)
        painter.setPen(selectedTextColor);
    // A cut name has its lines already; wrapping it again could only differ
    // by rounding. Each line is drawn on its own, at a whole-pixel step.
    const int flags = nameCut ? nameFlags & ~Qt::TextWordWrap : nameFlags;
    const int w = painter.boundingRect(QRect(0, 0, cellSize, cellSize), flags, shownText).width();
    const int step = nameLineStep(painter.font(), this);
    const QStringList lines = nameLines(shownText, nameCut, painter.font(), cellSize);
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(
            QRect((cellSize - w) / 2, nameTop + i * step, w, step), nameFlags & ~Qt::TextWordWrap, lines[i]);
    if (markedNew)
        paintNewMark(painter);
}

void ViewItem::paintNewMark(QPainter& painter) const
{
    // A small framed word in the top right corner, clear of the icon area.
    QFont font = cellFont();
    font.setPointSize(7);
    painter.setFont(font);
    const QString mark = tr("new");
    const QFontMetrics metrics(font);
    const int w = metrics.horizontalAdvance(mark) + 8;
    const int h = metrics.height() + 2;
    const QRectF badge(cellSize - w - 3.5, 3.5, w, h);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(selected ? selectedTextColor : textColor, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(badge, h / 2.0, h / 2.0);
    painter.drawText(badge, Qt::AlignCenter, mark);
}
