// SPDX-License-Identifier: GPL-2.0-or-later
#include "velkcustomizerwidgetbase.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>

namespace {

// Builds the customiser's widgets and nested layouts and sets their texts. The constructor creates
// each widget as a child of the window, adds it to a box layout and adds each finished box to the
// one around it, which ties the box to the window. Texts are set only in languageChange, run once
// at the end of construction and again on a language change event, so it needs all labels, buttons
// and lists to exist.
template<typename Layout> Layout* makeBox(const char* name)
{
    auto* layout = new Layout;
    layout->setObjectName(QString::fromLatin1(name));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    return layout;
}

QPushButton* makeButton(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    // Gives short captions a common least width; a height of 0 sets no minimum, leaving it to the
    // button itself.
    button->setMinimumSize(80, 0);
    return button;
}

} // namespace

VelkCustomizerWidgetBase::VelkCustomizerWidgetBase(QWidget* parent, const char* name, Qt::WindowFlags fl)
    : QWidget(parent, fl)
{
    // A null name, the default, falls back to the class name, also for the derived widget.
    setObjectName(QString::fromLatin1(name ? name : "VelkCustomizerWidgetBase"));

    // Only this outermost layout is installed on the window and has a margin; the nested boxes
    // have none, so margins don't add up.
    VelkCustomizerWidgetBaseLayout = new QVBoxLayout(this);
    VelkCustomizerWidgetBaseLayout->setObjectName(QStringLiteral("VelkCustomizerWidgetBaseLayout"));
    VelkCustomizerWidgetBaseLayout->setContentsMargins(11, 11, 11, 11);
    VelkCustomizerWidgetBaseLayout->setSpacing(6);

    textLabel1 = new QLabel(this);
    textLabel1->setObjectName(QStringLiteral("textLabel1"));
    textLabel1->setWordWrap(true);
    textLabel1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    VelkCustomizerWidgetBaseLayout->addWidget(textLabel1);

    // Holds the two halves side by side: layout11 on the left, layout8 on the right.
    layout12 = makeBox<QHBoxLayout>("layout12");

    layout11 = makeBox<QVBoxLayout>("layout11");
    textLabel2 = new QLabel(this);
    textLabel2->setObjectName(QStringLiteral("textLabel2"));
    layout11->addWidget(textLabel2);

    layout10 = makeBox<QHBoxLayout>("layout10");
    m_availableListBox = new QListWidget(this);
    m_availableListBox->setObjectName(QStringLiteral("m_availableListBox"));
    layout10->addWidget(m_availableListBox);

    layout5 = makeBox<QVBoxLayout>("layout5");
    // Expanding spacers above and below share the spare height, which keeps Add and Remove
    // vertically centred beside the list.
    spacer1 = new QSpacerItem(21, 41, QSizePolicy::Minimum, QSizePolicy::Expanding);
    layout5->addItem(spacer1);
    m_btnAdd = makeButton(this, "m_btnAdd");
    layout5->addWidget(m_btnAdd);
    m_btnRemove = makeButton(this, "m_btnRemove");
    layout5->addWidget(m_btnRemove);
    spacer2 = new QSpacerItem(31, 41, QSizePolicy::Minimum, QSizePolicy::Expanding);
    layout5->addItem(spacer2);
    layout10->addLayout(layout5);
    layout11->addLayout(layout10);
    layout12->addLayout(layout11);

    layout8 = makeBox<QVBoxLayout>("layout8");
    textLabel3 = new QLabel(this);
    textLabel3->setObjectName(QStringLiteral("textLabel3"));
    layout8->addWidget(textLabel3);

    layout7 = makeBox<QHBoxLayout>("layout7");
    m_currentListBox = new QListWidget(this);
    m_currentListBox->setObjectName(QStringLiteral("m_currentListBox"));
    layout7->addWidget(m_currentListBox);

    layout4 = makeBox<QVBoxLayout>("layout4");
    m_btnUp = makeButton(this, "m_btnUp");
    layout4->addWidget(m_btnUp);
    m_btnDown = makeButton(this, "m_btnDown");
    layout4->addWidget(m_btnDown);
    // The only spacer in this column comes last, so Up and Down stay at the top.
    spacer3 = new QSpacerItem(31, 245, QSizePolicy::Minimum, QSizePolicy::Expanding);
    layout4->addItem(spacer3);
    layout7->addLayout(layout4);
    layout8->addLayout(layout7);
    layout12->addLayout(layout8);
    VelkCustomizerWidgetBaseLayout->addLayout(layout12);

    Layout1 = makeBox<QHBoxLayout>("Layout1");
    // Takes up the spare width before the buttons, pushing OK and Cancel to the far end of the
    // row.
    spacer4 = new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    Layout1->addItem(spacer4);
    m_btnOk = makeButton(this, "m_btnOk");
    m_btnOk->setAutoDefault(true);
    m_btnOk->setDefault(true);
    Layout1->addWidget(m_btnOk);
    m_btnCancel = makeButton(this, "m_btnCancel");
    m_btnCancel->setAutoDefault(true);
    Layout1->addWidget(m_btnCancel);
    VelkCustomizerWidgetBaseLayout->addLayout(Layout1);

    // Must come before the resize, because the minimum size hint depends on the texts. Called from
    // a constructor, it runs this class's version even if a derived class overrides it.
    languageChange();
    // Takes the larger value in each direction: a hint of 700 by 400 gives 700 by 437.
    resize(QSize(618, 437).expandedTo(minimumSizeHint()));

    // A label's mnemonic moves the focus to its buddy, so V reaches the left list and F the right
    // one.
    textLabel2->setBuddy(m_availableListBox);
    textLabel3->setBuddy(m_currentListBox);
}

// Nothing to delete by hand: the widgets are children of the window, and the layouts own their
// nested boxes and spacers.
VelkCustomizerWidgetBase::~VelkCustomizerWidgetBase() = default;

void VelkCustomizerWidgetBase::changeEvent(QEvent* event)
{
    // Qt sends this event when a translator is installed or removed, so an open window changes
    // language without being rebuilt.
    if (event->type() == QEvent::LanguageChange)
        languageChange();
    QWidget::changeEvent(event);
}

void VelkCustomizerWidgetBase::languageChange()
{
    setWindowTitle(tr("Customize"));
    textLabel1->setText(tr("Use the Add button to add items from Available Favorites into your "
                           "Current Favorites list.\nUse the up and down arrows to specify the "
                           "order of your Favorites on the tab."));
    // The mnemonics in these source texts all differ (V, A, R, F, U, D, O, C); a repeated letter
    // would make its shortcut ambiguous.
    textLabel2->setText(tr("A&vailable Favorites:"));
    m_btnAdd->setText(tr("&Add"));
    m_btnRemove->setText(tr("&Remove"));
    textLabel3->setText(tr("Current &Favorites:"));
    m_btnUp->setText(tr("&Up"));
    m_btnDown->setText(tr("&Down"));
    m_btnOk->setText(tr("&OK"));
    m_btnCancel->setText(tr("&Cancel"));
    // The captions above the lists name them for assistive technology, said
    // without mnemonic and colon.
    m_availableListBox->setAccessibleName(tr("Available Favorites"));
    m_currentListBox->setAccessibleName(tr("Current Favorites"));
}
