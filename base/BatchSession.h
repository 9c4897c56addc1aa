#pragma once

#include "BatchProgress.h"
#include "ConversionBatch.h"
#include "RunCounts.h"

#include <QObject>
#include <vector>

namespace ziduravev {

// One batch of conversions as both programs run it: the jobs with their options, how far the
// batch has come and how each of its files ended, files left out before it among them. The
// window runs one batch after another in one session; the command line runs one.
class BatchSession final : public QObject {
    Q_OBJECT

public:
    BatchSession(QString converterPath, ConversionBatch::RowListed rowListed,
                 QObject* parent = nullptr);

    // Starts the jobs; `finished` follows from the event loop, also for none.
    void start(std::vector<BatchJob> jobs, ConversionOptions options = {});
    // A file left out before the next batch starts (no video in a folder, no extension): it
    // counts among that batch's ends.
    void countSkipped() { ++leftOut_.skipped; }
    void countAlreadyMp4() { ++leftOut_.alreadyMp4; }
    void stopAll() { batch_.stopAll(); }
    void stopJob(RowId id) { batch_.stopJob(id); }

    bool isRunning() const { return batch_.isRunning(); }
    const ConversionOptions& options() const { return options_; }
    const BatchProgress& progress() const { return progress_; }
    const RunCounts& counts() const { return progress_.counts(); }

Q_SIGNALS:
    void jobWaiting(ziduravev::RowId id);
    void jobStarted(ziduravev::RowId id, const QString& target);
    void jobPercentChanged(ziduravev::RowId id, int percent);
    // The batch's progress moved: a job started, moved on or ended.
    void progressChanged();
    void jobFinished(ziduravev::RowId id, const ziduravev::ConversionOutcome& outcome);
    void finished();

private:
    ConversionBatch batch_;
    ConversionOptions options_;
    BatchProgress progress_;
    RunCounts leftOut_;
};

} // namespace ziduravev
