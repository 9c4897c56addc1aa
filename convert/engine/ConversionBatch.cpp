#include "ConversionBatch.h"

#include "CommandLine.h"
#include "ConverterProcess.h"

namespace ziduravev {

ConversionBatch::ConversionBatch(QString converterPath, RowListed rowListed, QObject* parent)
    : QObject(parent), converterPath_(std::move(converterPath)), rowListed_(std::move(rowListed)) {}

ConversionBatch::~ConversionBatch() {
    // Whoever listened may be half destroyed by now: stop quietly.
    blockSignals(true);
    stopAll();
}

void ConversionBatch::start(std::vector<BatchJob> jobs) {
    for (auto& job : jobs) {
        Q_EMIT jobWaiting(job.id);
        waiting_.push_back(std::move(job));
    }
    fillFreeSlots();
    if (pendingJobs() == 0)
        Q_EMIT finished();
}

void ConversionBatch::fillFreeSlots() {
    while (runningJobs() < kMaxConcurrentConversions && !waiting_.empty()) {
        auto job = std::move(waiting_.front());
        waiting_.pop_front();
        if (!rowListed_(job.id))
            continue; // the row was deleted before its turn
        auto wantedTarget = QString::fromStdString(
            outputPathFor(job.sourcePath.toStdString(), job.targetFormat.toStdString()));
        auto* process = new ConverterProcess(converterPath_, job.sourcePath, wantedTarget, this);
        running_.emplace(job.id, process);
        connect(process, &ConverterProcess::percentChanged, this,
                [this, id = job.id](int percent) { Q_EMIT jobPercentChanged(id, percent); });
        connect(process, &ConverterProcess::finished, this,
                [this, id = job.id](const ConversionOutcome& outcome) { jobEnded(id, outcome); });
        Q_EMIT jobStarted(job.id);
        process->start();
    }
}

void ConversionBatch::jobEnded(RowId id, const ConversionOutcome& outcome) {
    auto found = running_.find(id);
    if (found == running_.end())
        return;
    found->second->deleteLater();
    running_.erase(found);
    Q_EMIT jobFinished(id, outcome);
    fillFreeSlots();
    if (pendingJobs() == 0)
        Q_EMIT finished();
}

void ConversionBatch::stopAll() {
    waiting_.clear();
    // stop() reports through jobEnded, which edits running_: walk a copy.
    auto running = running_;
    for (auto& [id, process] : running)
        process->stop();
}

} // namespace ziduravev
