/*
 * Finds the converter: first the deployed copy under the program's folder for the system's word
 * size, then the first executable ffmpeg on PATH, and otherwise the deployed path. The path
 * helpers take a PathStyle, so the Windows and POSIX spellings can be built on any system, while
 * the file checks and PATH reading use the running system. converterMissingHelp turns the path
 * that was looked for into the advice shown.
 */
#include "ConverterLocation.h"

#include "Text.h"
#include "Utf8Path.h"

#include <cstdlib>
#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/utsname.h>
#include <unistd.h>
#endif

namespace ziduravev {
namespace {

std::string_view separatorOf(PathStyle style) {
    return style == PathStyle::Windows ? "\\" : "/";
}

std::string_view executableName(PathStyle style) {
    return style == PathStyle::Windows ? "ffmpeg.exe" : "ffmpeg";
}

bool isExecutableFile(const std::string& path) {
    std::error_code error;
    // The error_code overload keeps a missing or unreadable path from throwing; such a path simply
    // counts as not executable.
    if (!std::filesystem::is_regular_file(pathFromUtf8(path), error))
        return false;
#ifdef _WIN32
    // Windows has no execute bit, so any regular file counts; elsewhere the current user must also
    // be allowed to run it.
    return true;
#else
    return ::access(path.c_str(), X_OK) == 0;
#endif
}

// The search path as UTF-8: on Windows the narrow environment is in the code page, which cannot
// hold every folder's name.
std::string searchPathVariable() {
#ifdef _WIN32
    const wchar_t* wide = ::_wgetenv(L"PATH");
    return wide ? utf8FromPath(std::filesystem::path(wide)) : std::string();
#else
    const char* narrow = std::getenv("PATH");
    return narrow ? narrow : "";
#endif
}

} // namespace

bool is64BitSystem() {
#ifdef _WIN32
    SYSTEM_INFO info{};
    GetNativeSystemInfo(&info);
    return info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
           info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_ARM64 ||
           info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_IA64;
#else
    utsname name{};
    // If uname fails, the fallback is the pointer width of this build, so a 32-bit build there
    // says false.
    if (::uname(&name) != 0)
        return sizeof(void*) == 8;
    // Machine names such as x86_64, aarch64 or ppc64 contain "64"; s390x does not, so it is
    // matched by name.
    return findText(name.machine, "64") != -1 || findText(name.machine, "s390x") != -1;
#endif
}

std::string deployedConverterPath(std::string_view programDirectory, bool is64Bit,
                                  PathStyle style) {
    auto separator = separatorOf(style);
    // Qt names the program's folder with "/" on every system; the user reads Windows' "\".
    auto directory = style == PathStyle::Windows ? replaceText(programDirectory, "/", "\\")
                                                 : std::string(programDirectory);
    // For example, "C:/Apps/z" on 64-bit Windows gives C:\Apps\z\deploy\64\ffmpeg.exe, and
    // "/opt/z" on a 32-bit POSIX system gives /opt/z/deploy/32/ffmpeg.
    return concatTexts({directory, separator, "deploy", separator, is64Bit ? "64" : "32", separator,
                        executableName(style)});
}

std::string findOnSearchPath(std::string_view name, std::string_view searchPath, PathStyle style) {
    auto listSeparator = style == PathStyle::Windows ? ";" : ":";
    for (const auto& directory : splitText(searchPath, listSeparator)) {
        // An empty entry, as in "/usr/bin::/bin", is skipped rather than read as the current
        // folder; directories are tried in order and the first hit wins, here /usr/bin/ffmpeg
        // before /bin/ffmpeg.
        if (directory.empty())
            continue;
        auto candidate = concatTexts({directory, separatorOf(style), name});
        if (isExecutableFile(candidate))
            return candidate;
    }
    return {};
}

std::string converterPath(std::string_view programDirectory) {
    auto deployed = deployedConverterPath(programDirectory, is64BitSystem());
    if (isExecutableFile(deployed))
        return deployed;
    auto found = findOnSearchPath(executableName(kNativePathStyle), searchPathVariable());
    // With no converter anywhere, conversions report the deployed path as missing.
    return found.empty() ? deployed : found;
}

} // namespace ziduravev

namespace ziduravev {

// One sentence a line, so that a tooltip stays narrow.
Message converterMissingHelp(std::string_view expectedPath, PathStyle style) {
    auto path = verbatim(expectedPath);
    auto where = verbatim(directoryOf(expectedPath, style));
    if (style == PathStyle::Windows)
        return message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes",
                                                "%1 不存在。\n请把 ffmpeg.exe 放到 %2 下。"),
                       {path, where});
    // Installed with the system's programs (a package): no folder of ours to put it into.
    if (expectedPath.starts_with("/usr/") || expectedPath.starts_with("/bin/"))
        return message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes",
                                                "找不到转换器 ffmpeg。\n请安装 FFmpeg"
                                                "（Debian/Ubuntu：sudo apt install ffmpeg）。"));
    return message(ZIDURAVEV_TRANSLATE_NOOP("ziduravev::ConversionNotes",
                                            "%1 不存在，PATH 中也找不到 ffmpeg。\n请安装 FFmpeg"
                                            "（Debian/Ubuntu：sudo apt install ffmpeg），\n"
                                            "或把 ffmpeg 放到 %2 下。"),
                   {path, where});
}

} // namespace ziduravev
