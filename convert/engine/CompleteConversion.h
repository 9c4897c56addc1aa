#pragma once

#include "ConversionOutcome.h"

#include <QString>
#include <memory>

namespace ziduravev {

class OpenedSource;
class TemporaryOutput;

// How the converter's run ended.
struct ConverterEnd {
    bool stopRequested = false; // the user or a signal stopped it
    bool normalExit = false;
    int exitCode = 0;
    MediaReport report; // what it said, with what the look found and what it was asked to write
};

// What one conversion's files are.
struct ConversionFiles {
    QString source;                        // as the user named it
    QString target;                        // where the result is meant to go
    std::unique_ptr<OpenedSource>* opened; // the source as the converter read it
    TemporaryOutput* result;               // what the converter wrote
};

// The end of a conversion once its converter has ended: a failure said in words, or a result
// read back (the converter's word is not enough), put in the target's place, its tracks
// accounted for and noted; with the option on, the source then goes to the trash.
ConversionOutcome completeConversion(const ConverterEnd& end, const ConversionFiles& files,
                                     const ConversionOptions& options);

} // namespace ziduravev
