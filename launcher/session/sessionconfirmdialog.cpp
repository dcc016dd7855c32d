// SPDX-License-Identifier: GPL-2.0-or-later
#include "sessionconfirmdialog.h"

#include "sessionskin.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Builds a modeless-capable question box for one session choice and supplies its wording. The
// constructor takes title, question and confirming button from actionText() and question(), so
// they match the choice. The dialog carries nothing out itself: its buttons end in accept() or
// reject(), and whoever created it acts on the resulting signals.
SessionConfirmDialog::SessionConfirmDialog(Choice choice, const SimpleSettings* settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
    , chosen(choice)
{
    setWindowTitle(actionText(choice));
    setPalette(sessionPalette(settings));
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->setSpacing(14);
    auto* text = new QLabel(question(choice), this);
    text->setWordWrap(true);
    QFont font(QStringLiteral("Sans"), 11);
    font.setWeight(QFont::Bold);
    text->setFont(font);
    layout->addWidget(text);
    // A screen reader says the question with the dialog's name.
    setAccessibleDescription(question(choice));

    auto* buttons = new QDialogButtonBox(this);
    confirm = buttons->addButton(actionText(choice), QDialogButtonBox::AcceptRole);
    // The roles, not the order of these calls, decide where the buttons stand, as the box follows
    // the platform's layout.
    QPushButton* cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    confirm->setDefault(true);
    confirm->setAutoDefault(true);
    // With this, Return presses Cancel once the focus has moved there, instead of the default
    // button.
    cancel->setAutoDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Set explicitly so the first key press reaches the confirming button.
    confirm->setFocus();
    setMinimumWidth(320);
}

QString SessionConfirmDialog::actionText(Choice choice)
{
    switch (choice) {
    case Choice::Lock:
        return tr("Lock");
    case Choice::LogOut:
        return tr("Log out");
    case Choice::Restart:
        return tr("Restart");
    case Choice::ShutDown:
        return tr("Shut down");
    }
    // Reached only by a value outside the enumeration, which gives an empty text.
    return {};
}

QString SessionConfirmDialog::question(Choice choice)
{
    switch (choice) {
    case Choice::Lock:
        return tr("Lock the screen? Your password unlocks it.");
    case Choice::LogOut:
        return tr("Log out now? Programs that are still open are closed.");
    case Choice::Restart:
        return tr("Restart the computer now? Programs that are still open are closed.");
    case Choice::ShutDown:
        return tr("Shut down the computer now? Programs that are still open are closed.");
    }
    return {};
}
