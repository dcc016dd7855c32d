// The login page of MainWidget: the page picture painted as the window's
// background, the password field and the Log in button placed on it, and the
// password check that opens the session.

#include "launchcommand.h"
#include "loginpagelayout.h"
#include "mainwidget.h"
#include "passwordcheck.h"
#include "paths.h"
#include "simplesettings.h"
#include "windowhints.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

namespace {

// The page picture fitted to the window, kept so that the repaints of a
// failure or a Caps Lock change neither reload nor rescale it.
struct PagePicture {
    QSize window;
    QImage image; // null: the picture could not be loaded
    QPoint anchor;
};

const PagePicture& pagePicture(const QSize& window)
{
    static PagePicture cached;
    static bool valid = false;
    if (valid && cached.window == window)
        return cached;
    cached = PagePicture { window, QImage(QStringLiteral("%1/login_page.jpg").arg(Paths::dataDir)), {} };
    cached.anchor = loginPageAnchor(QSize(), QSize());
    if (!cached.image.isNull() && cached.image.size() != window) {
        const QImage scaled = cached.image.scaled(window, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (!scaled.isNull()) {
            cached.anchor = loginPageAnchor(cached.image.size(), scaled.size());
            cached.image = scaled;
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

} // namespace

void MainWidget::setupLoginPage()
{
    startCommand("touch " + shellQuote(QString::fromLocal8Bit(Paths::doingLoginMarker)).toLocal8Bit());
    ::setWindowRole(appDisplay(), winId(), Dock);

    passwordEdit = new QLineEdit(this);
    passwordEdit->setFrame(false);
    passwordEdit->setEchoMode(QLineEdit::Password);
    // The label is only painted on the page; assistive technology gets its
    // text as the field's name.
    QString fieldName = tr("Password:").trimmed();
    if (fieldName.endsWith(QLatin1Char(':')))
        fieldName.chop(1);
    passwordEdit->setAccessibleName(fieldName);
    passwordEdit->setFixedSize(153, 20);
    passwordEdit->installEventFilter(this);
    connect(passwordEdit, &QLineEdit::returnPressed, this, &MainWidget::slotReturnPressed);
    passwordEdit->show();

    loginButton = new QPushButton(tr("Log in"), this);
    loginButton->setObjectName(QStringLiteral("login button"));
    loginButton->setFixedSize(80, 25);
    loginButton->installEventFilter(this);
    connect(loginButton, &QPushButton::clicked, this, &MainWidget::slotReturnPressed);
    loginButton->show();

    capsLockOn = isCapsLockOn(appDisplay());
    paintLoginPage();
    ::grabKeyboard(appDisplay());
    passwordEdit->setFocus();

    raiseTimer = new QTimer(this);
    connect(raiseTimer, &QTimer::timeout, this, &MainWidget::slotRaiseWindow);
    raiseTimer->start(1000);
    finishCommands();
}

void MainWidget::paintLoginPage()
{
    if (!passwordEdit || !loginButton)
        return;
    const PagePicture& picture = pagePicture(size());
    // A fresh pixmap every time: a pixmap made from the kept picture would
    // share its identity, and the palette would take it for the old page.
    QPixmap page(picture.image.isNull() ? size() : picture.image.size());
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
    const LoginPageTexts texts { tr("WELCOME"), settings ? settings->userName : QString(), tr("Password:"),
        loginFailed ? tr("Login failed.") : QString(),
        capsLockOn ? tr("Warning: Caps Lock on.") : QString() };
    const LoginPageLayout layout = layoutLoginPage(
        page.size(), picture.anchor, passwordEdit->size(), loginButton->size(), texts, measure);

    const QColor textColor = settings ? settings->selItemTextColor : QColor(Qt::black);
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

bool MainWidget::checkPassword(const QString& password)
{
    if (password.isEmpty())
        return false;
    QByteArray bytes = password.toLocal8Bit();
    const bool ok = runPasswordCheck(Paths::passwordChecker, bytes);
    // Leave no copy of the secret behind in freed memory.
    bytes.fill('\0');
    return ok;
}

void MainWidget::slotReturnPressed()
{
    if (!passwordEdit || !loginButton)
        return;
    resetTimer->stop();
    const bool ok = checkPassword(passwordEdit->text());
    if (!ok) {
        loginFailed = true;
        paintLoginPage();
        passwordEdit->clear();
        passwordEdit->setFocus();
        resetTimer->setSingleShot(true);
        resetTimer->start(3000);
        // Made only now, so that emptying the field above keeps the message.
        connect(passwordEdit, &QLineEdit::textChanged, this, &MainWidget::slotResetLoginWindow,
            Qt::UniqueConnection);
        return;
    }

    raiseTimer->stop();
    passwordEdit->removeEventFilter(this);
    loginButton->removeEventFilter(this);
    disconnect(passwordEdit, &QLineEdit::returnPressed, this, &MainWidget::slotReturnPressed);
    disconnect(passwordEdit, &QLineEdit::textChanged, this, &MainWidget::slotResetLoginWindow);
    resetTimer->stop();
    passwordEdit->hide();
    // The secret must not stay in the window, and a stray click must not
    // start a second check.
    passwordEdit->clear();
    disconnect(loginButton, &QPushButton::clicked, this, &MainWidget::slotReturnPressed);
    loginButton->hide();
    setBackground(this, QApplication::palette(this).window());
    lower();
    setFocusPolicy(Qt::NoFocus);
    ::leaveOnTop(appDisplay(), winId());
    ::ungrabKeyboard(appDisplay());
    startSession();
}

void MainWidget::slotResetLoginWindow()
{
    resetTimer->stop();
    if (passwordEdit)
        disconnect(passwordEdit, &QLineEdit::textChanged, this, &MainWidget::slotResetLoginWindow);
    if (loginFailed) {
        loginFailed = false;
        paintLoginPage();
    }
}
