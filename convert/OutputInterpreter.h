#pragma once

// Reads the converter's console output, one chunk at a time, into a status text and a time text.

#include "ByteBuffer.h"

#include <string>
#include <string_view>

namespace ziduravev {

inline constexpr std::string_view kStatusCompleted = "任务完成";
inline constexpr std::string_view kStatusInputOutputError = "输入输出错误";
inline constexpr std::string_view kStatusFileMissing = "文件不存在";
inline constexpr std::string_view kStatusRunning = "正常运行";

// The largest piece of output read and interpreted at once.
inline constexpr int kOutputPieceSize = 1023;

// Line feeds become CR LF, then "space CR" becomes a space; the chunk ends at its first zero byte.
std::string normaliseChunk(const ByteBuffer& piece);

// Updates the run's texts from one non-empty chunk: the time text from the first "time=" (unless
// it holds a "-"), the status text from the chunk alone.
void interpretChunk(std::string_view chunk, std::string& statusText, std::string& timeText);

} // namespace ziduravev
