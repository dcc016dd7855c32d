// SPDX-License-Identifier: GPL-2.0-or-later
#include "sessioncontrol.h"

#include "densepicture.h"
#include "paths.h"
#include "picturefile.h"
#include "sessionprogram.h"
#include "sessionskin.h"
#include "simplesettings.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

constexpr int margin = 8; // left and right of the picture and the word
constexpr int pictureGap = 3; // between the word and the picture, as in the help area
constexpr int textFlags = Qt::AlignLeft | Qt::TextSingleLine;

int indexOf(SessionControl::Choice choice)
{
    return int(choice);
}

int logicalWidth(const QPixmap& picture)
{
    return qRound(picture.deviceIndependentSize().width());
}

int logicalHeight(const QPixmap& picture)
{
    return qRound(picture.deviceIndependentSize().height());
}

} // namespace

SessionControl::SessionControl(
    const SimpleSettings* settings, QWidget* parent, std::unique_ptr<LogindClient> logind)
    : QAbstractButton(parent)
    , currentSettings(settings)
    , logindClient(logind ? std::move(logind) : std::make_unique<LogindClient>())
{
    setObjectName(QStringLiteral("session control"));
    setText(tr("Session"));
    setAccessibleName(tr("Session"));
    setAccessibleDescription(tr("Lock, log out, restart or shut down"));
    setToolTip(tr("Lock, log out, restart or shut down"));
    // A click opens the menu without taking the keyboard from the grid.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover, true);
    font = QFont(QStringLiteral("Sans"), 11);
    font.setWeight(QFont::Bold);

    entryMenu = new QMenu(this);
    entryMenu->setAccessibleName(tr("Session"));
    entryMenu->installEventFilter(this);
    for (const Choice choice : { Choice::Lock, Choice::LogOut, Choice::Restart, Choice::ShutDown }) {
        QAction* entry = entryMenu->addAction(SessionConfirmDialog::actionText(choice));
        connect(entry, &QAction::triggered, this, [this, choice] { ask(choice); });
        actions[indexOf(choice)] = entry;
    }
    connect(entryMenu, &QMenu::aboutToShow, this, [this] {
        // The session program or logind's answer may have changed since.
        updateOffers();
        logindClient->refresh();
    });
    connect(entryMenu, &QMenu::aboutToHide, this, [this] {
        update();
        // After the menu has given the focus back to where it was opened.
        QTimer::singleShot(0, this, [this] {
            if (focusBefore && !entryMenu->isVisible())
                focusBefore->setFocus();
            focusBefore = nullptr;
            // A chosen entry has put its question on screen by now.
            if (!entryMenu->isVisible() && !question)
                Q_EMIT putAway();
        });
    });
    connect(logindClient.get(), &LogindClient::offersChanged, this, &SessionControl::updateOffers);
    connect(logindClient.get(), &LogindClient::refused, this, &SessionControl::showRefusal);
    connect(this, &QAbstractButton::clicked, this, &SessionControl::openMenu);

    loadSkin();
    updateOffers();
    logindClient->refresh();
}

SessionControl::~SessionControl()
{
    delete question;
}

void SessionControl::setSettings(const SimpleSettings* settings)
{
    currentSettings = settings;
    updateOffers();
    loadSkin();
    if (question)
        question->setPalette(sessionPalette(settings));
    updateGeometry();
    update();
}

void SessionControl::loadSkin()
{
    const auto load = [](const QString& path) { return QPixmap::fromImage(PictureFile::read(path)); };
    barPicture = load(currentSettings ? currentSettings->barBackground : QString());
    selLeft = load(currentSettings ? currentSettings->selTabLeft : QString());
    selBody = load(currentSettings ? currentSettings->selTabBackground : QString());
    selRight = load(currentSettings ? currentSettings->selTabRight : QString());
    controlPicture
        = QPixmap::fromImage(loadDensePicture(Paths::dataFile(QStringLiteral("session.png")), screenRatio()));
    entryMenu->setPalette(sessionPalette(currentSettings));
}

QAction* SessionControl::action(Choice choice) const
{
    QAction* entry = actions[indexOf(choice)];
    return entry->isVisible() ? entry : nullptr;
}

bool SessionControl::allowedBySite(Choice choice) const
{
    if (!currentSettings)
        return true;
    switch (choice) {
    case Choice::Lock:
        return currentSettings->site.lock;
    case Choice::LogOut:
        return currentSettings->site.logout;
    case Choice::Restart:
        return currentSettings->site.restart;
    case Choice::ShutDown:
        return currentSettings->site.shutdown;
    }
    return false;
}

bool SessionControl::offersAnything() const
{
    for (const QAction* entry : actions)
        if (entry->isVisible())
            return true;
    return false;
}

void SessionControl::updateOffers()
{
    const bool before = offersAnything();
    const auto offer = [this](Choice choice, bool possible) {
        actions[indexOf(choice)]->setVisible(possible && allowedBySite(choice));
    };
    offer(Choice::Lock, true);
    offer(Choice::LogOut, SessionProgram::fromEnvironment() > 0);
    offer(Choice::Restart, logindClient->isOffered(LogindClient::Action::Reboot));
    offer(Choice::ShutDown, logindClient->isOffered(LogindClient::Action::PowerOff));
    if (offersAnything() != before)
        Q_EMIT offersChanged();
}

QSize SessionControl::sizeHint() const
{
    const QSize text = QFontMetrics(font, this).size(textFlags, this->text());
    const int height = qMax(32, qMax(text.height(), logicalHeight(controlPicture)));
    return QSize(margin + text.width() + pictureGap + logicalWidth(controlPicture) + margin, height);
}

void SessionControl::openMenu()
{
    if (entryMenu->isVisible())
        return;
    updateOffers();
    QAction* first = nullptr;
    for (QAction* entry : actions)
        if (!first && entry->isVisible())
            first = entry;
    if (!first)
        return;
    QWidget* focus = QApplication::focusWidget();
    focusBefore = focus != this ? focus : nullptr;
    entryMenu->popup(mapToGlobal(QPoint(0, height())));
    // The keyboard is in the menu at once, its first entry highlighted, so
    // a screen reader says where the user is.
    entryMenu->setActiveAction(first);
    update();
}

void SessionControl::dismiss()
{
    entryMenu->hide();
    if (question)
        question->reject();
}

void SessionControl::ask(Choice choice)
{
    if (question)
        question->reject();
    // No parent: a dialog belonging to the desktop window would be kept
    // below the programs with it.
    auto* dialog = new SessionConfirmDialog(choice, currentSettings);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, choice] { carryOut(choice); });
    // Window managers give the desktop window no focus of their own: the
    // keys go back to the grid when the question is put away.
    connect(dialog, &QDialog::rejected, this, [this] {
        window()->activateWindow();
        Q_EMIT putAway();
    });
    question = dialog;
    if (const QScreen* where = screen())
        dialog->move(where->geometry().center()
            - QPoint(dialog->sizeHint().width() / 2, dialog->sizeHint().height() / 2));
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void SessionControl::carryOut(Choice choice)
{
    // The site may have taken the entry away while its question was open.
    if (!allowedBySite(choice))
        return;
    switch (choice) {
    case Choice::Lock:
        Q_EMIT lockRequested();
        break;
    case Choice::LogOut:
        // The entry was offered because a session program was there; if it
        // went meanwhile, there is nothing left to end.
        SessionProgram::endSession();
        break;
    case Choice::Restart:
        logindClient->request(LogindClient::Action::Reboot);
        break;
    case Choice::ShutDown:
        logindClient->request(LogindClient::Action::PowerOff);
        break;
    }
}

void SessionControl::showRefusal(LogindClient::Action action, const QString& reason)
{
    const QString what = action == LogindClient::Action::Reboot ? tr("The computer was not restarted.")
                                                                : tr("The computer was not shut down.");
    refusal = std::make_unique<QMessageBox>(QMessageBox::Warning, tr("Session"),
        reason.isEmpty() ? what : what + QLatin1Char('\n') + reason, QMessageBox::Ok);
    refusal->setWindowFlag(Qt::WindowStaysOnTopHint);
    refusal->setPalette(sessionPalette(currentSettings));
    refusal->show();
    refusal->raise();
    refusal->activateWindow();
}

void SessionControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    // Drawn like a tab: the bar behind it, the current tab's look while it is
    // pointed at, has the keyboard or has its menu open.
    const bool lit = hovered || hasFocus() || entryMenu->isVisible() || isDown();
    if (!barPicture.isNull())
        painter.drawTiledPixmap(QRect(0, 0, w, h), barPicture);
    if (lit && !selBody.isNull()) {
        painter.drawTiledPixmap(QRect(1, 1, w - 2, selBody.height()), selBody);
        painter.drawPixmap(0, 1, selLeft);
        painter.drawPixmap(w - logicalWidth(selRight), 1, selRight);
    }
    QColor colour = palette().color(QPalette::ButtonText);
    if (currentSettings) {
        const QColor skin = lit ? currentSettings->selTabTextColor : currentSettings->tabTextColor;
        if (skin.isValid())
            colour = skin;
    }
    painter.setFont(font);
    painter.setPen(QPen(colour, 0, Qt::SolidLine));
    const QSize text = QFontMetrics(font, this).size(textFlags, this->text());
    const int group = text.width() + pictureGap + logicalWidth(controlPicture);
    const int left = (w - group) / 2;
    painter.drawText(
        QRect(left, (h - text.height()) / 2, text.width(), text.height()), textFlags, this->text());
    painter.drawPixmap(
        left + text.width() + pictureGap, (h - logicalHeight(controlPicture)) / 2, controlPicture);
    if (hasFocus()) {
        // The keyboard's place must show in every mode, not only by colour.
        painter.setPen(QPen(colour, 1, Qt::DotLine));
        painter.drawRect(QRect(3, 4, w - 7, h - 9));
    }
}

bool SessionControl::eventFilter(QObject* object, QEvent* event)
{
    // The menu opens on Ctrl+Alt+Delete, taken before the modifiers' own
    // presses reach the program when a screen reader's bridge holds keys
    // back: a late Alt must not close the menu, as an Alt press otherwise does.
    if (object == entryMenu && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Control:
        case Qt::Key_Meta:
        case Qt::Key_Shift:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
            return true;
        default:
            break;
        }
    }
    return QAbstractButton::eventFilter(object, event);
}

void SessionControl::keyPressEvent(QKeyEvent* event)
{
    // A screen reader's bridge holds keys back until its listeners have
    // seen them and then hands them to the widget that had the focus when
    // they were pressed: keys meant for the open menu may land here.
    if (entryMenu->isVisible()) {
        QCoreApplication::sendEvent(entryMenu, event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Down:
        event->accept();
        openMenu();
        return;
    default:
        QAbstractButton::keyPressEvent(event);
    }
}

void SessionControl::enterEvent(QEnterEvent* event)
{
    hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SessionControl::leaveEvent(QEvent* event)
{
    hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void SessionControl::focusInEvent(QFocusEvent* event)
{
    update();
    QAbstractButton::focusInEvent(event);
}

void SessionControl::focusOutEvent(QFocusEvent* event)
{
    update();
    QAbstractButton::focusOutEvent(event);
}
