// SPDX-License-Identifier: GPL-2.0-or-later
#include "cellmenu.h"

#include "iconlookup.h"
#include "picturefile.h"

#include <QAction>
#include <QIcon>
#include <QPixmap>

namespace {

// Builds a cell's menu once, in the constructor, from the facts and colours handed in: first the
// favourites entries or a note in their place, then the desktop actions, then the way to the
// editor. Each entry is wired to a signal of the menu, so whoever opens it carries out the choice.
constexpr int actionIconSize = 22;

// A desktop action's icon: a picture path as it is, else a name of the icon
// folders or theme.
QIcon actionIcon(const QString& icon)
{
    if (icon.isEmpty())
        return {};
    // A slash marks a path, so a plain name goes to the lookup below instead.
    if (icon.contains(QLatin1Char('/')))
        return QIcon(QPixmap::fromImage(PictureFile::read(icon)));
    const QImage found = IconLookup::picture(icon, actionIconSize);
    return found.isNull() ? QIcon() : QIcon(QPixmap::fromImage(found));
}

} // namespace

CellMenu::CellMenu(const Facts& facts, const Colors& colors, QWidget* parent)
    : QMenu(parent)
{
    // The menu deletes itself once closed, so it must be created with new and not used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setAccessibleName(tr("Menu of %1").arg(facts.name));
    setToolTipsVisible(true);

    // In the colours of the launcher's mode, whatever the style would derive
    // from them; entries tall enough for a finger.
    QColor note = colors.text;
    // Notes are drawn in the text colour at 170 of 255, paler than entries that can be chosen;
    // black text gives rgba(0, 0, 0, 170).
    note.setAlpha(170);
    const auto rgba = [](const QColor& color) {
        return QStringLiteral("rgba(%1, %2, %3, %4)")
            .arg(color.red())
            .arg(color.green())
            .arg(color.blue())
            .arg(color.alpha());
    };
    // All five colours go in with one call to arg(), numbered by place: %2, the text colour, also
    // draws the border and the separators.
    setStyleSheet(
        QStringLiteral("QMenu { background-color: %1; color: %2; border: 1px solid %2; padding: 4px 0; }"
                       "QMenu::item { padding: 7px 28px 7px 12px; background-color: transparent; }"
                       "QMenu::item:selected { background-color: %3; color: %4; }"
                       "QMenu::item:disabled { color: %5; }"
                       "QMenu::separator { height: 1px; background: %2; margin: 4px 8px; }")
            .arg(rgba(colors.page), rgba(colors.text), rgba(colors.highlight), rgba(colors.highlightedText),
                rgba(note)));

    // Tested before changeable, so favourites fixed by the site show neither entries nor the
    // locked note. The desktop actions below are offered in every case.
    if (facts.fixedBySite) {
    } else if (!facts.changeable) {
        addNote(tr("Favorites are locked and cannot be changed"));
    } else {
        switch (facts.favorite) {
        case Favorite::No:
            connect(addAction(tr("Add to Favorites")), &QAction::triggered, this, &CellMenu::addToFavorites);
            break;
        case Favorite::Yes:
            connect(addAction(tr("Remove from Favorites")), &QAction::triggered, this,
                &CellMenu::removeFromFavorites);
            break;
        case Favorite::ByLayout:
            addNote(tr("Always on Favorites: the layout puts it there"));
            break;
        }
        if (facts.canMoveEarlier) {
            QAction* earlier = addAction(tr("Move Left"));
            earlier->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Left));
            connect(earlier, &QAction::triggered, this, &CellMenu::moveEarlier);
        }
        if (facts.canMoveLater) {
            QAction* later = addAction(tr("Move Right"));
            later->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Right));
            connect(later, &QAction::triggered, this, &CellMenu::moveLater);
        }
    }

    if (!facts.actions.isEmpty()) {
        addSeparator();
        for (int i = 0; i < facts.actions.size(); ++i) {
            const DesktopAction& action = facts.actions.at(i);
            QAction* item = addAction(actionIcon(action.icon), action.name);
            // The index is captured by value, as facts is only a reference that may be gone when
            // the entry is chosen. The second action emits 1, whatever entries stand above it.
            connect(item, &QAction::triggered, this, [this, i] { Q_EMIT actionChosen(i); });
        }
    }

    // Offered even when the favourites are locked; only those fixed by the site leave it out.
    if (!facts.fixedBySite) {
        addSeparator();
        connect(addAction(tr("Edit favourites...")), &QAction::triggered, this, &CellMenu::editFavorites);
    }
}

void CellMenu::addNote(const QString& text)
{
    QAction* note = addAction(text);
    // Disabled, so the note can be read but not chosen, and it takes the paler colour of the style
    // sheet.
    note->setEnabled(false);
}
