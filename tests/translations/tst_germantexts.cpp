// SPDX-License-Identifier: GPL-2.0-or-later
// The German catalogue as people see it: the launcher's loader finds it for
// LC_ALL=de_DE.UTF-8 in the messages folder, and the real widgets of both
// programs then show German texts, with working German mnemonics.

#include "applicationitem.h"
#include "categoryitem.h"
#include "contentsview.h"
#include "fixture.h"
#include "mainapp.h"
#include "maintabbar.h"
#include "messages.h"
#include "paths.h"
#include "simplecategory.h"
#include "simplesettings.h"
#include "uparrowviewitem.h"
#include "velkcustomizerwidgetbase.h"
#include "xsupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QTranslator>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// Checks the German catalogue from its loading up to what widgets and the X server show. main()
// sets the locale before Qt starts, and initTestCase() then writes the .qm into the messages
// folder, loads it and installs the translator. The widget tests depend on that, since they build
// their widgets afterwards and compare the texts with German ones. The last test starts the
// customizer as a process of its own with different locales and reads its window title back over a
// separate X connection.
QString dataDir()
{
    return QString::fromLocal8Bit(Paths::dataDir);
}

QString savePicture(const QString& name, const QSize& size, const QColor& color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    const QString path = dataDir() + QLatin1Char('/') + name;
    QDir().mkpath(dataDir());
    // This helper returns a path, so the QVERIFY macros, which leave a function without a value,
    // do not fit here. qFatal ends the whole run instead.
    if (!image.save(path, "PNG"))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// What the text of a form widget is, whatever its kind.
QString textOf(const QWidget* widget)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    // Lists and plain containers end up here, and customizerMnemonicsUnique() skips them by this
    // empty text. A null widget gets here too, since qobject_cast passes null through.
    return QString();
}

xcb_atom_t internAtom(xcb_connection_t* c, const char* name)
{
    // The 0 asks the server to create the atom if it does not exist yet. Replies are allocated by
    // xcb and belong to the caller, hence the free() below, which also accepts null.
    xcb_intern_atom_reply_t* reply
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

// Gives the raw bytes of a window property, or an empty array when the request fails, the property
// is not set or it has another type. The limit of 4096 counts units of four bytes, so at most
// 16384 bytes are read. The bytes are copied before the reply is freed.
QByteArray property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    xcb_get_property_reply_t* reply
        = xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 4096), nullptr);
    QByteArray value;
    if (reply && reply->type == type)
        value = QByteArray(
            static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    free(reply);
    return value;
}

// The _NET_WM_NAME of the viewable top-level window of process `pid`, read
// back from the X server; null while there is none.
QString windowTitleOf(qint64 pid)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    // xcb_connect() returns an object even when connecting fails, and that one has to be released
    // too, so the guard stands before the error check.
    auto disconnect = qScopeGuard([c] { xcb_disconnect(c); });
    if (xcb_connection_has_error(c))
        return QString();
    const xcb_atom_t pidAtom = internAtom(c, "_NET_WM_PID");
    const xcb_atom_t nameAtom = internAtom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = internAtom(c, "UTF8_STRING");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree)
        return QString();
    auto freeTree = qScopeGuard([tree] { free(tree); });
    // The child list lies inside the tree reply, so the reply must live until the loop is done;
    // freeTree sees to that on every way out.
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        const QByteArray owner = property(c, children[i], pidAtom, XCB_ATOM_CARDINAL);
        // The size is tested first, so a window without a process id, which gives an empty array,
        // is passed over before its bytes are read as a number.
        if (owner.size() != 4 || *reinterpret_cast<const quint32*>(owner.constData()) != quint32(pid))
            continue;
        xcb_get_window_attributes_reply_t* attributes
            = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
        // A process can own windows that are not on the screen, so a matching id alone is not
        // enough and the search goes on. The reply is null when the window has gone since the tree
        // was read.
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attributes);
        if (viewable)
            return QString::fromUtf8(property(c, children[i], nameAtom, utf8));
    }
    return QString();
}

} // namespace

class TestGermanTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void customizerCaptionAndExplanation();
    void customizerTextsAndMnemonics_data();
    void customizerTextsAndMnemonics();
    void customizerMnemonicsUnique();
    void backButtonNamesTheTab();
    void tabBarHelp();
    void realCustomizerFollowsTheLocale_data();
    void realCustomizerFollowsTheLocale();

private:
    // An installed translator is used by pointer, not copied, so it is a member and lives through
    // all the tests.
    QTranslator translator;
};

void TestGermanTexts::initTestCase()
{
    // Qt takes the locale from LC_ALL itself; no generated system locale is needed.
    QCOMPARE(QLocale::system().name(), QStringLiteral("de_DE"));
    const QString messages = QString::fromLocal8Bit(Paths::messagesDir);
    // First the loader has to fail with no catalogue in place. Only then does its later success
    // prove that it found the file written here.
    QVERIFY(!QFile::exists(messages + QStringLiteral("/VelkLauncher_de.qm")));
    QVERIFY(!loadMessages(translator));
    // Only the language's catalogue exists: de_DE finds it by the fallback.
    Fixture::writeFile(messages + QStringLiteral("/VelkLauncher_de.qm"),
        Fixture::readFile(QStringLiteral(VELK_QM_DIR "/VelkLauncher_de.qm")));
    QVERIFY(loadMessages(translator));
    QVERIFY(QCoreApplication::installTranslator(&translator));
}

void TestGermanTexts::customizerCaptionAndExplanation()
{
    VelkCustomizerWidgetBase form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Anpassen"));
    const QStringList lines = form.textLabel1->text().split(QLatin1Char('\n'));
    // The size is checked before the lines are used, because a failure leaves the test before
    // lines[1] is read.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].startsWith(QStringLiteral("Mit „Hinzufügen“")), qPrintable(lines[0]));
    QVERIFY2(lines[1].contains(QStringLiteral("„Nach oben“ und „Nach unten“")), qPrintable(lines[1]));
}

void TestGermanTexts::customizerTextsAndMnemonics_data()
{
    // "widget" is the object name of the widget that carries the text, "target" that of the widget
    // the key acts on. For a button they are the same; for a label the target is its list, so
    // Alt+V on textLabel2 leads to m_availableListBox.
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("target");
    QTest::newRow("available list") << "textLabel2"
                                    << "&Verfügbare Favoriten:"
                                    << "v"
                                    << "m_availableListBox";
    QTest::newRow("current list") << "textLabel3"
                                  << "Aktuelle &Favoriten:"
                                  << "f"
                                  << "m_currentListBox";
    QTest::newRow("add") << "m_btnAdd"
                         << "&Hinzufügen"
                         << "h"
                         << "m_btnAdd";
    QTest::newRow("remove") << "m_btnRemove"
                            << "&Entfernen"
                            << "e"
                            << "m_btnRemove";
    QTest::newRow("up") << "m_btnUp"
                        << "&Nach oben"
                        << "n"
                        << "m_btnUp";
    // Both move buttons start with "Nach". "&Nach oben" already takes the N, so this one marks the
    // u.
    QTest::newRow("down") << "m_btnDown"
                          << "Nach &unten"
                          << "u"
                          << "m_btnDown";
    QTest::newRow("ok") << "m_btnOk"
                        << "&OK"
                        << "o"
                        << "m_btnOk";
    QTest::newRow("cancel") << "m_btnCancel"
                            << "&Abbrechen"
                            << "a"
                            << "m_btnCancel";
}

// Each German text on its widget, and its Alt key pressing the button or
// moving the focus to the label's list, by real key presses.
void TestGermanTexts::customizerTextsAndMnemonics()
{
    QFETCH(QString, widget);
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, target);
    VelkCustomizerWidgetBase form;
    // If no widget has this name, textOf() gives an empty string and the comparison fails with a
    // readable message.
    QCOMPARE(textOf(form.findChild<QWidget*>(widget)), text);

    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Real key presses go to the window that has the keyboard focus, so the form must be active
    // before one is sent.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QWidget* goal = form.findChild<QWidget*>(target);
    QVERIFY(goal);
    // The focus starts on a list that is not the goal, or a goal focused from the beginning would
    // pass without the key doing anything. For m_availableListBox it starts on m_currentListBox,
    // and for the other goals on m_availableListBox.
    QWidget* elsewhere = goal == form.m_availableListBox ? form.m_currentListBox : form.m_availableListBox;
    elsewhere->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), elsewhere);

    auto* button = qobject_cast<QPushButton*>(goal);
    std::unique_ptr<QSignalSpy> clicked;
    // The spy must exist before the key is pressed, as it records only later signals. A list has
    // no clicked signal to watch, so the pointer then stays null.
    if (button)
        clicked = std::make_unique<QSignalSpy>(button, &QPushButton::clicked);
    XSupport::pressKey(key.toLatin1().constData(), { QStringLiteral("Alt_L") });
    // The key press comes back through the X server as an event, so its effect is waited for.
    if (button)
        QTRY_COMPARE(clicked->count(), 1);
    else
        QTRY_COMPARE(QApplication::focusWidget(), goal);
}

// One window, one widget per Alt key: a shared key would only cycle focus.
void TestGermanTexts::customizerMnemonicsUnique()
{
    VelkCustomizerWidgetBase form;
    QHash<QString, QString> owners;
    for (const QWidget* widget : form.findChildren<QWidget*>()) {
        const QString text = textOf(widget);
        const QKeySequence key = QKeySequence::mnemonic(text);
        // The explanation in textLabel1 is plain text with no widget to lead to, so it needs no
        // mnemonic.
        if (text.isEmpty() || widget == form.textLabel1)
            continue;
        QVERIFY2(
            !key.isEmpty(), qPrintable(widget->objectName() + QStringLiteral(" has no mnemonic: ") + text));
        // The key's name, such as "Alt+H" for "&Hinzufügen", is the entry under which its owner is
        // kept. A second widget with the same name fails the check, and the message gives both.
        const QString name = key.toString();
        QVERIFY2(!owners.contains(name),
            qPrintable(
                QStringLiteral("%1 and %2 share %3").arg(owners.value(name), widget->objectName(), name)));
        owners.insert(name, widget->objectName());
    }
    // Two list labels and six buttons, the same eight as the rows of
    // customizerTextsAndMnemonics_data(). A widget whose text came out empty is skipped in the
    // loop and is noticed by this count.
    QCOMPARE(owners.size(), 8);
}

// The contents view's own back button, inside an open folder of tab "Spiele".
void TestGermanTexts::backButtonNamesTheTab()
{
    SimpleSettings settings;
    settings.mode = QStringLiteral("home");
    settings.lang = QStringLiteral("de");
    settings.itemTextColor = Qt::black;
    settings.selItemTextColor = Qt::darkRed;
    settings.folderBarBackground = savePicture(QStringLiteral("home_bar.png"), QSize(200, 40), Qt::darkBlue);
    settings.upFolderNorm = savePicture(QStringLiteral("home_up_norm.png"), QSize(150, 30), Qt::green);
    settings.upFolderHigh = savePicture(QStringLiteral("home_up_high.png"), QSize(150, 30), Qt::red);
    const QString icon = savePicture(QStringLiteral("icon.png"), QSize(64, 64), Qt::yellow);

    // The model is built from the inside out: an object is filled first and then moved into its
    // parent, since the moved pointer is null afterwards. In the end the settings own the tab, the
    // tab the folder and the folder the game.
    auto tab = std::make_unique<SimpleCategory>();
    tab->id = QStringLiteral("Play");
    tab->name = QStringLiteral("Spiele");
    tab->background = savePicture(QStringLiteral("bg.png"), QSize(800, 400), Qt::gray);
    auto folder = std::make_unique<CategoryItem>();
    folder->isFolder = true;
    folder->folderId = QStringLiteral("cards");
    folder->name = QStringLiteral("Karten");
    folder->icon = icon;
    auto game = std::make_unique<CategoryItem>();
    game->name = QStringLiteral("Patience");
    game->extraArgs = QStringLiteral("/bin/true patience");
    game->icon = icon;
    folder->contents->items.push_back(std::move(game));
    tab->contents->folders.push_back(std::move(folder));
    settings.categories.push_back(std::move(tab));

    // The view is handed a plain pointer to the settings. They are declared before it and so are
    // destroyed after it.
    ContentsView view(&settings, nullptr);
    view.setWindowFlag(Qt::FramelessWindowHint);
    view.setGeometry(0, 0, 800, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The tab is chosen by its shown name, while the folder below is opened by its id, "cards",
    // not by its name "Karten".
    view.slotTabChanged(QStringLiteral("Spiele"));
    QVERIFY(view.openFolderPath({ QStringLiteral("cards") }));
    auto* back = view.widget()->findChild<UpArrowViewItem*>();
    QVERIFY(back);
    QTRY_VERIFY(back->isVisible());
    // The label has to carry the tab's shown name, "Spiele", and neither its id "Play" nor the
    // name of the open folder.
    QCOMPARE(back->label(), QStringLiteral("Zurück zu Spiele"));
}

void TestGermanTexts::tabBarHelp()
{
    SimpleSettings settings;
    settings.lang = QStringLiteral("de");
    settings.mode = QStringLiteral("home");
    auto tab = std::make_unique<SimpleCategory>();
    tab->id = QStringLiteral("Favorites");
    tab->name = QStringLiteral("Favoriten");
    settings.categories.push_back(std::move(tab));

    MainTabBar bar(&settings, nullptr);
    bar.setGeometry(0, 0, 600, 32);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // The area gives the point for the tooltip event, so it must be valid before its centre is
    // taken.
    QTRY_VERIFY(bar.helpArea().isValid());
    const QPoint inside = bar.helpArea().center();
    // The tooltip event is built by hand and sent straight to the bar, so no mouse pointer has to
    // rest there. It needs the same point twice, in the bar's coordinates and in the screen's.
    QHelpEvent overHelp(QEvent::ToolTip, inside, bar.mapToGlobal(inside));
    QApplication::sendEvent(&bar, &overHelp);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("Online-Hilfe öffnen"));

    // The spy stores signal arguments as variants and must know the pointer type to do so, hence
    // the registration before it is created.
    qRegisterMetaType<ApplicationItem*>();
    // The configured browser gets the help as a launch; the desktop's
    // openers are started by the help itself.
    Fixture::writeScript(QString::fromUtf8(Paths::browser), "exit 0\n");
    QSignalSpy launched(&bar, &MainTabBar::launch);
    bar.slotLaunchHelp();
    QCOMPARE(launched.size(), 1);
    // The first index picks the emission, the second the argument within it.
    const auto* item = launched.at(0).at(0).value<ApplicationItem*>();
    QVERIFY(item);
    QCOMPARE(item->name, QStringLiteral("Hilfe"));
    QCOMPARE(item->desc, QStringLiteral("Online-Hilfe"));
}

void TestGermanTexts::realCustomizerFollowsTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("title");
    QTest::newRow("German") << "de_DE.UTF-8"
                            << "Anpassen";
    // Austrian German has no catalogue of its own here and must fall back from de_AT to the plain
    // "de" one.
    QTest::newRow("Austrian German") << "de_AT.UTF-8"
                                     << "Anpassen";
    // initTestCase() writes only the German catalogue, so French, like the C locale below, has to
    // show the source text.
    QTest::newRow("French, no catalogue") << "fr_FR.UTF-8"
                                          << "Customize";
    QTest::newRow("C") << "C.UTF-8"
                       << "Customize";
}

// The real program, with the catalogue where it looks for it, seen from the
// X server: its window caption is in the locale's language.
void TestGermanTexts::realCustomizerFollowsTheLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, title);
    Fixture::writeFile(QDir::homePath() + QStringLiteral("/.VelkLauncher/simpleui.rc"),
        "<layout><simplecat id=\"Favorites\"><name lang=\"en\">Favorites</name></simplecat></layout>\n");

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The copied environment already holds the de_DE value that main() set, and this replaces it
    // for the child alone. The other variables, such as HOME and DISPLAY, are passed on unchanged.
    env.insert(QStringLiteral("LC_ALL"), locale);
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(VELK_CUSTOMIZER_BIN), {});
    QVERIFY(program.waitForStarted());
    // A failed check returns from the middle of the test, so a guard ends the program on every
    // path. Waiting after the kill makes sure that it is gone before the next row starts its own.
    auto stop = qScopeGuard([&program] {
        program.kill();
        program.waitForFinished();
    });
    QString shown;
    // The wait ends as soon as there is a title or the program has stopped. After an early exit
    // the title is still empty, so the comparison below fails at once instead of after 20 seconds.
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     shown = windowTitleOf(program.processId());
                     return !shown.isEmpty() || program.state() != QProcess::Running;
                 },
                 20000),
        qPrintable(program.readAllStandardError()));
    QCOMPARE(shown, title);
}

int main(int argc, char** argv)
{
    // The system locale is read once, from the environment of the process.
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    // The application is created before the test object and so outlives it, together with the
    // translator the test holds.
    QApplication app(argc, argv);
    TestGermanTexts test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_germantexts.moc"
