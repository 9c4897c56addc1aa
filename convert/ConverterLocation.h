#pragma once

// Where the converter executable is: "<program directory>/deploy/64/ffmpeg" ("32" on a 32-bit
// operating system, "ffmpeg.exe" on Windows); when that file is missing, the "ffmpeg" found on
// the search path, for users whose FFmpeg comes from their distribution.

#include "Message.h"
#include "PathRules.h"

#include <string>
#include <string_view>

namespace ziduravev {

// Answered by the operating system, not by how this program was built: a 32-bit build on a
// 64-bit Windows still says true.
bool is64BitSystem();

std::string deployedConverterPath(std::string_view programDirectory, bool is64Bit,
                                  PathStyle style = kNativePathStyle);

// The first executable file named `name` in the directories of `searchPath` (the PATH variable's
// form); empty when there is none.
std::string findOnSearchPath(std::string_view name, std::string_view searchPath,
                             PathStyle style = kNativePathStyle);

std::string converterPath(std::string_view programDirectory);

// What a user reads when the converter at `expectedPath` is missing: where it was looked for
// and how to get one.
Message converterMissingHelp(std::string_view expectedPath, PathStyle style = kNativePathStyle);

} // namespace ziduravev
