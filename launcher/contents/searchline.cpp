// SPDX-License-Identifier: GPL-2.0-or-later
#include "searchline.h"

#include <QAccessible>
#include <QAction>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>

namespace {

bool isGridKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_F1:
        return true;
    default:
        return false;
    }
}

} // namespace

SearchLine::SearchLine(QWidget* parent)
    : QLineEdit(parent)
{
    setObjectName(QStringLiteral("searchLine"));
    setFrame(false);
    // The line is never empty while it is shown (emptied, it closes), so its
    // clear button is always there; the toolkit's own would fade in on every
    // first key, a sixth of a second after the results are painted.
    QAction* clearAction
        = addAction(style()->standardIcon(QStyle::SP_LineEditClearButton), QLineEdit::TrailingPosition);
    clearAction->setText(tr("Clear"));
    clearAction->setToolTip(tr("Clear"));
    connect(clearAction, &QAction::triggered, this, &QLineEdit::clear);
    setPlaceholderText(tr("Type the name of a program"));
    setAccessibleName(tr("Search"));
    setFocusPolicy(Qt::StrongFocus);
    QFont big(QStringLiteral("Sans"), 12);
    big.setWeight(QFont::Bold);
    setFont(big);
    // The bar's picture shows through: the line draws only a light field.
    setAttribute(Qt::WA_TranslucentBackground);
    setTextMargins(6, 0, 0, 0);
}

void SearchLine::setColors(const QColor& text, const QColor& hint)
{
    QPalette colors = palette();
    colors.setColor(QPalette::Text, text);
    colors.setColor(QPalette::PlaceholderText, hint);
    colors.setBrush(QPalette::Base, Qt::transparent);
    colors.setColor(QPalette::Highlight, text);
    colors.setColor(QPalette::HighlightedText, Qt::white);
    setPalette(colors);
    frameColor = text;
    update();
}

void SearchLine::setResultCount(int count)
{
    const QString said = count == 0 ? tr("No results")
        : count == 1                ? tr("1 result")
                                    : tr("%1 results").arg(count);
    if (said == accessibleDescription())
        return;
    setAccessibleDescription(said);
    // Screen readers read the description of the focused object when it changes.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

bool SearchLine::event(QEvent* e)
{
    // Tab would move the focus before keyPressEvent saw it.
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            Q_EMIT gridKey(key);
            return true;
        }
    }
    return QLineEdit::event(e);
}

void SearchLine::keyPressEvent(QKeyEvent* e)
{
    if (isGridKey(e->key()) && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        Q_EMIT gridKey(e);
        return;
    }
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Q_EMIT accepted();
        return;
    case Qt::Key_Escape:
        Q_EMIT cancelled();
        return;
    default:
        QLineEdit::keyPressEvent(e);
    }
}

void SearchLine::paintEvent(QPaintEvent* e)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor field(Qt::white);
        field.setAlpha(215);
        painter.setBrush(field);
        QColor edge = frameColor;
        edge.setAlpha(hasFocus() ? 255 : 120);
        painter.setPen(QPen(edge, 1.5));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
    }
    QLineEdit::paintEvent(e);
}
