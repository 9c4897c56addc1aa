#pragma once

#include "ConversionOutcome.h"
#include "RunCounts.h"

#include <QCoreApplication>
#include <QSet>
#include <QString>

namespace ziduravev {

// What the command line prints for one event: for the standard output and the error stream
// (each empty, or whole lines).
struct PrintedLines {
    QString out;
    QString err;
};

// How the command line tells each file's end: as text, a line a file (the notes and player
// lines indented below it, the converter's lines on the error stream, each set once), or as
// one JSON object a file, for scripts.
class ResultPrinter final {
    Q_DECLARE_TR_FUNCTIONS(ziduravev::ResultPrinter)

public:
    enum class Form { Text, Json };

    ResultPrinter(Form form, bool reencoding) : form_(form), reencoding_(reencoding) {}

    PrintedLines skipped(const QString& file, const QString& reason, const char* code) const;
    PrintedLines alreadyMp4(const QString& file) const;
    PrintedLines ended(const QString& source, const ConversionOutcome& outcome);
    // The batch's end: how its files ended, and what would have helped.
    PrintedLines summary(const RunCounts& counts) const;

private:
    Form form_;
    bool reencoding_;
    bool reencodeWouldHelp_ = false;
    QSet<QString> linesShown_; // the converter's lines already on the error stream
};

} // namespace ziduravev
