#pragma once

#include "ConversionNotes.h"
#include "ConversionOutcome.h"
#include "FailureReasons.h"
#include "MediaReport.h"
#include "ProgressReader.h"

#include <QObject>
#include <QProcess>
#include <memory>
#include <string>
#include <vector>

namespace ziduravev {

class OpenedSource;
class SourceLookTask;
class TemporaryOutput;
struct SourceLook;

// One conversion of one file, asynchronous on the calling thread's event loop: a look at the
// source tells its tracks, the converter writes a temporary file, its merged output is read as
// it arrives, and when it ends the temporary file either replaces the target or is removed.
class ConverterProcess final : public QObject {
    Q_OBJECT

public:
    ConverterProcess(QString converterPath, QString sourcePath, QString wantedTarget,
                     ConversionOptions options = {}, QObject* parent = nullptr);
    // Stops a converter that still runs; its temporary file goes with it.
    ~ConverterProcess() override;

    void start();
    // Ends the converter at once; `finished` follows with a failure.
    void stop();

    const QString& target() const { return target_; }
    const std::string& statusText() const { return statusText_; }
    const std::string& timeText() const { return timeText_; }

Q_SIGNALS:
    void percentChanged(int percent);
    void speedChanged(double speed); // seconds of media a second
    void finished(const ziduravev::ConversionOutcome& outcome);

private:
    void convertLooked(const SourceLook& look);
    void run(const std::vector<std::string>& arguments, const std::string& nativeText);
    // The converter's words with what the look found and what the converter was asked to do.
    MediaReport withFacts(MediaReport said) const;
    bool sourceIsEmpty() const;
    void readOutput();
    QString shownCommandLine(const std::vector<std::string>& arguments,
                             const std::string& nativeText) const;
    void finish(bool normalExit, int exitCode);
    // With the option on: the source goes to the trash when its result kept everything.
    void trashSource(bool keptEverything, ConversionOutcome& outcome);
    void finishWith(ConversionOutcome outcome);
    // The converter's lines that matter go with a failure; none before it has run.
    static ConversionOutcome failureOutcome(const QString& reason, const char* code,
                                            MediaReport report = {});
    static ConversionOutcome failureOutcome(const FailureReason& reason, MediaReport report);
    ConversionOutcome failureFromReport(const MediaReport& report, int exitCode) const;

    QString converterPath_;
    QString sourcePath_;
    QString target_;
    ConversionOptions options_;
    std::unique_ptr<OpenedSource> source_;
    std::unique_ptr<TemporaryOutput> temporary_;
    std::unique_ptr<SourceLookTask> look_;
    MediaReport facts_; // the source's streams and what the converter is asked to write
    std::vector<std::string> metadataLines_;
    QProcess process_;
    bool done_ = false;
    bool stopRequested_ = false;

    QString commandLine_; // what the last conversion phase ran, as a user would type it
    std::string statusText_;
    std::string timeText_;
    ProgressReader progress_;
    MediaReportReader report_;
    int lastPercent_ = -1;
    double lastSpeed_ = -1;
};

} // namespace ziduravev
