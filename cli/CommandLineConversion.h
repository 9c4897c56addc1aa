#pragma once

#include "CommandLineOptions.h"
#include "ResultPrinter.h"

#include <QObject>
#include <QStringList>
#include <cstdio>
#include <memory>

namespace ziduravev {

class BatchSession;

// `ziduravev FILE...`: converts the files without a window, in the same batch session as the
// window, one result line per file and a live progress line on a terminal.
class CommandLineConversion final : public QObject {
    Q_OBJECT

public:
    enum ExitStatus { AllConverted = 0, SomeFailed = 1, BadUsage = 2 };

    CommandLineConversion(QString converterPath, CommandLineRequest request, std::FILE* out,
                          std::FILE* err, QObject* parent = nullptr);
    ~CommandLineConversion() override;

    // Starts converting; `finished` reports the exit status.
    void start();
    // Stops every converter and removes their temporary files.
    void stop();

Q_SIGNALS:
    void finished(int exitStatus);

private:
    void print(const PrintedLines& lines);
    void write(const QString& text, std::FILE* stream);
    void showProgress();
    void clearProgress();

    CommandLineRequest request_;
    std::FILE* out_;
    std::FILE* err_;
    bool progressOnTerminal_;
    bool progressShown_ = false;
    QStringList files_; // by job id
    ResultPrinter printer_;
    std::unique_ptr<BatchSession> session_;
};

} // namespace ziduravev
