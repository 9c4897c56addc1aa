#include "ConverterProcess.h"

#include "CommandLine.h"
#include "ConversionNotes.h"
#include "ConverterLocation.h"
#include "FailureReasons.h"
#include "Mp4Contents.h"
#include "NativePath.h"
#include "OpenedSource.h"
#include "OutputInterpreter.h"
#include "PathRules.h"
#include "Players.h"
#include "PrivateFolders.h"
#include "ProgramBoundProcess.h"
#include "ResultPlacement.h"
#include "SafeOutput.h"
#include "SourceLookTask.h"
#include "TrackAccounting.h"
#include "TrackSelection.h"
#include "TranslatedMessage.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTimer>

namespace ziduravev {
namespace {

// How long a stopped converter may take to go before the program stops waiting for it.
constexpr int kStopWaitMilliseconds = 3000;
// A disk with less room than this after a failed write is full.
constexpr qint64 kFullDiskBytes = 256 * 1024;

#ifndef _WIN32
// A shell word: as it is when nothing in it is special, else in single quotes.
QString shellWord(const QString& word) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_+=:,./@%-]+$"));
    if (plain.match(word).hasMatch())
        return word;
    return QLatin1Char('\'') + QString(word).replace(QLatin1Char('\''), QStringLiteral("'\\''")) +
           QLatin1Char('\'');
}
#endif

QStringList fromUtf8(const std::vector<std::string>& lines) {
    QStringList converted;
    for (const auto& line : lines)
        converted.append(QString::fromStdString(line));
    return converted;
}

} // namespace

ConverterProcess::ConverterProcess(QString converterPath, QString sourcePath, QString wantedTarget,
                                   ConversionOptions options, QObject* parent)
    : QObject(parent), converterPath_(std::move(converterPath)), sourcePath_(std::move(sourcePath)),
      target_(std::move(wantedTarget)), options_(options) {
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
                finishWith(failureOutcome(failure::cannotStart(), "cannotStart"));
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
    auto failLater = [this](const QString& reason, const char* code, const QString& lines,
                            const QString& wholeReason = QString()) {
        QTimer::singleShot(0, this, [this, reason, code, lines, wholeReason] {
            auto outcome = failureOutcome(reason, code);
            outcome.lastLines = lines;
            if (!wholeReason.isEmpty())
                outcome.wholeReason = wholeReason;
            finishWith(outcome);
        });
    };
    if (!QFileInfo::exists(converterPath_)) {
        failLater(failure::converterMissing(), "converterMissing",
                  translated(converterMissingHelp(converterPath_.toStdString())));
        return;
    }
    if (!isCarriedExactly(sourcePath_) || !isCarriedExactly(target_)) {
        failLater(failure::nameNotCarried(), "nameNotUtf8", QString());
        return;
    }
    source_ = std::make_unique<OpenedSource>(sourcePath_);
    if (source_->isForeignLink()) {
        failLater(failure::foreignLink(), "foreignLink", QString(), failure::foreignLinkWhole());
        return;
    }
    target_ = targetBeside(sourcePath_, target_);
    removeAbandonedPrivateFolders(QFileInfo(target_).path());
    temporary_ = std::make_unique<TemporaryOutput>(target_);
    if (!temporary_->isReserved()) {
        auto folder = QFileInfo(target_).absolutePath();
        if (!QFileInfo(sourcePath_).exists() && QFileInfo(sourcePath_).absolutePath() == folder)
            QTimer::singleShot(0, this,
                               [this] { finishWith(failureOutcome(sourceNotFound(), {})); });
        else
            failLater(failure::cannotWriteFolder(), "folderNotWritable", QString(),
                      failure::cannotWriteFolderWhole(QDir::toNativeSeparators(folder)));
        return;
    }
    // A converter never outlives the program, not even a killed one: it would go on writing
    // into a private folder that a later run then takes for abandoned. It reads and writes
    // through the descriptors held here, which it inherits.
    bindToProgram(process_, {source_->descriptor(), temporary_->inheritedDescriptor()});

    // Only a re-encoding needs a picture's real rate, which may take reading the whole file.
    look_ =
        std::make_unique<SourceLookTask>(source_->converterPath().toStdString(), options_.reencode,
                                         this, [this](SourceLook look) { convertLooked(look); });
}

void ConverterProcess::convertLooked(const SourceLook& look) {
    if (done_)
        return;
    if (!look.opened) {
        auto outcome = failureOutcome(unreadableSource(look.unreadable, sourceIsEmpty()), {});
        outcome.lastLines = QString::fromStdString(look.problem); // FFmpeg's own words
        finishWith(outcome);
        return;
    }
    if (look.streams.empty()) {
        finishWith(failureOutcome(noTracks(), {}));
        return;
    }
    facts_.streams = look.streams;
    facts_.hasChapters = look.hasChapters;
    facts_.duration = look.duration;
    facts_.durationEstimated = look.durationEstimated;
    metadataLines_ = look.metadataLines;

    auto source = source_->converterPath().toStdString();
    auto output = temporary_->path().toStdString();
    if (!options_.keepAllTracks && !options_.reencode) {
        facts_.mappings = ffmpegsOwnMappings(facts_.streams);
        auto writing = ffmpegsOwnWriting(facts_.streams, options_.indexFirst);
        run(converterArguments(source, output, writing),
            converterCommandLine(QDir::toNativeSeparators(sourcePath_).toStdString(),
                                 QDir::toNativeSeparators(temporary_->path()).toStdString(),
                                 writing));
        return;
    }
    TrackChoice choice{options_.keepAllTracks, options_.reencode, options_.indexFirst};
    auto planned = planTracks(facts_, choice);
    if (planned.empty()) {
        finishWith(failureOutcome(refusedTrack(*blockingTrack(facts_, options_.reencode)), facts_));
        return;
    }
    facts_.mappings = mappingsOf(planned);
    auto arguments = chosenTracksArguments(facts_, choice, source, output);
    auto native = arguments;
    native[2] = QDir::toNativeSeparators(sourcePath_).toStdString();
    native.back() = QDir::toNativeSeparators(temporary_->path()).toStdString();
    run(arguments, windowsCommandLine(native));
}

void ConverterProcess::run(const std::vector<std::string>& arguments,
                           const std::string& nativeText) {
    // The paths as the converter got them, and prints them: never read as its own words. The
    // result's first, as the source's may begin it ("/proc/self/fd/5", "/proc/self/fd/51/a.mp4").
    std::vector<KnownName> names{
        {QDir::toNativeSeparators(temporary_->path()).toStdString(), "<result>"},
        {QDir::toNativeSeparators(source_->converterPath()).toStdString(), "<source>"},
        {QDir::toNativeSeparators(sourcePath_).toStdString(), "<source>"}};
    report_ = MediaReportReader(std::move(names), metadataLines_);
    std::optional<long long> duration;
    if (facts_.duration && !facts_.durationEstimated)
        duration = static_cast<long long>(*facts_.duration * 1000);
    progress_ = ProgressReader(duration);
    process_.setWorkingDirectory(QString::fromStdString(directoryOf(converterPath_.toStdString())));
    process_.setProgram(converterPath_);
    commandLine_ = shownCommandLine(arguments, nativeText);
#ifdef _WIN32
    Q_UNUSED(arguments);
    process_.setNativeArguments(QString::fromStdString(nativeText));
#else
    Q_UNUSED(nativeText);
    QStringList list;
    for (const auto& argument : arguments)
        list.append(QString::fromStdString(argument));
    process_.setArguments(list);
#endif
    process_.start(QIODevice::ReadOnly);
}

// The paths the user knows in place of the handles the converter was given: the source's name,
// and the target the result went to.
QString ConverterProcess::shownCommandLine(const std::vector<std::string>& arguments,
                                           const std::string& nativeText) const {
#ifdef _WIN32
    Q_UNUSED(arguments);
    auto text = QString::fromStdString(nativeText);
    text.replace(QDir::toNativeSeparators(temporary_->path()), QDir::toNativeSeparators(target_));
    return QLatin1Char('"') + QDir::toNativeSeparators(converterPath_) + QStringLiteral("\" ") +
           text;
#else
    Q_UNUSED(nativeText);
    QStringList words{shellWord(converterPath_)};
    for (const auto& argument : arguments) {
        auto word = QString::fromStdString(argument);
        if (word == source_->converterPath())
            word = sourcePath_;
        else if (word == temporary_->path())
            word = target_;
        words << shellWord(word);
    }
    return words.join(QLatin1Char(' '));
#endif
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
        finishWith(ConversionOutcome::stoppedOutcome());
}

void ConverterProcess::readOutput() {
    for (;;) {
        auto piece = process_.read(kOutputPieceSize);
        if (piece.isEmpty())
            return;
        // FFmpeg ends progress lines with "spaces CR"; the normalised chunk folds them into one
        // line, so the progress reader and the media report read the raw piece.
        std::string_view raw(piece.constData(), static_cast<std::size_t>(piece.size()));
        report_.feed(raw);
        progress_.feed(raw);
        auto chunk = normaliseChunk(ByteBuffer(piece.begin(), piece.end()));
        if (!chunk.empty())
            interpretChunk(chunk, statusText_, timeText_);
        if (auto percent = progress_.percent(); percent && *percent != lastPercent_) {
            lastPercent_ = *percent;
            Q_EMIT percentChanged(lastPercent_);
        }
        if (auto speed = progress_.speed(); speed && *speed != lastSpeed_) {
            lastSpeed_ = *speed;
            Q_EMIT speedChanged(lastSpeed_);
        }
    }
}

void ConverterProcess::finish(bool normalExit, int exitCode) {
    readOutput();
    auto report = withFacts(report_.report());
    // A converter that got the terminal's Ctrl+C itself ends before we stop it, saying so.
    if (stopRequested_ || (exitCode != 0 && report.endedBySignal)) {
        finishWith(ConversionOutcome::stoppedOutcome()); // what it said is no failure's detail
        return;
    }
    if (!normalExit) {
        finishWith(failureOutcome(failure::crashed(), "converterCrashed", report));
        return;
    }
    if (exitCode != 0) {
        finishWith(failureFromReport(report, exitCode));
        return;
    }
    if (temporary_->size() <= 0) {
        finishWith(failureOutcome(failure::noOutput(), "noOutput", report));
        return;
    }
    // The converter's word is not enough: a full disk still exits 0 after a failed trailer.
    auto result = readMp4File(temporary_->path().toStdString());
    if (!result.whole) {
        auto storage = QStorageInfo(QFileInfo(temporary_->path()).path());
        bool diskFull = storage.isValid() && storage.bytesAvailable() < kFullDiskBytes;
        auto outcome = failureOutcome(incompleteResult(report, diskFull), report);
        outcome.lastLines += QStringLiteral("\n") + QString::fromStdString(result.problem);
        finishWith(outcome);
        return;
    }
    auto placement = placeResult(*temporary_, *source_, sourcePath_, target_);
    if (!placement.placed) {
        finishWith(failureOutcome(*placement.reason, placement.reasonCode, report));
        return;
    }
    target_ = placement.target;
    ConversionOutcome outcome;
    outcome.succeeded = true;
    outcome.writtenPath = target_;
    auto notes = conversionNotes(report, result);
    for (const auto& note : notes)
        outcome.notes.append(translated(note));
    bool keptEverything = notes.empty();
    auto fates = accountForTracks(report, result);
    auto written = writtenTracks(fates);
    for (const auto& verdict : whoPlays(written)) {
        if (verdict.cannotPlay)
            outcome.playerLines.append(translated(cannotPlayLine(verdict)));
        else
            outcome.playsOn.append(QString::fromStdString(familyWord(verdict.family)));
    }
    if (options_.indexFirst && !result.indexFirst)
        outcome.notes.append(translated(message(ZIDURAVEV_TRANSLATE_NOOP(
            "ziduravev::ConversionNotes", "索引未能放在文件开头：网络播放要等整个文件下载完"))));
    for (const auto& fate : fates) {
        keptEverything = keptEverything && fate.kept && fate.convertedTo.empty();
        if (fate.kept) {
            outcome.keptTracks.push_back(fate.source->index);
            if (!fate.convertedTo.empty())
                outcome.changedTracks.emplace_back(fate.source->index, fate.convertedTo);
        }
    }
    if (placement.note)
        outcome.notes.append(translated(*placement.note));
    if (options_.trashSource)
        trashSource(keptEverything, outcome);
    outcome.lastLines = fromUtf8(report.notableLines).join(QLatin1Char('\n'));
    outcome.media = std::move(report);
    finishWith(outcome);
}

void ConverterProcess::trashSource(bool keptEverything, ConversionOutcome& outcome) {
    if (!keptEverything || isSameFile(sourcePath_, target_)) {
        outcome.notes.append(translated(message(ZIDURAVEV_TRANSLATE_NOOP(
            "ziduravev::ConversionNotes", "源文件保留未动：结果没有原样保留它的每一路轨道"))));
        return;
    }
    // Only the file that was converted: not one put under its name, or written to, meanwhile.
    if (!source_->isUnchangedAtItsName()) {
        outcome.notes.append(translated(message(ZIDURAVEV_TRANSLATE_NOOP(
            "ziduravev::ConversionNotes", "源文件保留未动：转换期间它被改动或换掉了"))));
        return;
    }
    source_.reset(); // Windows lets nobody move a file held open
    auto trashing = moveToTrash(sourcePath_);
    outcome.sourceTrashed = trashing.fate == Trashing::Fate::Trashed;
    outcome.notes.append(translated(sourceTrashingNote(trashing)));
}

MediaReport ConverterProcess::withFacts(MediaReport said) const {
    said.streams = facts_.streams;
    said.hasChapters = facts_.hasChapters;
    said.mappings = facts_.mappings;
    said.duration = facts_.duration;
    said.durationEstimated = facts_.durationEstimated;
    return said;
}

bool ConverterProcess::sourceIsEmpty() const {
    return QFileInfo(sourcePath_).isFile() && QFileInfo(sourcePath_).size() == 0;
}

ConversionOutcome ConverterProcess::failureFromReport(const MediaReport& report,
                                                      int exitCode) const {
    if (auto reason = failureReason(report, sourceIsEmpty()))
        return failureOutcome(*reason, report);
    return failureOutcome(failure::exitCode(exitCode), "exitCode", report);
}

ConversionOutcome ConverterProcess::failureOutcome(const QString& reason, const char* code,
                                                   MediaReport report) {
    auto outcome = ConversionOutcome::failed(reason, code);
    outcome.lastLines = fromUtf8(report.notableLines).join(QLatin1Char('\n'));
    outcome.media = std::move(report);
    return outcome;
}

ConversionOutcome ConverterProcess::failureOutcome(const FailureReason& reason,
                                                   MediaReport report) {
    auto outcome = failureOutcome(translated(reason.brief), "", std::move(report));
    outcome.reasonCode = QString::fromStdString(reason.code);
    outcome.wholeReason = translated(reason.whole);
    return outcome;
}

void ConverterProcess::finishWith(ConversionOutcome outcome) {
    if (done_)
        return;
    done_ = true;
    look_.reset(); // a look still running stops here
    outcome.commandLine = commandLine_;
    temporary_.reset(); // an uncommitted temporary file is removed here
    Q_EMIT finished(outcome);
}

} // namespace ziduravev
