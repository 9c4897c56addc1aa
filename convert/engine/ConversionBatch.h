#pragma once

#include "BatchTargets.h"
#include "ConversionOutcome.h"

#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <map>
#include <vector>

namespace ziduravev {

class Conversion;

// Remuxing is disk-bound: more converters at once rarely help (bench/ measures it).
inline constexpr int kMaxConcurrentConversions = 2;

struct BatchJob {
    RowId id = 0;
    QString sourcePath;
    QString targetFormat;
    QString targetFolder = {}; // where the result goes, made when missing; empty: beside the source
};

// Converts a fixed set of files, in order, as a pool: a converter starts as soon as fewer than
// kMaxConcurrentConversions run. Jobs are addressed by row id; a job whose row is gone before
// its turn is skipped.
class ConversionBatch final : public QObject {
    Q_OBJECT

public:
    using RowListed = std::function<bool(RowId)>;

    ConversionBatch(QString converterPath, RowListed rowListed, QObject* parent = nullptr);
    ~ConversionBatch() override;

    // Starts the batch; `finished` follows from the event loop, also for an empty one.
    void start(std::vector<BatchJob> jobs, ConversionOptions options = {});
    // Stops every converter and ends the jobs that wait, each with "stopped"; temporary files
    // are removed.
    void stopAll();
    // Stops one job, waiting or running: it ends with "stopped" and writes nothing; the rest of
    // the batch goes on.
    void stopJob(RowId id);

    bool isRunning() const { return pendingJobs() > 0; }
    // The jobs of the batch that will still end: waiting or running.
    int pendingJobs() const { return static_cast<int>(waiting_.size() + running_.size()); }
    int runningJobs() const { return static_cast<int>(running_.size()); }

Q_SIGNALS:
    void jobWaiting(ziduravev::RowId id);
    // `target` is where the result goes: the wanted target, or a numbered name beside it.
    void jobStarted(ziduravev::RowId id, const QString& target);
    void jobPercentChanged(ziduravev::RowId id, int percent);
    void jobSpeedChanged(ziduravev::RowId id, double speed);
    void jobFinished(ziduravev::RowId id, const ziduravev::ConversionOutcome& outcome);
    void finished();

private:
    void fillFreeSlots();
    void jobEnded(RowId id, const ConversionOutcome& outcome);
    void finishIfDone();

    QString converterPath_;
    RowListed rowListed_;
    std::deque<BatchJob> waiting_;
    std::map<RowId, Conversion*> running_;
    BatchTargets targets_;
    ConversionOptions options_;
    bool filling_ = false;
};

} // namespace ziduravev
