// The rule for a saved place on the screens of the moment, with screen layouts of every kind.

#include "screen_placement.h"

#include <QTest>

using Areas = QList<QRect>;

class ScreenPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void shownPlace_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<Areas>("areas");
        QTest::addColumn<QPoint>("place");
        const QSize size(230, 195);
        const Areas one{{0, 0, 1280, 1000}}; // a panel takes the last 24 rows
        const Areas small{{0, 0, 1024, 744}};
        // A screen left of the main one, at negative coordinates, and smaller.
        const Areas leftOfMain{{-1024, 0, 1024, 744}, {0, 0, 1920, 1056}};
        QTest::newRow("fully shown") << QRect({200, 100}, size) << one << QPoint(200, 100);
        QTest::newRow("touching every edge of the area")
            << QRect({0, 0}, QSize(1280, 1000)) << one << QPoint(0, 0);
        QTest::newRow("one pixel off the left edge")
            << QRect({-1, 100}, size) << one << QPoint(0, 100);
        QTest::newRow("one pixel off the bottom")
            << QRect({300, 1000 - 194}, size) << one << QPoint(300, 1000 - 195);
        QTest::newRow("partly off the right edge")
            << QRect({1280 - 77, 500}, size) << one << QPoint(1280 - 230, 500);
        QTest::newRow("title bar cut by the top")
            << QRect({300, -1}, size) << one << QPoint(300, 0);
        // The place saved at 1x, the window now at 4x (888 x 668 with its frame).
        QTest::newRow("saved at a smaller scale, running below the screen")
            << QRect({401, 420}, QSize(888, 668)) << Areas{{0, 0, 1280, 1024}}
            << QPoint(392, 1024 - 668);
        QTest::newRow("saved on a larger screen, a sliver on this one")
            << QRect({1000, 700}, size) << small << QPoint(1024 - 230, 744 - 195);
        QTest::newRow("far away") << QRect({-50000, 40000}, size) << small << QPoint(0, 744 - 195);
        QTest::newRow("on the screen at negative coordinates")
            << QRect({-900, 300}, size) << leftOfMain << QPoint(-900, 300);
        QTest::newRow("across both screens, more on the main one")
            << QRect({-100, 300}, size) << leftOfMain << QPoint(0, 300);
        QTest::newRow("across both screens, more on the left one")
            << QRect({-130, 300}, size) << leftOfMain << QPoint(-230, 300);
        QTest::newRow("wholly on the second screen")
            << QRect({1500, 700}, size) << leftOfMain << QPoint(1500, 700);
        QTest::newRow("partly off the second screen")
            << QRect({1800, 900}, size) << leftOfMain << QPoint(1920 - 230, 1056 - 195);
        QTest::newRow("below the smaller left screen")
            << QRect({-900, 800}, size) << leftOfMain << QPoint(-900, 744 - 195);
        QTest::newRow("no screens at all") << QRect({5, 6}, size) << Areas{} << QPoint(5, 6);

        // Larger than the screen: kept while reachable, a third of the width of its title bar
        // shown (a width of 1500 makes a third of it exactly 500 pixels), else put in the corner.
        const QSize large(1500, 1100);
        QTest::newRow("larger, exactly a third of the width shown")
            << QRect({1280 - 500, 500}, large) << one << QPoint(1280 - 500, 500);
        QTest::newRow("larger, one pixel less than a third shown")
            << QRect({1280 - 499, 500}, large) << one << QPoint(0, 0);
        QTest::newRow("larger, title bar just inside the bottom")
            << QRect({-100, 1000 - 24}, large) << one << QPoint(-100, 1000 - 24);
        QTest::newRow("larger, title bar cut by the bottom")
            << QRect({-100, 1000 - 23}, large) << one << QPoint(0, 0);

        // Off two screens: the nearer one takes the window; where both are as near, the one the
        // window overlaps more.
        const Areas apart{{0, 0, 1000, 700}, {2000, 0, 1000, 700}};
        QTest::newRow("nearer the second of two screens")
            << QRect({1600, 800}, size) << apart << QPoint(2000, 700 - 195);
        QTest::newRow("nearer the first of two screens")
            << QRect({1100, 800}, size) << apart << QPoint(1000 - 230, 700 - 195);
        // Nearer by distance, not by the sum of the two gaps: 300 pixels right of the first
        // screen, 200 right of and 200 below the second (283 pixels away).
        const Areas upperRight{{0, 0, 1000, 700}, {1728, -801, 1000, 702}};
        QTest::newRow("nearer by distance, though not by the sum of the gaps")
            << QRect({1299, 100}, size) << upperRight << QPoint(1728, -801 + 702 - 195);
        const Areas stacked{{0, 0, 1000, 500}, {0, 500, 1000, 500}};
        QTest::newRow("overlapping the lower screen more")
            << QRect({990, 420}, size) << stacked << QPoint(1000 - 230, 500);
        QTest::newRow("overlapping the upper screen more")
            << QRect({990, 300}, size) << stacked << QPoint(1000 - 230, 300);
    }

    void shownPlace() {
        QFETCH(QRect, frame);
        QFETCH(Areas, areas);
        QFETCH(QPoint, place);
        QCOMPARE(ShownPlace(frame, 24, areas), place);
    }
};

QTEST_GUILESS_MAIN(ScreenPlacementTest)
#include "screen_placement_test.moc"
