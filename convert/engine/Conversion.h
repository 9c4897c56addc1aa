#pragma once

#include "ConversionOutcome.h"
#include "ConverterInvocation.h"
#include "ConverterOutput.h"

#include <QObject>
#include <QProcess>
#include <memory>

namespace ziduravev {

class OpenedSource;
class SourceLookTask;
class TemporaryOutput;
struct SourceLook;

// One conversion of one file, asynchronous on the calling thread's event loop, in three steps:
// a look at the source tells its tracks and the plan; the converter writes a temporary file while
// its output is read; then the conversion is completed (completeConversion). Every end, failures
// found before the converter runs among them, is reported once through `finished`, from the
// event loop.
class Conversion final : public QObject {
    Q_OBJECT

public:
    Conversion(QString converterPath, QString sourcePath, QString wantedTarget,
               ConversionOptions options = {}, QObject* parent = nullptr);
    // Stops a converter that still runs; its temporary file goes with it.
    ~Conversion() override;

    void start();
    // Ends the converter at once; `finished` follows with a failure.
    void stop();

    const QString& target() const { return target_; }
    // The converter's output as read so far.
    const ConverterOutput& output() const { return output_; }

Q_SIGNALS:
    void percentChanged(int percent);
    void speedChanged(double speed); // seconds of media a second
    void finished(const ziduravev::ConversionOutcome& outcome);

private:
    void looked(const SourceLook& look);
    void runConverter();
    void readOutput();
    void converterEnded(bool normalExit, int exitCode);
    void failLater(ConversionOutcome outcome);
    void finishWith(ConversionOutcome outcome);

    QString converterPath_;
    QString sourcePath_;
    QString target_;
    ConversionOptions options_;
    std::unique_ptr<OpenedSource> source_;
    std::unique_ptr<TemporaryOutput> temporary_;
    std::unique_ptr<SourceLookTask> look_;
    ConversionPlan plan_;
    QProcess process_;
    bool done_ = false;
    bool stopRequested_ = false;

    QString commandLine_; // what the converter ran, as a user would type it
    ConverterOutput output_;
    int lastPercent_ = -1;
    double lastSpeed_ = -1;
};

} // namespace ziduravev
