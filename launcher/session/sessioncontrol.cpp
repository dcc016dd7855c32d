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
    , m_settings(settings)
    , m_logind(logind ? std::move(logind) : std::make_unique<LogindClient>())
{
    setObjectName(QStringLiteral("session control"));
    setText(tr("Session"));
    setAccessibleName(tr("Session"));
    setAccessibleDescription(tr("Lock, log out, restart or shut down"));
    setToolTip(tr("Lock, log out, restart or shut down"));
    // A click opens the menu without taking the keyboard from the grid.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover, true);
    m_font = QFont(QStringLiteral("Sans"), 11);
    m_font.setWeight(QFont::Bold);

    m_menu = new QMenu(this);
    m_menu->setAccessibleName(tr("Session"));
    m_menu->installEventFilter(this);
    for (const Choice choice : { Choice::Lock, Choice::LogOut, Choice::Restart, Choice::ShutDown }) {
        QAction* entry = m_menu->addAction(SessionConfirmDialog::actionText(choice));
        connect(entry, &QAction::triggered, this, [this, choice] { ask(choice); });
        m_actions[indexOf(choice)] = entry;
    }
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        // The session program or logind's answer may have changed since.
        updateOffers();
        m_logind->refresh();
    });
    connect(m_menu, &QMenu::aboutToHide, this, [this] {
        update();
        // After the menu has given the focus back to where it was opened.
        QTimer::singleShot(0, this, [this] {
            if (m_focusBefore && !m_menu->isVisible())
                m_focusBefore->setFocus();
            m_focusBefore = nullptr;
            // A chosen entry has put its question on screen by now.
            if (!m_menu->isVisible() && !m_dialog)
                Q_EMIT putAway();
        });
    });
    connect(m_logind.get(), &LogindClient::offersChanged, this, &SessionControl::updateOffers);
    connect(m_logind.get(), &LogindClient::refused, this, &SessionControl::showRefusal);
    connect(this, &QAbstractButton::clicked, this, &SessionControl::openMenu);

    loadSkin();
    updateOffers();
    m_logind->refresh();
}

SessionControl::~SessionControl()
{
    delete m_dialog;
}

void SessionControl::setSettings(const SimpleSettings* settings)
{
    m_settings = settings;
    updateOffers();
    loadSkin();
    if (m_dialog)
        m_dialog->setPalette(sessionPalette(settings));
    updateGeometry();
    update();
}

void SessionControl::loadSkin()
{
    const auto load = [](const QString& path) { return QPixmap::fromImage(PictureFile::read(path)); };
    m_bar = load(m_settings ? m_settings->barBackground : QString());
    m_selLeft = load(m_settings ? m_settings->selTabLeft : QString());
    m_selBody = load(m_settings ? m_settings->selTabBackground : QString());
    m_selRight = load(m_settings ? m_settings->selTabRight : QString());
    m_picture
        = QPixmap::fromImage(loadDensePicture(Paths::dataFile(QStringLiteral("session.png")), screenRatio()));
    m_menu->setPalette(sessionPalette(m_settings));
}

QAction* SessionControl::action(Choice choice) const
{
    QAction* entry = m_actions[indexOf(choice)];
    return entry->isVisible() ? entry : nullptr;
}

bool SessionControl::allowedBySite(Choice choice) const
{
    if (!m_settings)
        return true;
    switch (choice) {
    case Choice::Lock:
        return m_settings->site.lock;
    case Choice::LogOut:
        return m_settings->site.logout;
    case Choice::Restart:
        return m_settings->site.restart;
    case Choice::ShutDown:
        return m_settings->site.shutdown;
    }
    return false;
}

bool SessionControl::offersAnything() const
{
    for (const QAction* entry : m_actions)
        if (entry->isVisible())
            return true;
    return false;
}

void SessionControl::updateOffers()
{
    const bool before = offersAnything();
    const auto offer = [this](Choice choice, bool possible) {
        m_actions[indexOf(choice)]->setVisible(possible && allowedBySite(choice));
    };
    offer(Choice::Lock, true);
    offer(Choice::LogOut, SessionProgram::fromEnvironment() > 0);
    offer(Choice::Restart, m_logind->isOffered(LogindClient::Action::Reboot));
    offer(Choice::ShutDown, m_logind->isOffered(LogindClient::Action::PowerOff));
    if (offersAnything() != before)
        Q_EMIT offersChanged();
}

QSize SessionControl::sizeHint() const
{
    const QSize text = QFontMetrics(m_font, this).size(textFlags, this->text());
    const int height = qMax(32, qMax(text.height(), logicalHeight(m_picture)));
    return QSize(margin + text.width() + pictureGap + logicalWidth(m_picture) + margin, height);
}

void SessionControl::openMenu()
{
    if (m_menu->isVisible())
        return;
    updateOffers();
    QAction* first = nullptr;
    for (QAction* entry : m_actions)
        if (!first && entry->isVisible())
            first = entry;
    if (!first)
        return;
    QWidget* focus = QApplication::focusWidget();
    m_focusBefore = focus != this ? focus : nullptr;
    m_menu->popup(mapToGlobal(QPoint(0, height())));
    // The keyboard is in the menu at once, its first entry highlighted, so
    // a screen reader says where the user is.
    m_menu->setActiveAction(first);
    update();
}

void SessionControl::dismiss()
{
    m_menu->hide();
    if (m_dialog)
        m_dialog->reject();
}

void SessionControl::ask(Choice choice)
{
    if (m_dialog)
        m_dialog->reject();
    // No parent: a dialog belonging to the desktop window would be kept
    // below the programs with it.
    auto* dialog = new SessionConfirmDialog(choice, m_settings);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, choice] { carryOut(choice); });
    // Window managers give the desktop window no focus of their own: the
    // keys go back to the grid when the question is put away.
    connect(dialog, &QDialog::rejected, this, [this] {
        window()->activateWindow();
        Q_EMIT putAway();
    });
    m_dialog = dialog;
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
        m_logind->request(LogindClient::Action::Reboot);
        break;
    case Choice::ShutDown:
        m_logind->request(LogindClient::Action::PowerOff);
        break;
    }
}

void SessionControl::showRefusal(LogindClient::Action action, const QString& reason)
{
    const QString what = action == LogindClient::Action::Reboot ? tr("The computer was not restarted.")
                                                                : tr("The computer was not shut down.");
    m_refusal = std::make_unique<QMessageBox>(QMessageBox::Warning, tr("Session"),
        reason.isEmpty() ? what : what + QLatin1Char('\n') + reason, QMessageBox::Ok);
    m_refusal->setWindowFlag(Qt::WindowStaysOnTopHint);
    m_refusal->setPalette(sessionPalette(m_settings));
    m_refusal->show();
    m_refusal->raise();
    m_refusal->activateWindow();
}

void SessionControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    // Drawn like a tab: the bar behind it, the current tab's look while it is
    // pointed at, has the keyboard or has its menu open.
    const bool lit = m_hovered || hasFocus() || m_menu->isVisible() || isDown();
    if (!m_bar.isNull())
        painter.drawTiledPixmap(QRect(0, 0, w, h), m_bar);
    if (lit && !m_selBody.isNull()) {
        painter.drawTiledPixmap(QRect(1, 1, w - 2, m_selBody.height()), m_selBody);
        painter.drawPixmap(0, 1, m_selLeft);
        painter.drawPixmap(w - logicalWidth(m_selRight), 1, m_selRight);
    }
    QColor colour = palette().color(QPalette::ButtonText);
    if (m_settings) {
        const QColor skin = lit ? m_settings->selTabTextColor : m_settings->tabTextColor;
        if (skin.isValid())
            colour = skin;
    }
    painter.setFont(m_font);
    painter.setPen(QPen(colour, 0, Qt::SolidLine));
    const QSize text = QFontMetrics(m_font, this).size(textFlags, this->text());
    const int group = text.width() + pictureGap + logicalWidth(m_picture);
    const int left = (w - group) / 2;
    painter.drawText(
        QRect(left, (h - text.height()) / 2, text.width(), text.height()), textFlags, this->text());
    painter.drawPixmap(left + text.width() + pictureGap, (h - logicalHeight(m_picture)) / 2, m_picture);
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
    if (object == m_menu && event->type() == QEvent::KeyPress) {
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
    if (m_menu->isVisible()) {
        QCoreApplication::sendEvent(m_menu, event);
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
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SessionControl::leaveEvent(QEvent* event)
{
    m_hovered = false;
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
