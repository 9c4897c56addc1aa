#include "CompleteConversion.h"

#include "ConversionNotes.h"
#include "FailedOutcome.h"
#include "Mp4Contents.h"
#include "OpenedSource.h"
#include "PathRules.h"
#include "Players.h"
#include "ResultPlacement.h"
#include "SafeOutput.h"
#include "TrackAccounting.h"
#include "TranslatedMessage.h"

#include <QFileInfo>
#include <QStorageInfo>

namespace ziduravev {
namespace {

// A disk with less room than this after a failed write is full.
constexpr qint64 kFullDiskBytes = 256 * 1024;

bool isEmptyFile(const QString& path) {
    return QFileInfo(path).isFile() && QFileInfo(path).size() == 0;
}

// Why a converter that ended without a whole result failed; none when it has one to read back.
std::optional<ConversionOutcome> runFailure(const ConverterEnd& end, const ConversionFiles& files) {
    const auto& report = end.report;
    // A converter that got the terminal's Ctrl+C itself ends before we stop it, saying so.
    if (end.stopRequested || (end.exitCode != 0 && report.endedBySignal))
        return stoppedOutcome(); // what it said is no failure's detail
    if (!end.normalExit)
        return failedOutcome(converterCrashed(), report);
    if (end.exitCode != 0) {
        if (auto reason = failureReason(report, isEmptyFile(files.source)))
            return failedOutcome(*reason, report);
        return failedOutcome(converterExitCode(end.exitCode), report);
    }
    if (files.result->size() <= 0)
        return failedOutcome(noOutput(), report);
    return std::nullopt;
}

// With the option on: the source goes to the trash when its result kept everything.
void trashSource(bool keptEverything, const ConversionFiles& files, const QString& placedAt,
                 ConversionOutcome& outcome) {
    auto note = [&](const char* text) { outcome.notes.append(translated(message(text))); };
    if (!keptEverything || isSameFile(files.source, placedAt)) {
        note(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes",
                                      "源文件保留未动：结果没有原样保留它的每一路轨道"));
        return;
    }
    // Only the file that was converted: not one put under its name, or written to, meanwhile.
    if (!(*files.opened)->isUnchangedAtItsName()) {
        note(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes",
                                      "源文件保留未动：转换期间它被改动或换掉了"));
        return;
    }
    files.opened->reset(); // Windows lets nobody move a file held open
    auto trashing = moveToTrash(files.source);
    outcome.sourceTrashed = trashing.fate == Trashing::Fate::Trashed;
    outcome.notes.append(translated(sourceTrashingNote(trashing)));
}

} // namespace

ConversionOutcome completeConversion(const ConverterEnd& end, const ConversionFiles& files,
                                     const ConversionOptions& options) {
    if (auto failed = runFailure(end, files))
        return *failed;
    const auto& report = end.report;
    // A full disk still exits 0 after a failed trailer.
    auto result = readMp4File(files.result->path().toStdString());
    if (!result.whole) {
        auto storage = QStorageInfo(QFileInfo(files.result->path()).path());
        bool diskFull = storage.isValid() && storage.bytesAvailable() < kFullDiskBytes;
        auto outcome = failedOutcome(incompleteResult(report, diskFull), report);
        outcome.lastLines += QStringLiteral("\n") + QString::fromStdString(result.problem);
        return outcome;
    }
    auto placement = placeResult(*files.result, **files.opened, files.source, files.target);
    if (!placement.placed)
        return failedOutcome(*placement.failure, report);

    ConversionOutcome outcome;
    outcome.succeeded = true;
    outcome.writtenPath = placement.target;
    auto notes = conversionNotes(report, result);
    for (const auto& note : notes)
        outcome.notes.append(translated(note));
    bool keptEverything = notes.empty();
    auto fates = accountForTracks(report, result);
    for (const auto& verdict : whoPlays(writtenTracks(fates))) {
        if (verdict.cannotPlay)
            outcome.playerLines.append(translated(cannotPlayLine(verdict)));
        else
            outcome.playsOn.append(QString::fromStdString(familyWord(verdict.family)));
    }
    if (options.indexFirst && !result.indexFirst)
        outcome.notes.append(translated(message(ZIDURAVEV_TRANSLATE_NOOP(
            "ziduravev::ConversionNotes", "索引未能放在文件开头：网络播放要等整个文件下载完"))));
    for (const auto& fate : fates) {
        keptEverything = keptEverything && fate.kept && fate.convertedTo.empty();
        outcome.tracks.push_back({*fate.source, fate.kept, fate.convertedTo});
    }
    if (placement.note)
        outcome.notes.append(translated(*placement.note));
    if (options.trashSource)
        trashSource(keptEverything, files, placement.target, outcome);
    outcome.lastLines = converterLines(report);
    outcome.media = report;
    return outcome;
}

} // namespace ziduravev
