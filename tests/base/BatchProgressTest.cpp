// The share of the batch the task bar shows: ended files whole, running ones by their percent.
#include "BatchProgress.h"

#include <QTest>

using namespace ziduravev;

// Checks BatchProgress::share, the fraction of a batch that is done. A file that has finished
// counts as 1, a running file counts as its percent divided by 100, and the total is divided by
// the job count given to start. For example, with 2 jobs, one finished and one at 50%, the share
// is (1 + 0.5) / 2 = 0.75. A percent above 100 counts as 1, so 150% of one file out of 2 jobs
// gives 0.5. Before finishing, each file is first set to 30%, which shows that finishing replaces
// the file's percent.
class BatchProgressTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void countsRunningFilesByTheirPercent_data() {
        QTest::addColumn<int>("jobs");
        QTest::addColumn<int>("ended");
        QTest::addColumn<QList<int>>("running"); // the percent of each running file
        QTest::addColumn<double>("share");
        QTest::newRow("nothing yet") << 1 << 0 << QList<int>{} << 0.0;
        QTest::newRow("one file at 40%") << 1 << 0 << QList<int>{40} << 0.4;
        QTest::newRow("one file at 1%") << 1 << 0 << QList<int>{1} << 0.01;
        QTest::newRow("one file at 99%") << 1 << 0 << QList<int>{99} << 0.99;
        QTest::newRow("one ended, one at half") << 2 << 1 << QList<int>{50} << 0.75;
        QTest::newRow("two at a quarter, none ended") << 2 << 0 << QList<int>{25, 25} << 0.25;
        QTest::newRow("a percent past 100 is the whole file") << 2 << 0 << QList<int>{150} << 0.5;
        QTest::newRow("all ended") << 2 << 2 << QList<int>{} << 1.0;
    }

    void countsRunningFilesByTheirPercent() {
        QFETCH(int, jobs);
        QFETCH(int, ended);
        QFETCH(QList<int>, running);
        QFETCH(double, share);
        BatchProgress progress;
        progress.start(jobs);
        RowId id = 0;
        ConversionOutcome converted;
        converted.succeeded = true;
        for (int i = 0; i < ended; ++i) {
            progress.setPercent(id, 30);
            progress.setFinished(id++, converted);
        }
        for (int percent : running)
            progress.setPercent(id++, percent);
        // An exact double comparison, since each expected share here is the plain quotient that
        // the code is expected to compute.
        QCOMPARE(progress.share(), share);
        // Every finished row was marked as succeeded, so the converted count equals the number
        // finished.
        QCOMPARE(progress.counts().converted, ended);
    }
};

QTEST_GUILESS_MAIN(BatchProgressTest)
#include "BatchProgressTest.moc"
