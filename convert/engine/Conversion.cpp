#include "Conversion.h"

#include "CompleteConversion.h"
#include "ConverterCommand.h"
#include "ConverterLocation.h"
#include "FailedOutcome.h"
#include "NativePath.h"
#include "OpenedSource.h"
#include "OutputInterpreter.h"
#include "PathRules.h"
#include "PrivateFolders.h"
#include "ProgramBoundProcess.h"
#include "SafeOutput.h"
#include "SourceLookTask.h"
#include "TranslatedMessage.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace ziduravev {
namespace {

// How long a stopped converter may take to go before the program stops waiting for it.
constexpr int kStopWaitMilliseconds = 3000;

std::string native(const QString& path) {
    return QDir::toNativeSeparators(path).toStdString();
}

} // namespace

Conversion::Conversion(QString converterPath, QString sourcePath, QString wantedTarget,
                       ConversionOptions options, QObject* parent)
    : QObject(parent), converterPath_(std::move(converterPath)), sourcePath_(std::move(sourcePath)),
      target_(std::move(wantedTarget)), options_(options) {
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardInputFile(QProcess::nullDevice());
    connect(&process_, &QProcess::readyRead, this, &Conversion::readOutput);
    connect(&process_, &QProcess::finished, this,
            [this](int exitCode, QProcess::ExitStatus status) {
                converterEnded(status == QProcess::NormalExit, exitCode);
            });
    // Queued: a start that fails at once (as on Windows) must not end the run inside start().
    connect(
        &process_, &QProcess::errorOccurred, this,
        [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                finishWith(failedOutcome(converterDidNotStart()));
        },
        Qt::QueuedConnection);
}

Conversion::~Conversion() {
    if (process_.state() != QProcess::NotRunning) {
        done_ = true; // nobody is left to hear about it
        process_.kill();
        process_.waitForFinished(kStopWaitMilliseconds);
    }
}

void Conversion::start() {
    if (!QFileInfo::exists(converterPath_)) {
        auto outcome = failedOutcome(converterMissing());
        outcome.lastLines = translated(converterMissingHelp(converterPath_.toStdString()));
        failLater(outcome);
        return;
    }
    if (!isCarriedExactly(sourcePath_) || !isCarriedExactly(target_)) {
        failLater(failedOutcome(nameNotCarried()));
        return;
    }
    source_ = std::make_unique<OpenedSource>(sourcePath_);
    if (source_->isForeignLink()) {
        failLater(failedOutcome(foreignLink()));
        return;
    }
    target_ = targetBeside(sourcePath_, target_);
    removeAbandonedPrivateFolders(QFileInfo(target_).path());
    temporary_ = std::make_unique<TemporaryOutput>(target_);
    if (!temporary_->isReserved()) {
        auto folder = QFileInfo(target_).absolutePath();
        if (!QFileInfo(sourcePath_).exists() && QFileInfo(sourcePath_).absolutePath() == folder) {
            failLater(failedOutcome(sourceNotFound()));
        } else {
            failLater(failedOutcome(folderNotWritable(native(folder))));
        }
        return;
    }
    // A converter never outlives the program, not even a killed one: it would go on writing
    // into a private folder that a later run then takes for abandoned. It reads and writes
    // through the descriptors held here, which it inherits.
    bindToProgram(process_, {source_->descriptor(), temporary_->inheritedDescriptor()});

    // Only a re-encoding needs a picture's real rate, which may take reading the whole file.
    look_ =
        std::make_unique<SourceLookTask>(source_->converterPath().toStdString(), options_.reencode,
                                         this, [this](SourceLook look) { looked(look); });
}

void Conversion::looked(const SourceLook& look) {
    if (done_)
        return;
    if (!look.opened) {
        bool empty = QFileInfo(sourcePath_).isFile() && QFileInfo(sourcePath_).size() == 0;
        auto outcome = failedOutcome(unreadableSource(look.unreadable, empty));
        outcome.lastLines = QString::fromStdString(look.problem); // FFmpeg's own words
        finishWith(outcome);
        return;
    }
    if (look.streams.empty()) {
        finishWith(failedOutcome(noTracks()));
        return;
    }
    MediaReport facts;
    facts.streams = look.streams;
    facts.hasChapters = look.hasChapters;
    facts.duration = look.duration;
    facts.durationEstimated = look.durationEstimated;
    plan_ = planConversion(std::move(facts),
                           {options_.keepAllTracks, options_.reencode, options_.indexFirst});
    if (plan_.blockedBy) {
        finishWith(failedOutcome(refusedTrack(*plan_.facts.stream(*plan_.blockedBy)), plan_.facts));
        return;
    }
    // The paths as the converter got them, and prints them: never read as its own words. The
    // result's first, as the source's may begin it ("/proc/self/fd/5", "/proc/self/fd/51/a.mp4").
    std::vector<KnownName> names{{native(temporary_->path()), "<result>"},
                                 {native(source_->converterPath()), "<source>"},
                                 {native(sourcePath_), "<source>"}};
    std::optional<long long> duration;
    if (look.duration && !look.durationEstimated)
        duration = static_cast<long long>(*look.duration * 1000);
    output_ = ConverterOutput(std::move(names), look.metadataLines, duration);
    runConverter();
}

void Conversion::runConverter() {
    commandLine_ = QString::fromStdString(
        shownCommandLine(native(converterPath_), plan_, {native(sourcePath_), native(target_)}));
    process_.setWorkingDirectory(QString::fromStdString(directoryOf(converterPath_.toStdString())));
    process_.setProgram(converterPath_);
    setConverterCommand(process_, plan_,
                        {native(source_->converterPath()), native(temporary_->path())});
    process_.start(QIODevice::ReadOnly);
}

void Conversion::stop() {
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

void Conversion::readOutput() {
    for (;;) {
        auto piece = process_.read(kOutputPieceSize);
        if (piece.isEmpty())
            return;
        output_.feed(std::string_view(piece.constData(), static_cast<std::size_t>(piece.size())));
        const auto& progress = output_.progress();
        if (auto percent = progress.percent(); percent && *percent != lastPercent_) {
            lastPercent_ = *percent;
            Q_EMIT percentChanged(lastPercent_);
        }
        if (auto speed = progress.speed(); speed && *speed != lastSpeed_) {
            lastSpeed_ = *speed;
            Q_EMIT speedChanged(lastSpeed_);
        }
    }
}

void Conversion::converterEnded(bool normalExit, int exitCode) {
    readOutput();
    // What the converter said, about the facts the look found and what it was asked to write.
    ConverterEnd end{stopRequested_, normalExit, exitCode, output_.report()};
    const auto& facts = plan_.facts;
    end.report.streams = facts.streams;
    end.report.hasChapters = facts.hasChapters;
    end.report.mappings = facts.mappings;
    end.report.duration = facts.duration;
    end.report.durationEstimated = facts.durationEstimated;
    finishWith(
        completeConversion(end, {sourcePath_, target_, &source_, temporary_.get()}, options_));
}

// Reported from the event loop, like every other end, so callers see one order of events.
void Conversion::failLater(ConversionOutcome outcome) {
    QTimer::singleShot(0, this, [this, outcome] { finishWith(outcome); });
}

void Conversion::finishWith(ConversionOutcome outcome) {
    if (done_)
        return;
    done_ = true;
    look_.reset(); // a look still running stops here
    if (outcome.succeeded)
        target_ = outcome.writtenPath;
    outcome.commandLine = commandLine_;
    temporary_.reset(); // an uncommitted temporary file is removed here
    Q_EMIT finished(outcome);
}

} // namespace ziduravev
