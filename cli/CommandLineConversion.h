#pragma once

#include "ConversionOutcome.h"
#include "TerminalText.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <cstdio>
#include <map>
#include <memory>

namespace ziduravev {

class ConversionBatch;

// `ziduravev FILE...`: converts the files without a window, with the same engine and rules as
// the window, one result line per file.
class CommandLineConversion final : public QObject {
    Q_OBJECT

public:
    enum ExitStatus { AllConverted = 0, SomeFailed = 1, BadUsage = 2 };

    CommandLineConversion(QString converterPath, std::FILE* out, std::FILE* err,
                          QObject* parent = nullptr);
    ~CommandLineConversion() override;

    // Parses the arguments (without the program name). Returns an exit status when there is
    // nothing to convert (help, bad usage), or -1 when the conversion should run.
    int prepare(const QStringList& arguments);
    // Starts converting; `finished` reports the exit status.
    void start();
    // Stops every converter and removes their temporary files.
    void stop();

    static QString usage();

Q_SIGNALS:
    void finished(int exitStatus);

private:
    void report(const QString& line, std::FILE* stream);
    void write(const QString& text, std::FILE* stream);
    // Counts the outcome and reports it: a result line (notes below it, the converter's lines on
    // the error stream), or one JSON object.
    void reportOutcome(const QString& source, const ConversionOutcome& outcome);
    void reportSkipped(const QString& file, const QString& reason, const char* code);
    void reportAlreadyMp4(const QString& file);
    void showProgress();
    void clearProgress();

    QString converterPath_;
    std::FILE* out_;
    std::FILE* err_;
    bool progressOnTerminal_;
    bool progressShown_ = false;
    QStringList files_;
    QString outputFolder_; // empty: results beside their sources
    ConversionOptions options_;
    bool json_ = false;
    RunCounts counts_;
    QSet<QString> linesShown_; // the converter's lines already on stderr
    bool reencodeWouldHelp_ = false;
    int jobCount_ = 0;
    int jobsEnded_ = 0;
    std::map<int, RunningFile> running_; // by file index
    std::unique_ptr<ConversionBatch> batch_;
};

} // namespace ziduravev
