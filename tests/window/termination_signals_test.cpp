// The grace of termination signals, on a clock the test sets: the first asks the window to close,
// those within two seconds of it are the same request, a later one ends the program at once.

#include "termination_signals.h"

#include <QTest>

#include <vector>

class TerminationSignalsTest : public QObject {
    Q_OBJECT

private slots:
    void theGraceRunsFromTheFirstSignal_data() {
        QTest::addColumn<std::vector<qint64>>("times"); // milliseconds, one signal each
        QTest::addColumn<std::vector<int>>("courses");  // SignalCourse of each
        const int close = int(SignalCourse::Close), ignore = int(SignalCourse::Ignore),
                  end = int(SignalCourse::End);
        QTest::newRow("one") << std::vector<qint64>{5000} << std::vector<int>{close};
        QTest::newRow("a burst") << std::vector<qint64>{5000, 5000, 5001}
                                 << std::vector<int>{close, ignore, ignore};
        QTest::newRow("half a second later")
            << std::vector<qint64>{5000, 5500} << std::vector<int>{close, ignore};
        QTest::newRow("at the grace's end")
            << std::vector<qint64>{5000, 7000} << std::vector<int>{close, ignore};
        QTest::newRow("just after it")
            << std::vector<qint64>{5000, 7001} << std::vector<int>{close, end};
        // The grace runs from the first signal, not from the last one.
        QTest::newRow("a stream") << std::vector<qint64>{5000, 6500, 7500}
                                  << std::vector<int>{close, ignore, end};
        // The clock's own start is a time like any other.
        QTest::newRow("at zero") << std::vector<qint64>{0, 1000, 2500}
                                 << std::vector<int>{close, ignore, end};
    }

    void theGraceRunsFromTheFirstSignal() {
        QFETCH(std::vector<qint64>, times);
        QFETCH(std::vector<int>, courses);
        TerminationGrace grace;
        for (std::size_t i = 0; i < times.size(); ++i)
            QCOMPARE(int(grace.OnSignal(times[i])), courses[i]);
    }
};

QTEST_MAIN(TerminationSignalsTest)
#include "termination_signals_test.moc"
