/*
 * Wraps a ConversionBatch, re-emitting its signals while keeping a BatchProgress current, and
 * carries files left out between batches into the next batch's counts.
 */
#include "BatchSession.h"

namespace ziduravev {

BatchSession::BatchSession(QString converterPath, ConversionBatch::RowListed rowListed,
                           QObject* parent)
    : QObject(parent), batch_(std::move(converterPath), std::move(rowListed)) {
    connect(&batch_, &ConversionBatch::jobWaiting, this, &BatchSession::jobWaiting);
    // Progress is updated before the signals go out, so slots reading progress() see the job
    // already started.
    connect(&batch_, &ConversionBatch::jobStarted, this, [this](RowId id, const QString& target) {
        progress_.setStarted(id);
        Q_EMIT jobStarted(id, target);
        Q_EMIT progressChanged();
    });
    connect(&batch_, &ConversionBatch::jobPercentChanged, this, [this](RowId id, int percent) {
        progress_.setPercent(id, percent);
        Q_EMIT jobPercentChanged(id, percent);
        Q_EMIT progressChanged();
    });
    connect(&batch_, &ConversionBatch::jobSpeedChanged, this,
            [this](RowId id, double speed) { progress_.setSpeed(id, speed); });
    connect(&batch_, &ConversionBatch::jobFinished, this,
            [this](RowId id, const ConversionOutcome& outcome) {
                progress_.setFinished(id, outcome);
                Q_EMIT jobFinished(id, outcome);
                Q_EMIT progressChanged();
            });
    connect(&batch_, &ConversionBatch::finished, this, &BatchSession::finished);
}

void BatchSession::start(std::vector<BatchJob> jobs, ConversionOptions options) {
    options_ = options;
    progress_.start(static_cast<int>(jobs.size()), leftOut_);
    // Cleared once handed over, so each left-out file counts in one batch only.
    leftOut_ = {};
    batch_.start(std::move(jobs), options);
}

} // namespace ziduravev
