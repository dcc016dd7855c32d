// SPDX-License-Identifier: GPL-2.0-or-later
// The customiser's form: its widget and layout tree, the size rule, the texts
// and their translation context, and the mnemonics driven by real key presses.

#include "velkcustomizerwidgetbase.h"
#include "xsupport.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpacerItem>
#include <QTest>
#include <QTranslator>

namespace {

// Each test builds its own form and compares it with expectations written out here. A slot ending
// in _data supplies rows that its namesake reads with QFETCH, so the column names have to agree in
// both. describeLayout and describe flatten a layout into one string, which lets a whole row of
// the tree be compared at once. Translators go in before the form is constructed, because the
// constructor is where the texts are first looked up. FakeTranslator relies on this context
// string, which must equal the one the form translates under.
const char formContext[] = "VelkCustomizerWidgetBase";

// Answers for the form's context only, so a text looked up under any other
// context stays untranslated and shows up in the checks.
class FakeTranslator : public QTranslator {
public:
    // The function gets the source text, mnemonic ampersand included. A null string from it means
    // "no translation", and Qt then falls back to the source text.
    explicit FakeTranslator(std::function<QString(const QString&)> map)
        : translation(std::move(map))
    {
    }
    // No catalogue is loaded, so the base class would report empty and installTranslator() would
    // return false.
    bool isEmpty() const override { return false; }
    QString translate(
        const char* context, const char* sourceText, const char* = nullptr, int = -1) const override
    {
        if (qstrcmp(context, formContext) != 0)
            return {};
        return translation(QString::fromUtf8(sourceText));
    }

private:
    std::function<QString(const QString&)> translation;
};

QString policyName(QSizePolicy::Policy p)
{
    // Only the two policies the form's spacers are expected to have get a name. Another one reads
    // "other" and fails the comparison.
    return p == QSizePolicy::Expanding ? QStringLiteral("exp")
        : p == QSizePolicy::Minimum    ? QStringLiteral("min")
                                       : QStringLiteral("other");
}

QString describe(QLayoutItem* item)
{
    // Exactly one of the three accessors gives a non-null pointer for an item of a box layout.
    // Widgets and layouts are told apart by object name, so an unnamed one leaves a bare "w:" or
    // "l:".
    if (QWidget* w = item->widget())
        return QStringLiteral("w:") + w->objectName();
    if (QLayout* l = item->layout())
        return QStringLiteral("l:") + l->objectName();
    if (QSpacerItem* s = item->spacerItem()) {
        const QSizePolicy p = s->sizePolicy();
        // A 21 x 41 spacer with Minimum width and Expanding height becomes "s:21x41:min/exp".
        return QStringLiteral("s:%1x%2:%3/%4")
            .arg(s->sizeHint().width())
            .arg(s->sizeHint().height())
            .arg(policyName(p.horizontalPolicy()), policyName(p.verticalPolicy()));
    }
    return QStringLiteral("?");
}

QString describeLayout(QBoxLayout* layout)
{
    QStringList parts;
    // The two reversed directions also give "?", so a mirrored layout does not pass as H or V.
    parts << (layout->direction() == QBoxLayout::LeftToRight ? QStringLiteral("H")
            : layout->direction() == QBoxLayout::TopToBottom ? QStringLiteral("V")
                                                             : QStringLiteral("?"));
    const QMargins m = layout->contentsMargins();
    parts << QStringLiteral("m%1,%2,%3,%4").arg(m.left()).arg(m.top()).arg(m.right()).arg(m.bottom());
    // This is the effective spacing: a layout without a value of its own reports what it takes
    // from its parent or the style.
    parts << QStringLiteral("s%1").arg(layout->spacing());
    // Items come in layout order, so swapped widgets fail as well as lost ones.
    for (int i = 0; i < layout->count(); ++i)
        parts << describe(layout->itemAt(i));
    return parts.join(QLatin1Char(' '));
}

} // namespace

// Qt Test runs the private slots in declaration order and calls a _data slot for its rows instead
// of as a test.
class TestCustomizerForm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layoutTree_data();
    void layoutTree();
    void widgets();
    void textsUseTheFormContext();
    void sizeRule_data();
    void sizeRule();
    void mnemonics_data();
    void mnemonics();
    void accessibleNames_data();
    void accessibleNames();
};

void TestCustomizerForm::layoutTree_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("expected");
    // The rows walk down the tree, and each layout named after "l:" has a row of its own. This one
    // reads: vertical, margins of 11, spacing 6, then the label, the two columns and the button
    // row.
    QTest::newRow("top") << "VelkCustomizerWidgetBaseLayout"
                         << "V m11,11,11,11 s6 w:textLabel1 l:layout12 l:Layout1";
    QTest::newRow("columns") << "layout12"
                             << "H m0,0,0,0 s6 l:layout11 l:layout8";
    QTest::newRow("left column") << "layout11"
                                 << "V m0,0,0,0 s6 w:textLabel2 l:layout10";
    QTest::newRow("left list row") << "layout10"
                                   << "H m0,0,0,0 s6 w:m_availableListBox l:layout5";
    // Expanding spacers above and below keep the two buttons in the middle of the list's height.
    QTest::newRow("add/remove") << "layout5"
                                << "V m0,0,0,0 s6 s:21x41:min/exp w:m_btnAdd w:m_btnRemove "
                                   "s:31x41:min/exp";
    QTest::newRow("right column") << "layout8"
                                  << "V m0,0,0,0 s6 w:textLabel3 l:layout7";
    QTest::newRow("right list row") << "layout7"
                                    << "H m0,0,0,0 s6 w:m_currentListBox l:layout4";
    // The single spacer comes last, so these buttons stay at the top.
    QTest::newRow("up/down") << "layout4"
                             << "V m0,0,0,0 s6 w:m_btnUp w:m_btnDown s:31x245:min/exp";
    // The spacer comes first and takes the spare width, which pushes both buttons to the far end.
    QTest::newRow("ok/cancel") << "Layout1"
                               << "H m0,0,0,0 s6 s:20x20:exp/min w:m_btnOk w:m_btnCancel";
}

void TestCustomizerForm::layoutTree()
{
    QFETCH(QString, layout);
    QFETCH(QString, expected);
    VelkCustomizerWidgetBase form;
    QCOMPARE(form.objectName(), QStringLiteral("VelkCustomizerWidgetBase"));
    // The outer layout is fetched through layout() to prove that it is the one installed on the
    // form. The name check below matters for this case, as findChild() has already matched the
    // name of the others.
    auto* box = layout == QLatin1String("VelkCustomizerWidgetBaseLayout")
        ? qobject_cast<QBoxLayout*>(form.layout())
        : form.findChild<QBoxLayout*>(layout);
    QVERIFY(box);
    QCOMPARE(box->objectName(), layout);
    QCOMPARE(describeLayout(box), expected);
}

void TestCustomizerForm::widgets()
{
    VelkCustomizerWidgetBase named(nullptr, "custom");
    QCOMPARE(named.objectName(), QStringLiteral("custom"));

    VelkCustomizerWidgetBase form;
    QVERIFY(form.isWindow());
    for (const char* name : { "textLabel1", "textLabel2", "textLabel3" }) {
        auto* label = form.findChild<QLabel*>(QString::fromLatin1(name));
        // The labels sit in nested layouts, yet their parent is the form: a layout hands its
        // widgets to the widget it is installed on.
        QVERIFY2(label && label->parentWidget() == &form, name);
    }
    QVERIFY(form.textLabel1->wordWrap());
    // Only the vertical flag is tested; the horizontal alignment is left open.
    QVERIFY(form.textLabel1->alignment() & Qt::AlignVCenter);
    for (QListWidget* list : { form.m_availableListBox, form.m_currentListBox }) {
        QCOMPARE(list->parentWidget(), &form);
        QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
    }
    QCOMPARE(form.m_availableListBox->objectName(), QStringLiteral("m_availableListBox"));
    QCOMPARE(form.m_currentListBox->objectName(), QStringLiteral("m_currentListBox"));
    // A label's mnemonic works only through its buddy, so Alt+V and Alt+F in mnemonics() depend on
    // these two links.
    QCOMPARE(form.textLabel2->buddy(), form.m_availableListBox);
    QCOMPARE(form.textLabel3->buddy(), form.m_currentListBox);
    const QList<QPushButton*> buttons { form.m_btnAdd, form.m_btnRemove, form.m_btnUp, form.m_btnDown,
        form.m_btnOk, form.m_btnCancel };
    // Paired with the buttons by index, so both lists must keep the same order.
    const QStringList names { "m_btnAdd", "m_btnRemove", "m_btnUp", "m_btnDown", "m_btnOk", "m_btnCancel" };
    for (int i = 0; i < buttons.size(); ++i) {
        QCOMPARE(buttons[i]->objectName(), names[i]);
        QCOMPARE(buttons[i]->parentWidget(), &form);
        QCOMPARE(buttons[i]->minimumSize(), QSize(80, 0));
    }
    // The two flags are separate: both buttons may become the default, but OK alone starts as it.
    QVERIFY(form.m_btnOk->autoDefault());
    QVERIFY(form.m_btnOk->isDefault());
    QVERIFY(form.m_btnCancel->autoDefault());
    QVERIFY(!form.m_btnCancel->isDefault());
}

void TestCustomizerForm::textsUseTheFormContext()
{
    FakeTranslator brackets([](const QString& s) { return QLatin1Char('[') + s + QLatin1Char(']'); });
    QVERIFY(QCoreApplication::installTranslator(&brackets));
    VelkCustomizerWidgetBase form;
    // The form gets its language change event through the event loop, which does not run before
    // the QTRY_COMPARE below. Until then the bracketed texts stand.
    QCoreApplication::removeTranslator(&brackets);

    QCOMPARE(form.windowTitle(), QStringLiteral("[Customize]"));
    // A text looked up under another context would lack the brackets. The ampersands stay inside
    // them, since the mnemonic is part of the translatable text.
    QCOMPARE(form.textLabel1->text(),
        QStringLiteral("[Use the Add button to add items from Available Favorites into your "
                       "Current Favorites list.\nUse the up and down arrows to specify the "
                       "order of your Favorites on the tab.]"));
    QCOMPARE(form.textLabel2->text(), QStringLiteral("[A&vailable Favorites:]"));
    QCOMPARE(form.textLabel3->text(), QStringLiteral("[Current &Favorites:]"));
    QCOMPARE(form.m_btnAdd->text(), QStringLiteral("[&Add]"));
    QCOMPARE(form.m_btnRemove->text(), QStringLiteral("[&Remove]"));
    QCOMPARE(form.m_btnUp->text(), QStringLiteral("[&Up]"));
    QCOMPARE(form.m_btnDown->text(), QStringLiteral("[&Down]"));
    QCOMPARE(form.m_btnOk->text(), QStringLiteral("[&OK]"));
    QCOMPARE(form.m_btnCancel->text(), QStringLiteral("[&Cancel]"));

    // Removing the translator is a language change: the texts follow.
    QTRY_COMPARE(form.m_btnOk->text(), QStringLiteral("&OK"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Customize"));
}

void TestCustomizerForm::sizeRule_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<bool>("wider");
    QTest::addColumn<bool>("taller");
    QTest::newRow("default") << QString() << QString() << false << false;
    // The caption does not wrap, so 120 wide letters push the form past 618 while the height stays
    // within bounds.
    QTest::newRow("long caption") << "A&vailable Favorites:"
                                  << QStringLiteral("A&vailable ") + QString(120, QLatin1Char('W')) << true
                                  << false;
    // The source must match the form's text to the letter, or the translator answers null and the
    // row measures the default form. Forty line breaks add height only.
    QTest::newRow("many lines") << "Use the Add button to add items from Available Favorites into "
                                   "your Current Favorites list.\nUse the up and down arrows to "
                                   "specify the order of your Favorites on the tab."
                                << QStringLiteral("line\n").repeated(40) << false << true;
}

void TestCustomizerForm::sizeRule()
{
    QFETCH(QString, source);
    QFETCH(QString, translation);
    QFETCH(bool, wider);
    QFETCH(bool, taller);
    // Replaces a single text and leaves the rest in English, so the row's growth comes from that
    // text alone.
    FakeTranslator translator([&](const QString& s) { return s == source ? translation : QString(); });
    QCoreApplication::installTranslator(&translator);
    VelkCustomizerWidgetBase form;
    QCoreApplication::removeTranslator(&translator);

    // Kept as a copy, because the texts may return to English once events are processed below.
    const QSize hint = form.minimumSizeHint();
    QCOMPARE(hint.width() > 618, wider);
    QCOMPARE(hint.height() > 437, taller);
    // expandedTo() takes the larger value in each direction: a hint of 900 x 300 would give 900 x
    // 437.
    QCOMPARE(form.size(), QSize(618, 437).expandedTo(hint));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Showing the window must not change the size set at construction.
    QCOMPARE(form.size(), QSize(618, 437).expandedTo(hint));
}

void TestCustomizerForm::mnemonics_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("target");
    // Each key is the letter behind the ampersand, as in "A&vailable". The letters must stay
    // distinct: a button whose shortcut is ambiguous only gets the focus and is not clicked.
    QTest::newRow("Alt+V") << "v"
                           << "m_availableListBox";
    QTest::newRow("Alt+F") << "f"
                           << "m_currentListBox";
    QTest::newRow("Alt+A") << "a"
                           << "m_btnAdd";
    QTest::newRow("Alt+R") << "r"
                           << "m_btnRemove";
    QTest::newRow("Alt+U") << "u"
                           << "m_btnUp";
    QTest::newRow("Alt+D") << "d"
                           << "m_btnDown";
    QTest::newRow("Alt+O") << "o"
                           << "m_btnOk";
    QTest::newRow("Alt+C") << "c"
                           << "m_btnCancel";
}

void TestCustomizerForm::mnemonics()
{
    QFETCH(QString, key);
    QFETCH(QString, target);
    VelkCustomizerWidgetBase form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    // Shortcuts reach only the active window, so being exposed is not enough.
    QVERIFY(QTest::qWaitForWindowActive(&form));

    QWidget* widget = form.findChild<QWidget*>(target);
    QVERIFY(widget);
    // Start with the focus somewhere else, so a focus change can be seen.
    QWidget* elsewhere
        = target == QLatin1String("m_availableListBox") ? form.m_currentListBox : form.m_availableListBox;
    elsewhere->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), elsewhere);

    auto* button = qobject_cast<QPushButton*>(widget);
    std::unique_ptr<QSignalSpy> clicked;
    // The spy has to listen before the key is pressed. For a list it stays null, and the branch
    // below does not touch it.
    if (button)
        clicked = std::make_unique<QSignalSpy>(button, &QPushButton::clicked);
    XSupport::pressKey(key.toLatin1().constData(), { QStringLiteral("Alt_L") });
    if (button) {
        // The key comes back through the X server and a shortcut click is animated, so the signal
        // arrives late. Exactly one is expected.
        QTRY_COMPARE(clicked->count(), 1);
    } else {
        QTRY_COMPARE(QApplication::focusWidget(), widget);
    }
}

void TestCustomizerForm::accessibleNames_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QStringList>("names"); // the lists, then the buttons in form order

    // Names are expected without ampersand and colon: "A&vailable Favorites:" is read out as
    // "Available Favorites".
    QTest::newRow("English") << false
                             << QStringList { "Available Favorites", "Current Favorites", "Add", "Remove",
                                    "Up", "Down", "OK", "Cancel" };
    QTest::newRow("German") << true
                            << QStringList { "Verfügbare Favoriten", "Aktuelle Favoriten", "Hinzufügen",
                                   "Entfernen", "Nach oben", "Nach unten", "OK", "Abbrechen" };
}

void TestCustomizerForm::accessibleNames()
{
    QFETCH(bool, german);
    QFETCH(QStringList, names);

    QTranslator translator;
    if (german) {
        // Uses the real German catalogue from the build tree, so a changed translation there fails
        // this row.
        QVERIFY(translator.load(QStringLiteral(VELK_BUILD_DIR "/data/translations/VelkLauncher_de.qm")));
        QCoreApplication::installTranslator(&translator);
    }
    VelkCustomizerWidgetBase form(nullptr, nullptr, {});
    QStringList read;
    // The names are compared by position, so this order must match the rows above.
    const QList<QWidget*> widgets { form.m_availableListBox, form.m_currentListBox, form.m_btnAdd,
        form.m_btnRemove, form.m_btnUp, form.m_btnDown, form.m_btnOk, form.m_btnCancel };
    for (QWidget* widget : widgets) {
        // Qt owns the interface; it must not be deleted here.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible);
        QCOMPARE(
            accessible->role(), qobject_cast<QPushButton*>(widget) ? QAccessible::Button : QAccessible::List);
        read << accessible->text(QAccessible::Name);
    }
    // Does nothing in the English row, where no translator was installed. The names have been read
    // by now.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(read, names);
}

QTEST_MAIN(TestCustomizerForm)
#include "tst_customizer_form.moc"
