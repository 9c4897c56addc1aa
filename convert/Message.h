#pragma once

// Text for a user, still to be put in the user's language: a pattern written in Chinese with
// %1, %2, ... (also the key of its translation) and the messages that fill them. The pure rules
// build messages; the program translates them where Qt is at hand.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ziduravev {

// Every message pattern is translated in this one context.
inline constexpr std::string_view kMessageContext = "ziduravev::ConversionNotes";

// A pattern under any other context would compile, be listed for translation there and never be
// translated: it does not compile.
consteval const char* messagePattern(std::string_view context, const char* text) {
    if (context != kMessageContext)
        throw "a message pattern's context is ziduravev::ConversionNotes";
    return text;
}

} // namespace ziduravev

// Marks a message pattern for the translation tools (lupdate reads it as QT_TRANSLATE_NOOP).
#define ZIDURAVEV_TRANSLATE_NOOP(context, text) ::ziduravev::messagePattern(context, text)

namespace ziduravev {

struct Message {
    const char* pattern = nullptr; // none: `text` is shown as it stands (a codec, an index)
    std::string text;
    std::vector<Message> arguments;
};

Message verbatim(std::string_view text);
Message message(const char* pattern, std::vector<Message> arguments = {});

using Translate = std::function<std::string(const char* pattern)>;

// The message with each pattern translated (by default: as written) and its %N filled, in one
// pass, so an argument that itself holds "%1" stays as it is.
std::string render(const Message& message, const Translate& translate = {});

} // namespace ziduravev
