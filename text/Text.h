#pragma once

// Byte-string helpers. Texts are UTF-8 held in std::string; lengths and positions count bytes,
// positions start at 1 and -1 means "not found". Searches and splits only ever start or stop at
// character starts, so a pattern that happens to occur inside a multi-byte character is never
// matched there.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace ziduravev {

using TextList = std::vector<std::string>;

inline constexpr int kUnlimited = -1;

// True for every byte that begins a character (anything but a UTF-8 continuation byte).
constexpr bool isCharacterStart(unsigned char byte) {
    return (byte & 0xC0) != 0x80;
}

int textLength(std::string_view text);
std::string concatTexts(std::initializer_list<std::string_view> pieces);

std::string leftBytes(std::string_view text, int n);
// The longest start of the text of at most n bytes that ends between two characters.
std::string leftWholeCharacters(std::string_view text, int n);
std::string rightBytes(std::string_view text, int n);
std::string midBytes(std::string_view text, int start, int n);

int findText(std::string_view text, std::string_view sub, int start = 1, bool ignoreCase = false);
int findTextBackward(std::string_view text, std::string_view sub, int start,
                     bool ignoreCase = false);
int findTextBackward(std::string_view text, std::string_view sub);

std::string replaceText(std::string_view text, std::string_view sub,
                        std::string_view replacement = {}, int start = 1, int count = kUnlimited,
                        bool caseSensitive = true);

TextList splitText(std::string_view text, std::string_view delimiter = ",",
                   int maxCount = kUnlimited);

std::string trimSpaces(std::string_view text);
std::string toUpperAscii(std::string_view text);

int byteCode(std::string_view text, int position = 1);
std::string charFromCode(int code);
std::string spaces(int n);

std::string toText(long long number);
std::string toText(double number);

} // namespace ziduravev
