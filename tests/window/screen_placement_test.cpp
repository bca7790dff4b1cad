// The rule for a saved place on the screens of the moment, with screen layouts of every kind.

#include "screen_placement.h"

#include <QTest>

using Areas = QList<QRect>;

class ScreenPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void reachablePlace_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<Areas>("areas");
        QTest::addColumn<QPoint>("place");
        const QSize size(230, 195);
        const Areas one{{0, 0, 1280, 1000}}; // a panel takes the last 24 rows
        const Areas small{{0, 0, 1024, 744}};
        // A screen left of the main one, at negative coordinates, and smaller.
        const Areas leftOfMain{{-1024, 0, 1024, 744}, {0, 0, 1920, 1056}};
        QTest::newRow("fully shown") << QRect({200, 100}, size) << one << QPoint(200, 100);
        QTest::newRow("partly off the left edge, reachable")
            << QRect({-140, 100}, size) << one << QPoint(-140, 100);
        QTest::newRow("a third of the width shown at the right edge")
            << QRect({1280 - 77, 500}, size) << one << QPoint(1280 - 77, 500);
        QTest::newRow("less than a third shown at the right edge")
            << QRect({1280 - 76, 500}, size) << one << QPoint(1280 - 230, 500);
        QTest::newRow("title bar just inside the bottom")
            << QRect({300, 1000 - 24}, size) << one << QPoint(300, 1000 - 24);
        QTest::newRow("title bar cut by the bottom")
            << QRect({300, 1000 - 23}, size) << one << QPoint(300, 1000 - 195);
        QTest::newRow("title bar cut by the top")
            << QRect({300, -1}, size) << one << QPoint(300, 0);
        QTest::newRow("saved on a larger screen, a sliver on this one")
            << QRect({1000, 700}, size) << small << QPoint(1024 - 230, 744 - 195);
        QTest::newRow("far away") << QRect({-50000, 40000}, size) << small << QPoint(0, 744 - 195);
        QTest::newRow("on the screen at negative coordinates")
            << QRect({-900, 300}, size) << leftOfMain << QPoint(-900, 300);
        QTest::newRow("across both screens")
            << QRect({-100, 300}, size) << leftOfMain << QPoint(-100, 300);
        QTest::newRow("wholly on the second screen")
            << QRect({1500, 700}, size) << leftOfMain << QPoint(1500, 700);
        // Reachable on the second screen alone, and only partly on it: kept as it is.
        QTest::newRow("partly off the second screen, reachable there")
            << QRect({1800, 900}, size) << leftOfMain << QPoint(1800, 900);
        QTest::newRow("below the smaller left screen")
            << QRect({-900, 800}, size) << leftOfMain << QPoint(-900, 744 - 195);
        QTest::newRow("no screens at all") << QRect({5, 6}, size) << Areas{} << QPoint(5, 6);

        // A width of 231 makes a third of it exactly 77 pixels.
        const QSize thirds(231, 195);
        QTest::newRow("exactly a third of the width shown")
            << QRect({1280 - 77, 500}, thirds) << one << QPoint(1280 - 77, 500);
        QTest::newRow("one pixel less than a third shown")
            << QRect({1280 - 76, 500}, thirds) << one << QPoint(1280 - 231, 500);
        QTest::newRow("a third shown at the left edge")
            << QRect({-154, 500}, thirds) << one << QPoint(-154, 500);
        QTest::newRow("one pixel less at the left edge")
            << QRect({-155, 500}, thirds) << one << QPoint(0, 500);

        // Out of reach of two screens: the nearer one takes the window; where both are as near,
        // the one the window overlaps more.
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

    void reachablePlace() {
        QFETCH(QRect, frame);
        QFETCH(Areas, areas);
        QFETCH(QPoint, place);
        QCOMPARE(ReachablePlace(frame, 24, areas), place);
    }
};

QTEST_GUILESS_MAIN(ScreenPlacementTest)
#include "screen_placement_test.moc"
