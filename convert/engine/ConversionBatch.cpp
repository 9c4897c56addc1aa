#include "ConversionBatch.h"

#include "CommandLine.h"
#include "Conversion.h"
#include "FailedOutcome.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>

namespace ziduravev {

ConversionBatch::ConversionBatch(QString converterPath, RowListed rowListed, QObject* parent)
    : QObject(parent), converterPath_(std::move(converterPath)), rowListed_(std::move(rowListed)) {}

ConversionBatch::~ConversionBatch() {
    // Whoever listened may be half destroyed by now: stop quietly.
    blockSignals(true);
    stopAll();
}

void ConversionBatch::start(std::vector<BatchJob> jobs, ConversionOptions options) {
    options_ = options;
    QStringList sources;
    for (auto& job : jobs) {
        sources.append(job.sourcePath);
        Q_EMIT jobWaiting(job.id);
        waiting_.push_back(std::move(job));
    }
    targets_ = BatchTargets(sources);
    fillFreeSlots();
    if (pendingJobs() == 0) {
        // Whoever started the batch hears of its end once back in the event loop, not before
        // start() has returned.
        QTimer::singleShot(0, this, [this] { finishIfDone(); });
    }
}

void ConversionBatch::fillFreeSlots() {
    // A job that ends while it starts must not start the next one from inside this loop.
    if (filling_)
        return;
    filling_ = true;
    while (runningJobs() < kMaxConcurrentConversions && !waiting_.empty()) {
        auto job = std::move(waiting_.front());
        waiting_.pop_front();
        if (!rowListed_(job.id))
            continue; // the row was deleted before its turn
        auto beside = QString::fromStdString(
            outputPathFor(job.sourcePath.toStdString(), job.targetFormat.toStdString()));
        if (!job.targetFolder.isEmpty())
            QDir().mkpath(job.targetFolder); // a failure is the conversion's to tell
        auto target =
            targets_.claim(job.targetFolder.isEmpty()
                               ? beside
                               : QDir(job.targetFolder).filePath(QFileInfo(beside).fileName()));
        auto* process = new Conversion(converterPath_, job.sourcePath, target, options_, this);
        running_.emplace(job.id, process);
        connect(process, &Conversion::percentChanged, this,
                [this, id = job.id](int percent) { Q_EMIT jobPercentChanged(id, percent); });
        connect(process, &Conversion::speedChanged, this,
                [this, id = job.id](double speed) { Q_EMIT jobSpeedChanged(id, speed); });
        connect(process, &Conversion::finished, this,
                [this, id = job.id](const ConversionOutcome& outcome) { jobEnded(id, outcome); });
        Q_EMIT jobStarted(job.id, target);
        process->start();
    }
    filling_ = false;
}

void ConversionBatch::jobEnded(RowId id, const ConversionOutcome& outcome) {
    auto found = running_.find(id);
    if (found == running_.end())
        return;
    found->second->deleteLater();
    running_.erase(found);
    Q_EMIT jobFinished(id, outcome);
    fillFreeSlots();
    finishIfDone();
}

void ConversionBatch::finishIfDone() {
    if (pendingJobs() == 0 && !filling_)
        Q_EMIT finished();
}

void ConversionBatch::stopJob(RowId id) {
    if (auto found = running_.find(id); found != running_.end()) {
        found->second->stop(); // reports through jobEnded
        return;
    }
    auto waiting = std::find_if(waiting_.begin(), waiting_.end(),
                                [id](const BatchJob& job) { return job.id == id; });
    if (waiting == waiting_.end())
        return;
    waiting_.erase(waiting);
    Q_EMIT jobFinished(id, stoppedOutcome());
    finishIfDone();
}

void ConversionBatch::stopAll() {
    auto waiting = std::move(waiting_);
    waiting_.clear();
    const auto stopped = stoppedOutcome();
    for (const auto& job : waiting)
        if (rowListed_(job.id))
            Q_EMIT jobFinished(job.id, stopped);
    // stop() reports through jobEnded, which edits running_: walk a copy.
    auto running = running_;
    for (auto& [id, process] : running)
        process->stop();
    if (running.empty() && !waiting.empty())
        finishIfDone();
}

} // namespace ziduravev
