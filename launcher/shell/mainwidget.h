#pragma once

#include "childprocess.h"

#include <QWidget>

#include <vector>

class ContentsView;
class MainTabBar;
class QCloseEvent;
class QEvent;
class QLineEdit;
class QPushButton;
class QTimer;
class QVBoxLayout;
struct SimpleSettings;

// The launcher's only top-level window: full screen, undecorated, never
// closed. It owns the settings everything on screen is drawn from, stacks the
// tab bar over the contents view, and holds the login page while a login is
// pending.
class MainWidget : public QWidget {
    Q_OBJECT

public:
    explicit MainWidget(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags f = {});
    ~MainWidget() override;

    // Loads a fresh catalogue; on failure the one in use stays untouched.
    bool readSettings();
    // Called once after show(), before the event loop.
    void initialize();
    // Hands the current settings to the tab bar and the contents view.
    void applySettings();
    // Turns the window into the launcher desktop.
    void showLauncher();
    // Picks the launcher or the full desktop by the session marker files.
    void startSession();

    SimpleSettings* currentSettings() const { return settings; }
    MainTabBar* mainTabBar() const { return tabBar; }
    ContentsView* mainContentsView() const { return contentsView; }

    bool eventFilter(QObject* object, QEvent* event) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private Q_SLOTS:
    void slotRaiseWindow();
    void slotReturnPressed();
    void slotResetLoginWindow();
    void slotScreenResized(int screen);

private:
    // The login page (loginpage.cpp).
    void setupLoginPage();
    void paintLoginPage();
    bool checkPassword(const QString& password);

    void connectViews();
    void disconnectViews();

    // Shell commands the window waits for. They are started where they
    // belong and waited for before the function that started them returns,
    // so that they run while the window goes on preparing itself.
    void startCommand(const QByteArray& command);
    void finishCommands();

    QVBoxLayout* layout = nullptr;
    MainTabBar* tabBar = nullptr;
    ContentsView* contentsView = nullptr;
    QPushButton* loginButton = nullptr;
    QLineEdit* passwordEdit = nullptr;
    SimpleSettings* settings = nullptr;
    bool loginFailed = false;
    bool capsLockOn = false;
    QTimer* resetTimer = nullptr;
    QTimer* raiseTimer = nullptr;
    std::vector<WaitedProcess> pendingCommands;
};

// Hands the session to the full desktop; not waited for.
void startClassicDesktop();
