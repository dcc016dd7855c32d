// SPDX-License-Identifier: GPL-2.0-or-later
#include "loginpage.h"

#include "loginpagelayout.h"
#include "passwordcheck.h"
#include "paths.h"
#include "picturefile.h"
#include "simplesettings.h"
#include "windowhints.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

namespace {

// The page picture fitted to the window, kept so that the repaints of a
// failure or a Caps Lock change neither reload nor rescale it.
// The anchor follows the window's logical size; on a dense screen the
// picture is fitted to the screen's own pixels (ratio set), so it is drawn
// at the same place but sharp.
struct PagePicture {
    QSize window;
    qreal ratio = 1;
    QImage image; // null: the picture could not be loaded
    QPoint anchor;
};

const PagePicture& pagePicture(const QSize& window, qreal ratio)
{
    static PagePicture cached;
    static bool valid = false;
    if (valid && cached.window == window && cached.ratio == ratio)
        return cached;
    cached = PagePicture { window, ratio,
        PictureFile::read(Paths::dataFile(QStringLiteral("login_page.jpg"))), {} };
    cached.anchor = loginPageAnchor(QSize(), QSize());
    const QSize pixels = (QSizeF(window) * ratio).toSize();
    if (!cached.image.isNull() && cached.image.size() != pixels) {
        const QImage scaled = cached.image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (!scaled.isNull()) {
            if (cached.image.size() != window)
                cached.anchor = loginPageAnchor(cached.image.size(), window);
            cached.image = scaled;
            cached.image.setDevicePixelRatio(ratio);
        }
    }
    valid = true;
    return cached;
}

void setBackground(QWidget* widget, const QBrush& brush)
{
    QPalette palette = widget->palette();
    palette.setBrush(QPalette::Window, brush);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

// While the checker runs the page takes no input, as if the program were
// busy with it; painting and timers go on.
class InputBlock : public QObject {
public:
    explicit InputBlock(QObject* parent)
        : QObject(parent)
    {
        qApp->installEventFilter(this);
    }
    ~InputBlock() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override { return isInput(event->type()); }
};

} // namespace

LoginPage::LoginPage(const SimpleSettings* settings, QWidget* window)
    : QWidget(window)
    , currentSettings(settings)
{
    setGeometry(window->rect());
    window->installEventFilter(this);
    ::setWindowRole(appDisplay(), window->winId(), Dock);

    resetTimer = new QTimer(this);
    connect(resetTimer, &QTimer::timeout, this, &LoginPage::slotResetLoginWindow);

    passwordEdit = new QLineEdit(this);
    passwordEdit->setFrame(false);
    passwordEdit->setEchoMode(QLineEdit::Password);
    // The label is only painted on the page; assistive technology gets its
    // text as the field's name.
    QString fieldName = QCoreApplication::translate("MainWidget", "Password:").trimmed();
    if (fieldName.endsWith(QLatin1Char(':')))
        fieldName.chop(1);
    passwordEdit->setAccessibleName(fieldName);
    passwordEdit->setFixedSize(153, 20);
    passwordEdit->installEventFilter(this);
    connect(passwordEdit, &QLineEdit::returnPressed, this, &LoginPage::slotReturnPressed);
    passwordEdit->show();

    loginButton = new QPushButton(QCoreApplication::translate("MainWidget", "Log in"), this);
    loginButton->setObjectName(QStringLiteral("login button"));
    loginButton->setFixedSize(80, 25);
    loginButton->installEventFilter(this);
    connect(loginButton, &QPushButton::clicked, this, &LoginPage::slotReturnPressed);
    loginButton->show();

    capsLockOn = isCapsLockOn(appDisplay());
    paintLoginPage();
    show();
    ::grabKeyboard(appDisplay());
    passwordEdit->setFocus();

    raiseTimer = new QTimer(this);
    connect(raiseTimer, &QTimer::timeout, this, &LoginPage::slotRaiseWindow);
    raiseTimer->start(1000);
}

LoginPage::~LoginPage() = default;

void LoginPage::paintLoginPage()
{
    const qreal ratio = devicePixelRatioF();
    const PagePicture& picture = pagePicture(size(), ratio);
    const QSize pageSize = picture.image.isNull() ? size() : picture.image.deviceIndependentSize().toSize();
    // A fresh pixmap every time: a pixmap made from the kept picture would
    // share its identity, and the palette would take it for the old page.
    QPixmap page((QSizeF(pageSize) * ratio).toSize());
    page.setDevicePixelRatio(ratio);
    if (picture.image.isNull()) {
        // No picture: the texts and widgets still stand where they belong.
        page.fill(QApplication::palette(this).color(QPalette::Window));
    }
    QPainter painter(&page);
    if (!picture.image.isNull())
        painter.drawImage(0, 0, picture.image);
    painter.setFont(QFont(QStringLiteral("Sans"), 11, QFont::Bold));
    const auto measure = [&painter](const QRect& box, int flags, const QString& text) {
        return painter.boundingRect(box, flags, text).size();
    };
    const LoginPageTexts texts { QCoreApplication::translate("MainWidget", "WELCOME"),
        currentSettings ? currentSettings->userName : QString(),
        QCoreApplication::translate("MainWidget", "Password:"),
        loginFailed ? QCoreApplication::translate("MainWidget", "Login failed.") : QString(),
        capsLockOn ? QCoreApplication::translate("MainWidget", "Warning: Caps Lock on.") : QString() };
    const LoginPageLayout layout = layoutLoginPage(
        pageSize, picture.anchor, passwordEdit->size(), loginButton->size(), texts, measure);

    const QColor textColor = currentSettings ? currentSettings->selItemTextColor : QColor(Qt::black);
    painter.setPen(QPen(textColor, 0, Qt::SolidLine));
    painter.drawText(layout.greeting, greetingFlags, texts.greeting);
    painter.drawText(layout.userName, greetingFlags, texts.userName);
    painter.drawText(layout.passwordLabel, labelFlags, texts.passwordLabel);
    passwordEdit->move(layout.passwordEdit);
    loginButton->move(layout.loginButton);

    painter.setPen(QPen(QColor(255, 0, 0), 0, Qt::SolidLine));
    if (!layout.failedMessage.isNull())
        painter.drawText(layout.failedMessage, messageFlags, texts.failedMessage);
    if (!layout.capsLockMessage.isNull())
        painter.drawText(layout.capsLockMessage, messageFlags, texts.capsLockMessage);
    painter.end();

    setBackground(this, QBrush(page));
}

bool LoginPage::eventFilter(QObject* object, QEvent* event)
{
    // The page covers the window whatever size the window takes.
    if (object == parentWidget()) {
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }
    if (dynamic_cast<QKeyEvent*>(event)) {
        const bool capsLock = isCapsLockOn(appDisplay());
        if (capsLock != capsLockOn) {
            capsLockOn = capsLock;
            paintLoginPage();
        }
    }
    return false;
}

void LoginPage::slotRaiseWindow()
{
    window()->activateWindow();
    window()->raise();
    if (passwordEdit->hasFocus() || loginButton->hasFocus())
        return;
    passwordEdit->setFocus();
}

void LoginPage::slotReturnPressed()
{
    if (check)
        return;
    resetTimer->stop();
    QByteArray bytes = passwordEdit->text().toLocal8Bit();
    check = new PasswordCheck(Paths::passwordChecker, PasswordCheck::defaultTimeout, this);
    connect(check, &PasswordCheck::finished, this, &LoginPage::checkFinished);
    const bool started = check->start(bytes);
    // Leave no copy of the secret behind in freed memory.
    bytes.fill('\0');
    if (!started) {
        checkFinished(false);
        return;
    }
    new InputBlock(check);
}

void LoginPage::checkFinished(bool accepted)
{
    // The check's objects go once its signal has returned.
    check->deleteLater();
    check = nullptr;
    if (accepted) {
        openSession();
        return;
    }
    // Keys held back during the check were not looked at.
    capsLockOn = isCapsLockOn(appDisplay());
    loginFailed = true;
    paintLoginPage();
    passwordEdit->clear();
    passwordEdit->setFocus();
    resetTimer->setSingleShot(true);
    resetTimer->start(3000);
    // Made only now, so that emptying the field above keeps the message.
    connect(
        passwordEdit, &QLineEdit::textChanged, this, &LoginPage::slotResetLoginWindow, Qt::UniqueConnection);
}

void LoginPage::openSession()
{
    raiseTimer->stop();
    passwordEdit->removeEventFilter(this);
    loginButton->removeEventFilter(this);
    disconnect(passwordEdit, &QLineEdit::returnPressed, this, &LoginPage::slotReturnPressed);
    disconnect(passwordEdit, &QLineEdit::textChanged, this, &LoginPage::slotResetLoginWindow);
    resetTimer->stop();
    passwordEdit->hide();
    // The secret must not stay in the window, and a stray click must not
    // start a second check.
    passwordEdit->clear();
    disconnect(loginButton, &QPushButton::clicked, this, &LoginPage::slotReturnPressed);
    loginButton->hide();
    // The page picture goes with the page.
    hide();
    QWidget* shell = window();
    shell->lower();
    shell->setFocusPolicy(Qt::NoFocus);
    ::leaveOnTop(appDisplay(), shell->winId());
    ::ungrabKeyboard(appDisplay());
    Q_EMIT loggedIn();
}

void LoginPage::slotResetLoginWindow()
{
    resetTimer->stop();
    disconnect(passwordEdit, &QLineEdit::textChanged, this, &LoginPage::slotResetLoginWindow);
    if (loginFailed) {
        loginFailed = false;
        paintLoginPage();
    }
}
