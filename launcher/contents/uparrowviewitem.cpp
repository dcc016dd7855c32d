// SPDX-License-Identifier: GPL-2.0-or-later
#include "uparrowviewitem.h"

#include "folderbar.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int labelFlags = Qt::AlignLeft | Qt::TextSingleLine;
// The text strip leaves textLeft columns at the left and one at the right.
constexpr int stripInset = UpArrowViewItem::textLeft + 1;

} // namespace

UpArrowViewItem::UpArrowViewItem(QWidget* parent, const char* name, Qt::WindowFlags f)
    : QFrame(parent, f)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setContentsMargins(0, 0, 0, 0);
}

int UpArrowViewItem::setLabel(const QString& label, int width, int height)
{
    text = label;
    setAccessibleName(label);
    // Measured against this widget's device so that the width matches what
    // paintEvent will draw.
    const QFontMetrics metrics(FolderBar::font(), this);
    return metrics.boundingRect(QRect(0, 0, width, height), labelFlags, text).width();
}

void UpArrowViewItem::setNormalPixmap(const QPixmap& pixmap)
{
    normalPixmap = pixmap;
}

void UpArrowViewItem::setHighlightPixmap(const QPixmap& pixmap)
{
    highlightPixmap = pixmap;
}

void UpArrowViewItem::setNormalTextColor(const QColor& color)
{
    normalTextColor = color;
}

void UpArrowViewItem::setHighlightTextColor(const QColor& color)
{
    highlightTextColor = color;
}

void UpArrowViewItem::paintEvent(QPaintEvent*)
{
    // The picture is as large as the button, so the frame is not painted.
    QPainter painter(this);
    painter.setFont(FolderBar::font());
    painter.setBrush(Qt::NoBrush);
    painter.setPen(highlighted ? highlightTextColor : normalTextColor);
    painter.drawPixmap(0, 0, highlighted ? highlightPixmap : normalPixmap);
    const QRect bounds = painter.boundingRect(QRect(0, 0, width() - stripInset, height()), labelFlags, text);
    const int w = bounds.width();
    const int h = bounds.height();
    painter.drawText(
        QRect((width() - w - stripInset) / 2 + textLeft, (height() - h) / 2, w, h), labelFlags, text);
}

void UpArrowViewItem::mousePressEvent(QMouseEvent* _pEvent)
{
    if (_pEvent->button() == Qt::LeftButton)
        Q_EMIT closeFolder();
}

void UpArrowViewItem::mouseDoubleClickEvent(QMouseEvent*) { }

void UpArrowViewItem::enterEvent(QEnterEvent*)
{
    highlighted = true;
    repaint();
}

void UpArrowViewItem::leaveEvent(QEvent*)
{
    highlighted = false;
    repaint();
}
