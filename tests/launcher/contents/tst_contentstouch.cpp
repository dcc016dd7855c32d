// SPDX-License-Identifier: GPL-2.0-or-later
// The grid on a touch screen: a tap launches, a swipe scrolls with inertia
// and launches nothing, a long press opens the cell's menu. Xvfb offers no
// touch device to XInput (neither XTEST nor xinput can make one), so the
// touches are Qt's own test touch events, sent to the real window of the
// real view.

#include "arrangefixture.h"

#include <QPointingDevice>
#include <QScroller>
#include <QSignalSpy>

using namespace ArrangeFixture;

class TestContentsTouch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void tapLaunches();
    void swipeScrollsWithInertia();
    void longPressOpensTheMenu();

private:
    void show(int apps);
    QPoint inWindow(int index) const;

    std::unique_ptr<SimpleSettings> settings;
    std::unique_ptr<ContentsView> view;
    QPointingDevice* screen = nullptr;
    QString background;
};

void TestContentsTouch::initTestCase()
{
    qRegisterMetaType<ApplicationItem*>();
    background = savePicture(QStringLiteral("bg.png"), solid(QSize(800, 400), pageColor));
    screen = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
}

void TestContentsTouch::cleanupTestCase()
{
    delete screen;
}

void TestContentsTouch::cleanup()
{
    view.reset();
    settings.reset();
}

void TestContentsTouch::show(int apps)
{
    settings = makeCatalogue(background, { "Calc" });
    addApps(*settings->categories[0]->contents, apps);
    view = std::make_unique<ContentsView>(settings.get(), nullptr);
    QVERIFY(showAt(*view, QSize(800, 400)));
    view->slotTabChanged(QStringLiteral("Apps"));
    QTRY_VERIFY(view->cellAt(0));
}

QPoint TestContentsTouch::inWindow(int index) const
{
    ViewItem* cell = view->cellAt(index);
    return cell->mapTo(view->window(), cell->rect().center());
}

void TestContentsTouch::tapLaunches()
{
    show(0);
    QSignalSpy launched(view.get(), &ContentsView::launch);
    const QPoint at = inWindow(2);
    QTest::touchEvent(view->windowHandle(), screen).press(0, at);
    QTest::touchEvent(view->windowHandle(), screen).release(0, at);
    QTRY_COMPARE(launched.size(), 1);
    QCOMPARE(launched.at(0).at(0).value<ApplicationItem*>(), view->cellAt(2)->applicationItem());
    QVERIFY(!view->arranger()->openMenu());
}

void TestContentsTouch::swipeScrollsWithInertia()
{
    show(60);
    QSignalSpy launched(view.get(), &ContentsView::launch);
    QScrollBar* bar = view->verticalScrollBar();
    QCOMPARE(bar->value(), 0);
    QPoint at = inWindow(10);
    QTest::touchEvent(view->windowHandle(), screen).press(0, at);
    // A quick upward swipe. The moves are paced like a finger's (the
    // scroller measures the speed of the swipe in real time).
    for (int step = 0; step < 10; ++step) {
        QTest::qWait(10);
        at.ry() -= 20;
        QTest::touchEvent(view->windowHandle(), screen).move(0, at);
    }
    QTest::touchEvent(view->windowHandle(), screen).release(0, at);
    const int released = bar->value();
    QVERIFY2(released > 0, "the grid follows the finger");
    // It goes on by itself after the finger has left, then comes to rest.
    QTRY_VERIFY(bar->value() > released + 20);
    QTRY_COMPARE(QScroller::scroller(view->viewport())->state(), QScroller::Inactive);
    QCOMPARE(launched.size(), 0);
    QVERIFY(!view->arranger()->openMenu());
}

void TestContentsTouch::longPressOpensTheMenu()
{
    show(0);
    QSignalSpy launched(view.get(), &ContentsView::launch);
    const QPoint at = inWindow(1);
    QTest::touchEvent(view->windowHandle(), screen).press(0, at);
    CellMenu* menu = waitForMenu(*view);
    QVERIFY(menu);
    QCOMPARE(menu->accessibleName(), QStringLiteral("Menu of Calc"));
    QTest::touchEvent(view->windowHandle(), screen).release(0, at);
    QVERIFY(menu->isVisible());
    QCOMPARE(launched.size(), 0);
    menu->close();
}

QTEST_MAIN(TestContentsTouch)
#include "tst_contentstouch.moc"
