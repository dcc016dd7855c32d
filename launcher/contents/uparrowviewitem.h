// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "folderbar.h"

#include <QColor>
#include <QFrame>
#include <QPixmap>
#include <QString>

// The back button at the right end of the folder bar. The page composer gives
// it its pictures, colours, text and size; it lights up under the pointer and
// asks the view to close the folder when clicked.
class UpArrowViewItem : public QFrame {
    Q_OBJECT

public:
    // Columns at the left of the picture that the text never covers.
    static constexpr int textLeft = FolderBar::buttonLeftPart;

    explicit UpArrowViewItem(QWidget* parent, const char* name = nullptr, Qt::WindowFlags f = {});

    // Stores the text and returns its single-line width in the button font.
    int setLabel(const QString& text, int width, int height);
    void setNormalPixmap(const QPixmap& pixmap);
    void setHighlightPixmap(const QPixmap& pixmap);
    void setNormalTextColor(const QColor& color);
    void setHighlightTextColor(const QColor& color);

    QString label() const { return text; }

Q_SIGNALS:
    void closeFolder();

protected Q_SLOTS:
    void paintEvent(QPaintEvent* _pEvent) override;
    void mousePressEvent(QMouseEvent* _pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    QString text;
    QColor highlightTextColor;
    QColor normalTextColor;
    QPixmap highlightPixmap;
    QPixmap normalPixmap;
    bool highlighted = false;
};
