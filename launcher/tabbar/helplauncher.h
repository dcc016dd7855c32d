// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <memory>

struct ApplicationItem;
class QMessageBox;
class QTimer;

// Opens the on-line help: the document of the session's language (English
// when there is none) in the configured browser, else in the desktop's
// opener of web pages. Without any the user is told so instead of seeing
// nothing happen, and so is he when the opener ends with a failure (an
// xdg-open that finds no method, a default browser that cannot start): the
// opener is started here and its end is watched on the event loop, never
// waited for, so an opener that stays with the browser it started keeps
// nothing waiting. Requests within two seconds of a start are ignored.
class HelpLauncher : public QObject {
    Q_OBJECT

public:
    static constexpr int lockMs = 2000;

    // `lang` picks the document once, for the launcher's whole run.
    HelpLauncher(const QString& lang, QObject* parent);
    ~HelpLauncher() override;

    // The program that shows the help: the configured browser, else the
    // desktop's opener of web pages; empty when there is none.
    static QString browser();

public Q_SLOTS:
    void launchHelp();

Q_SIGNALS:
    // The help as an application to start; the record lives as long as the
    // launcher and is the same at every request.
    void launch(ApplicationItem* item);

private:
    void open(const QString& opener);
    void tellNoBrowser();

    std::unique_ptr<ApplicationItem> item;
    QString document;
    // Without a parent: a window of the desktop's would be kept below the
    // programs with it.
    std::unique_ptr<QMessageBox> noBrowserMessage;
    bool canLaunch = true;
    QTimer* lockTimer = nullptr;
};
