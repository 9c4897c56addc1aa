/*
 * Builds messages and renders them. Each nested pattern is translated in turn, and %1 to %9 are
 * replaced from the arguments in one pass from left to right.
 */
#include "Message.h"

namespace ziduravev {

Message verbatim(std::string_view text) {
    return Message{nullptr, std::string(text), {}};
}

Message message(const char* pattern, std::vector<Message> arguments) {
    return Message{pattern, {}, std::move(arguments)};
}

std::string render(const Message& message, const Translate& translate) {
    if (!message.pattern)
        return message.text;
    auto pattern = translate ? translate(message.pattern) : std::string(message.pattern);
    std::string rendered;
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        // Only one digit after % is read, so "%12" fills argument 1 and keeps the '2'. A %0, or a
        // %N past the arguments, stays as written.
        auto number = at + 1 < pattern.size() ? pattern[at + 1] - '0' : 0;
        if (pattern[at] == '%' && number >= 1 && number <= 9 &&
            static_cast<std::size_t>(number) <= message.arguments.size()) {
            rendered += render(message.arguments[static_cast<std::size_t>(number) - 1], translate);
            ++at;
        } else {
            rendered += pattern[at];
        }
    }
    return rendered;
}

} // namespace ziduravev
