/*
 * Tests for ConversionBatch that run a fake converter whose behaviour the ZIDURAVEV_FAKE variable
 * selects ("sleep:N" or "hang"). Each test builds numbered jobs from small sound files in a
 * temporary folder, records every signal with BatchLog, and drives the event loop through runToEnd
 * or QTRY. Together they check the size of the pool, start order by row, refilling a freed slot at
 * once, and skipping rows that the predicate reports as gone. They also cover an empty batch
 * finishing later from the event loop, converters that cannot start, and stopAll ending running
 * and waiting jobs alike.
 */
#include "ConversionBatch.h"

#include "TestSupport.h"

#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <set>

using namespace ziduravev;
using namespace ziduravev::test;

namespace {

// Everything a batch says, in order, with the number of converters running at each moment.
struct BatchLog {
    // Started, ended and finished signals as text, in the order they arrived, so tests can compare
    // whole sequences.
    QStringList events;
    int running = 0;
    // The peak of running, which is raised on each start and lowered on each end, i.e. how many
    // converters overlapped at most.
    int mostRunning = 0;
    int finishedCount = 0;
    // Keyed by row, so a job reported twice would overwrite its entry; finishedCount and the count
    // of "end" events catch that instead.
    std::map<RowId, ConversionOutcome> outcomes;

    void follow(ConversionBatch& batch) {
        QObject::connect(&batch, &ConversionBatch::jobStarted, [this](RowId id, const QString&) {
            events << QStringLiteral("start %1").arg(id);
            mostRunning = std::max(mostRunning, ++running);
        });
        QObject::connect(&batch, &ConversionBatch::jobFinished,
                         [this](RowId id, const ConversionOutcome& outcome) {
                             events << QStringLiteral("end %1").arg(id);
                             --running;
                             outcomes[id] = outcome;
                         });
        QObject::connect(&batch, &ConversionBatch::finished, [this] {
            events << QStringLiteral("finished");
            ++finishedCount;
        });
    }
};

// Returns true when finished ends the loop and false after the 60-second guard. If the batch is
// already idle once start() returns, finished may have fired before exec(), and QEventLoop::quit
// does nothing to a loop that is not running, so the loop is skipped rather than left to wait for
// the timeout.
bool runToEnd(ConversionBatch& batch, std::vector<BatchJob> jobs) {
    QEventLoop loop;
    QObject::connect(&batch, &ConversionBatch::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, [&loop] { loop.exit(1); });
    batch.start(std::move(jobs));
    return !batch.isRunning() || loop.exec() == 0;
}

} // namespace

class ConversionBatchTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder_;

    // Rows are numbered from 1, and each gets its own clip<i>.avi holding soundSource(), so jobs
    // never share a source.
    std::vector<BatchJob> jobs(int count) {
        std::vector<BatchJob> made;
        for (int i = 1; i <= count; ++i) {
            auto source = folder_.filePath(QStringLiteral("clip%1.avi").arg(i));
            writeFile(source, soundSource());
            made.push_back({static_cast<RowId>(i), source, QStringLiteral("mp4")});
        }
        return made;
    }

private Q_SLOTS:
    // Clearing the folder before each test keeps files from an earlier test out of the folder
    // listings.
    void init() {
        QDir(folder_.path()).removeRecursively();
        QVERIFY(QDir().mkpath(folder_.path()));
    }
    // Unsetting the variable returns the fake to its default behaviour for the next test.
    void cleanup() { qunsetenv("ZIDURAVEV_FAKE"); }

    // Each fake sleeps 150 ms, long enough for the slots to overlap, so the peak reaches the pool
    // size.
    void runsAPoolInRowOrderAndRefillsAFreedSlotAtOnce() {
        qputenv("ZIDURAVEV_FAKE", "sleep:150");
        ConversionBatch batch(fakeConverterPath(), [](RowId) { return true; });
        BatchLog log;
        log.follow(batch);
        QVERIFY(runToEnd(batch, jobs(5)));

        QCOMPARE(log.mostRunning, kMaxConcurrentConversions);
        QCOMPARE(log.finishedCount, 1);
        QCOMPARE(log.events.first(), "start 1");
        QCOMPARE(log.events[1], "start 2");
        QStringList starts = log.events.filter("start");
        QCOMPARE(starts, (QStringList{"start 1", "start 2", "start 3", "start 4", "start 5"}));
        // An end is followed by the next start before anything else happens.
        for (int i = 0; i < log.events.size(); ++i) {
            // Only ends that some later start follows are checked; the last ends of the batch have
            // nothing after them to refill.
            if (log.events[i].startsWith("end") && i + 1 < log.events.size() &&
                log.events.mid(i + 1).filter("start").size() > 0)
                QVERIFY2(log.events[i + 1].startsWith("start"), qPrintable(log.events.join(", ")));
        }
        QList<RowId> failed;
        for (const auto& [id, outcome] : log.outcomes)
            if (!outcome.succeeded)
                failed << id;
        QCOMPARE(failed, QList<RowId>());
        QCOMPARE(batch.pendingJobs(), 0);
    }

    void anEmptyBatchFinishesFromTheEventLoop() {
        ConversionBatch batch(fakeConverterPath(), [](RowId) { return true; });
        BatchLog log;
        log.follow(batch);
        batch.start({});
        QVERIFY(log.events.isEmpty()); // the caller connects after start() and still hears it
        QVERIFY(!batch.isRunning());
        QTRY_COMPARE(log.events, QStringList{"finished"});
    }

    // Each job fails to start but still takes a slot, so the peak reaches the pool size and each
    // row gets exactly one end with the same reason.
    void aConverterThatCannotStartEndsEachJobOnce() {
        auto notExecutable = folder_.filePath("ffmpeg");
        QVERIFY(writeFile(notExecutable, "not a program"));
        ConversionBatch batch(notExecutable, [](RowId) { return true; });
        BatchLog log;
        log.follow(batch);
        QVERIFY(runToEnd(batch, jobs(3)));
        QTest::qWait(50); // a second "finished" would come from the event loop
        QCOMPARE(log.finishedCount, 1);
        QCOMPARE(log.events.filter("end").size(), 3);
        QCOMPARE(log.mostRunning, kMaxConcurrentConversions);
        QStringList reasons;
        for (const auto& [id, outcome] : log.outcomes)
            reasons << outcome.reason;
        QCOMPARE(reasons, QStringList(3, QStringLiteral("无法启动")));
    }

    // Row 3 is never listed, row 4 is removed once row 2 starts, and row 5 is added after the jobs
    // were built. The predicate is therefore consulted when a job's turn comes, not when start()
    // is called.
    void skipsJobsWhoseRowIsGoneBeforeTheirTurn() {
        qputenv("ZIDURAVEV_FAKE", "sleep:50");
        std::set<RowId> listed{1, 2, 4};
        ConversionBatch batch(fakeConverterPath(), [&](RowId id) { return listed.count(id) > 0; });
        BatchLog log;
        log.follow(batch);
        // Row 4 is deleted while rows 1 and 2 convert.
        QObject::connect(&batch, &ConversionBatch::jobStarted, [&](RowId id, const QString&) {
            if (id == 2)
                listed.erase(4);
        });
        auto all = jobs(5);
        listed.insert(5);
        QVERIFY(runToEnd(batch, all));
        QCOMPARE(log.events.filter("start"), (QStringList{"start 1", "start 2", "start 5"}));
        QCOMPARE(log.finishedCount, 1);
        QCOMPARE(batch.pendingJobs(), 0);
    }

    // Right after start() all three count as pending, two of them already running; the third is
    // still waiting.
    void pendingJobsCountsWaitingAndRunning() {
        qputenv("ZIDURAVEV_FAKE", "sleep:100");
        ConversionBatch batch(fakeConverterPath(), [](RowId) { return true; });
        batch.start(jobs(3));
        QCOMPARE(batch.pendingJobs(), 3);
        QCOMPARE(batch.runningJobs(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(batch.pendingJobs(), 0, 30000);
    }

    // "hang" keeps each fake running until it is ended. stopAll() acts synchronously: all three
    // outcomes and the single finished signal are in place before it returns, and only the sources
    // remain in the folder.
    void stopAllEndsEveryConverterAndLeavesNoFile() {
        qputenv("ZIDURAVEV_FAKE", "hang");
        ConversionBatch batch(fakeConverterPath(), [](RowId) { return true; });
        BatchLog log;
        log.follow(batch);
        batch.start(jobs(3));
        QTRY_COMPARE(convertersWriting(folder_.path()), 2);
        batch.stopAll();
        QCOMPARE(log.finishedCount, 1);
        QCOMPARE(log.outcomes.size(), std::size_t(3)); // the waiting job is stopped as well
        QStringList reasons;
        for (const auto& [id, outcome] : log.outcomes)
            reasons << outcome.reason;
        QCOMPARE(reasons, QStringList(3, QStringLiteral("已停止")));
        QCOMPARE(filesIn(folder_.path()), (QStringList{"clip1.avi", "clip2.avi", "clip3.avi"}));
    }
};

// The macro runs the tests without a GUI; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(ConversionBatchTest)
#include "ConversionBatchTest.moc"
