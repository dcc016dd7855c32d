// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;

// The customiser's window layout: an explanation, the available applications
// with Add/Remove on the left, the current favourites with Up/Down on the
// right, OK and Cancel at the bottom. Behaviour lives in VelkCustomizerWidget.
class VelkCustomizerWidgetBase : public QWidget {
    Q_OBJECT

public:
    explicit VelkCustomizerWidgetBase(
        QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags fl = {});
    ~VelkCustomizerWidgetBase() override;

    QLabel* textLabel1 = nullptr;
    QLabel* textLabel2 = nullptr;
    QListWidget* m_availableListBox = nullptr;
    QPushButton* m_btnAdd = nullptr;
    QPushButton* m_btnRemove = nullptr;
    QLabel* textLabel3 = nullptr;
    QListWidget* m_currentListBox = nullptr;
    QPushButton* m_btnUp = nullptr;
    QPushButton* m_btnDown = nullptr;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;

protected:
    QVBoxLayout* VelkCustomizerWidgetBaseLayout = nullptr;
    QHBoxLayout* layout12 = nullptr;
    QVBoxLayout* layout11 = nullptr;
    QHBoxLayout* layout10 = nullptr;
    QVBoxLayout* layout5 = nullptr;
    QVBoxLayout* layout8 = nullptr;
    QHBoxLayout* layout7 = nullptr;
    QVBoxLayout* layout4 = nullptr;
    QHBoxLayout* Layout1 = nullptr;
    QSpacerItem* spacer1 = nullptr;
    QSpacerItem* spacer2 = nullptr;
    QSpacerItem* spacer3 = nullptr;
    QSpacerItem* spacer4 = nullptr;

    void changeEvent(QEvent* event) override;

protected Q_SLOTS:
    virtual void languageChange();
};
