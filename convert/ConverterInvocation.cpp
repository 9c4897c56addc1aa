/*
 * Turns a track choice into a ConversionPlan, and that plan into the converter's command in three
 * spellings. Every command builder branches on whether plan.chosen is set: chosen tracks go
 * through chosenTracksArguments, otherwise the FFmpeg writing kept in the plan is used. A plan is
 * therefore expected to come from planConversion.
 */
#include "ConverterInvocation.h"

#include <algorithm>

namespace ziduravev {
namespace {

bool isShellPlain(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string_view("_+=:,./@%-").find(c) != std::string_view::npos;
}

// A POSIX shell word: as it is when nothing in it is special, else in single quotes.
std::string shellWord(std::string_view word) {
    // An empty word falls through to quoting and becomes '', so it stays one argument; a single
    // quote inside closes the quoting, adds an escaped quote and reopens it, so it's becomes
    // 'it'\''s'.
    if (!word.empty() && std::all_of(word.begin(), word.end(), isShellPlain))
        return std::string(word);
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace

ConversionPlan planConversion(MediaReport facts, TrackChoice choice) {
    ConversionPlan plan;
    // With neither every track nor re-encoding asked for, chosen stays empty and FFmpeg's own
    // mappings and writing are recorded; in both branches the mappings are set on facts before
    // facts is moved into the plan.
    if (!choice.everyTrack && !choice.reencode) {
        facts.mappings = ffmpegsOwnMappings(facts.streams);
        plan.writing = ffmpegsOwnWriting(facts.streams, choice.indexFirst);
    } else {
        auto planned = planTracks(facts, choice);
        if (planned.empty())
            plan.blockedBy = blockingTrack(facts, choice.reencode)->index;
        facts.mappings = mappingsOf(planned);
        plan.chosen = choice;
    }
    plan.facts = std::move(facts);
    return plan;
}

std::vector<std::string> converterArguments(const ConversionPlan& plan,
                                            const ConverterFiles& files) {
    if (plan.chosen)
        return chosenTracksArguments(plan.facts, *plan.chosen, files.source, files.output);
    return converterArguments(files.source, files.output, plan.writing);
}

std::string windowsCommandLine(const ConversionPlan& plan, const ConverterFiles& files) {
    if (plan.chosen)
        return windowsCommandLine(converterArguments(plan, files));
    return converterCommandLine(files.source, files.output, plan.writing);
}

std::string shownCommandLine(std::string_view program, const ConversionPlan& plan,
                             const ConverterFiles& files) {
    // On Windows the line is returned here; the POSIX spelling below serves every other system.
    if constexpr (kNativePathStyle == PathStyle::Windows) {
        std::string line = "\"";
        line.append(program).append("\" ").append(windowsCommandLine(plan, files));
        return line;
    }
    std::string line = shellWord(program);
    for (const auto& argument : converterArguments(plan, files))
        line.append(" ").append(shellWord(argument));
    return line;
}

} // namespace ziduravev
