#include "ConverterProcess.h"

#include "CommandLine.h"
#include "ConverterLocation.h"
#include "OutputInterpreter.h"
#include "PathRules.h"
#include "PrivateFolders.h"
#include "SafeOutput.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace ziduravev {
namespace {

constexpr int kTooltipLines = 12;
// How long a stopped converter may take to go before the program stops waiting for it.
constexpr int kStopWaitMilliseconds = 3000;

} // namespace

ConverterProcess::ConverterProcess(QString converterPath, QString sourcePath, QString wantedTarget,
                                   QObject* parent)
    : QObject(parent), converterPath_(std::move(converterPath)), sourcePath_(std::move(sourcePath)),
      target_(std::move(wantedTarget)) {
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardInputFile(QProcess::nullDevice());
    connect(&process_, &QProcess::readyRead, this, &ConverterProcess::readOutput);
    connect(&process_, &QProcess::finished, this,
            [this](int exitCode, QProcess::ExitStatus status) {
                finish(status == QProcess::NormalExit, exitCode);
            });
    // Queued: a start that fails at once (as on Windows) must not end the run inside start().
    connect(
        &process_, &QProcess::errorOccurred, this,
        [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                finishWith(failureOutcome(failure::cannotStart));
        },
        Qt::QueuedConnection);
}

ConverterProcess::~ConverterProcess() {
    if (process_.state() != QProcess::NotRunning) {
        done_ = true; // nobody is left to hear about it
        process_.kill();
        process_.waitForFinished(kStopWaitMilliseconds);
    }
}

void ConverterProcess::start() {
    // Reported from the event loop, like every other end, so callers see one order of events.
    auto failLater = [this](const QString& reason, const QString& lines) {
        QTimer::singleShot(0, this, [this, reason, lines] {
            auto outcome = failureOutcome(reason);
            outcome.lastLines = lines;
            finishWith(outcome);
        });
    };
    if (!QFileInfo::exists(converterPath_)) {
        failLater(failure::converterMissing,
                  QString::fromStdString(converterMissingHelp(converterPath_.toStdString())));
        return;
    }
    target_ = targetBeside(sourcePath_, target_);
    removeAbandonedPrivateFolders(QFileInfo(target_).path());
    temporary_ = std::make_unique<TemporaryOutput>(target_);
    if (!temporary_->isReserved()) {
        failLater(failure::cannotWriteFolder, QString());
        return;
    }

    auto converter = converterPath_.toStdString();
    process_.setWorkingDirectory(QString::fromStdString(directoryOf(converter)));
    process_.setProgram(converterPath_);
#ifdef _WIN32
    process_.setNativeArguments(QString::fromStdString(
        converterCommandLine(QDir::toNativeSeparators(sourcePath_).toStdString(),
                             QDir::toNativeSeparators(temporary_->path()).toStdString())));
#else
    QStringList arguments;
    for (const auto& argument :
         converterArguments(sourcePath_.toStdString(), temporary_->path().toStdString()))
        arguments.append(QString::fromStdString(argument));
    process_.setArguments(arguments);
#endif
    process_.start(QIODevice::ReadOnly);
}

void ConverterProcess::stop() {
    if (done_)
        return;
    stopRequested_ = true;
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(kStopWaitMilliseconds);
    }
    if (!done_)
        finishWith(stoppedOutcome());
}

void ConverterProcess::readOutput() {
    for (;;) {
        auto piece = process_.read(kOutputPieceSize);
        if (piece.isEmpty())
            return;
        // FFmpeg ends progress lines with "spaces CR"; the normalised chunk folds them into one
        // line, so the progress reader and the tail read the raw piece.
        std::string_view raw(piece.constData(), static_cast<std::size_t>(piece.size()));
        tail_.append(raw);
        progress_.feed(raw);
        auto chunk = normaliseChunk(ByteBuffer(piece.begin(), piece.end()));
        if (!chunk.empty()) {
            interpretChunk(chunk, statusText_, timeText_);
            if (statusText_ == kStatusFileMissing || statusText_ == kStatusInputOutputError)
                reportedError_ = statusText_;
        }
        if (auto percent = progress_.percent(); percent && *percent != lastPercent_) {
            lastPercent_ = *percent;
            Q_EMIT percentChanged(lastPercent_);
        }
    }
}

void ConverterProcess::finish(bool normalExit, int exitCode) {
    readOutput();
    // A converter that got the terminal's Ctrl+C itself ends before we stop it, saying so.
    if (stopRequested_ ||
        (exitCode != 0 &&
         tail_.lastLines(kTooltipLines).find("received signal") != std::string::npos)) {
        finishWith(stoppedOutcome());
        return;
    }
    if (!normalExit) {
        finishWith(failureOutcome(failure::crashed));
        return;
    }
    if (exitCode != 0) {
        finishWith(failureOutcome(reportedError_.empty() ? failure::exitCode(exitCode)
                                                         : QString::fromStdString(reportedError_)));
        return;
    }
    if (temporary_->size() <= 0) {
        finishWith(failureOutcome(failure::noOutput));
        return;
    }
    if (!temporary_->commitTo(target_)) {
        finishWith(failureOutcome(failure::cannotReplaceTarget));
        return;
    }
    ConversionOutcome outcome;
    outcome.succeeded = true;
    outcome.writtenPath = target_;
    outcome.lastLines = QString::fromStdString(tail_.lastLines(kTooltipLines));
    finishWith(outcome);
}

ConversionOutcome ConverterProcess::failureOutcome(const QString& reason) const {
    ConversionOutcome outcome;
    outcome.reason = reason;
    outcome.lastLines = QString::fromStdString(tail_.lastLines(kTooltipLines));
    return outcome;
}

ConversionOutcome ConverterProcess::stoppedOutcome() {
    ConversionOutcome outcome; // what the converter said as it went is no failure's detail
    outcome.reason = failure::stopped;
    return outcome;
}

void ConverterProcess::finishWith(ConversionOutcome outcome) {
    if (done_)
        return;
    done_ = true;
    temporary_.reset(); // an uncommitted temporary file is removed here
    Q_EMIT finished(outcome);
}

} // namespace ziduravev
