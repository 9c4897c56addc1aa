// Stands in for FFmpeg on the fault paths. Called like the real converter
// (-y -i IN -vcodec copy -acodec copy OUT); what it does is set by ZIDURAVEV_FAKE:
//   succeed        FFmpeg 5.1-like output with progress, writes OUT (a whole MP4 as long as the
//                  4 s input), exits 0
//   short          the same, but the MP4 is 1 s long
//   no-trailer     like a full disk: media data but no movie box, says "No space left on
//                  device" after "Error writing trailer", exits 0 as FFmpeg 5.1 does
//   succeed-kib    the same, with FFmpeg 6.1+ statistics (KiB), exits 0
//   sleep:MS       writes OUT after MS milliseconds, exits 0
//   slow           like succeed, but its progress takes three seconds
//   exit:N         prints a line that says no reason, exits N without writing OUT
//   ioerror        prints "Input/output error", exits 1
//   exit0-nothing  exits 0 and writes nothing
//   crash          writes half of OUT, then aborts
//   hang           writes half of OUT, then waits forever; like FFmpeg it ignores SIGPIPE and
//                  ends on SIGINT or SIGTERM with "Exiting normally, received signal N." and 255
//   nul            output holding zero bytes and very long lines, writes OUT, exits 0
//   huge           prints 40 MB of progress lines, writes OUT, exits 0
// With ZIDURAVEV_FAKE_RECORD set, it appends its process id and arguments to that file; a path
// through an inherited descriptor ("/proc/self/fd/N/...") is written as the file it reaches.
#include "Mp4Box.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#define getpid _getpid
#else
#include <csignal>
#include <unistd.h>
#endif

using ziduravev::test::mp4Box;

namespace {

// A header of `size` bytes saying, at 12, a time scale of 1000 and a length of `seconds`.
std::string lengthHeader(std::size_t size, int seconds) {
    std::string header(size, '\0');
    header[14] = 0x03;
    header[15] = static_cast<char>(0xe8);
    auto duration = static_cast<std::uint32_t>(seconds * 1000);
    for (int i = 0; i < 4; ++i)
        header[16 + i] = static_cast<char>(duration >> (24 - 8 * i));
    return header;
}

// A whole MP4 with one sound track, AAC as a player sees it, as from the tests' one-track
// sources: file type, `bytes` of media data, and a movie header and a track saying how long
// they are. Without the movie box it
// is what a converter leaves when its trailer fails.
void writeOutput(const char* path, std::size_t bytes, int seconds = 4, bool trailer = true) {
    std::string handler(25, '\0');
    handler.replace(8, 4, "soun");
    // AAC: an MPEG-4 audio entry whose descriptor names object type 0x40.
    std::string descriptor{"\0\0\0\0\x03\x19\0\0\0\x04\x11\x40", 12};
    descriptor.append(16, '\0');
    auto entry = mp4Box("mp4a", std::string(28, '\0') + mp4Box("esds", descriptor));
    auto sampleTable = mp4Box("stbl", mp4Box("stsd", std::string("\0\0\0\0\0\0\0\x01", 8) + entry));
    auto track =
        mp4Box("trak", mp4Box("mdia", mp4Box("mdhd", lengthHeader(24, seconds)) +
                                          mp4Box("hdlr", handler) + mp4Box("minf", sampleTable)));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << mp4Box("ftyp", std::string("isom\0\0\x02\0isom", 12))
        << mp4Box("mdat", std::string(bytes, 'v'));
    if (trailer)
        out << mp4Box("moov", mp4Box("mvhd", lengthHeader(100, seconds)) + track);
}

void say(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

// Progress over `seconds` seconds of media, one line per second, `pauseMs` apart.
void progress(int seconds = 4, int pauseMs = 20) {
    auto clock = [](int second) {
        char text[16];
        std::snprintf(text, sizeof text, "00:00:%02d.00", second);
        return std::string(text);
    };
    say("Input #0, matroska,webm, from 'in.mkv':\n  Duration: " + clock(seconds) +
        ", start: 0.000000, bitrate: 193 kb/s\n");
    for (int second = 1; second <= seconds; ++second) {
        say("frame=" + std::to_string(second * 25) + " fps=0.0 q=-1.0 size=       0kB time=" +
            clock(second) + " bitrate=  16.5kbits/s speed=100x    \r");
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
}

#ifndef _WIN32
void sayFarewell(int signalNumber) {
    char text[64];
    int length =
        std::snprintf(text, sizeof text, "Exiting normally, received signal %d.\n", signalNumber);
    [[maybe_unused]] auto written = ::write(2, text, static_cast<std::size_t>(length));
    ::_exit(255);
}
#endif

std::string reached(const std::string& argument) {
#ifdef _WIN32
    return argument;
#else
    const std::string through = "/proc/self/fd/";
    if (argument.rfind(through, 0) != 0)
        return argument;
    auto slash = argument.find('/', through.size());
    auto link = argument.substr(0, slash);
    char target[4096];
    auto length = ::readlink(link.c_str(), target, sizeof target);
    if (length <= 0)
        return argument;
    return std::string(target, static_cast<std::size_t>(length)) +
           (slash == std::string::npos ? std::string() : argument.substr(slash));
#endif
}

void record(int argc, char** argv) {
    const char* file = std::getenv("ZIDURAVEV_FAKE_RECORD");
    if (!file)
        return;
    std::ofstream out(file, std::ios::app | std::ios::binary); // "\n" on every system
    out << "pid " << ::getpid() << "\n";
    for (int i = 1; i < argc; ++i)
        out << "arg " << reached(argv[i]) << "\n";
    out.flush();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 64;
    record(argc, argv);
    const char* output = argv[argc - 1];
    std::string mode = std::getenv("ZIDURAVEV_FAKE") ? std::getenv("ZIDURAVEV_FAKE") : "succeed";

    if (mode == "no-trailer") {
        progress();
        writeOutput(output, 4096, 4, false);
        say(std::string("[mp4 @ 0x5] Error writing trailer of ") + output +
            ": No space left on device\n");
        return 0;
    }
    if (mode == "succeed" || mode == "succeed-kib" || mode == "slow" || mode == "short") {
        if (mode == "slow")
            progress(30, 100);
        else
            progress();
        writeOutput(output, 4096, mode == "short" ? 1 : mode == "slow" ? 30 : 4);
        say(mode == "succeed" ? "video:44kB audio:26kB subtitle:0kB other streams:0kB global "
                                "headers:0kB muxing overhead: 4.7%\n"
                              : "[out#0/mp4 @ 0x5] video:44KiB audio:26KiB subtitle:0KiB other "
                                "streams:0KiB global headers:0KiB muxing overhead: 4.7%\n");
        return 0;
    }
    if (mode.rfind("sleep:", 0) == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(mode.c_str() + 6)));
        writeOutput(output, 16);
        return 0;
    }
    if (mode.rfind("exit:", 0) == 0) {
        say("[mp4 @ 0x5] something went wrong\nConversion failed!\n");
        return std::atoi(mode.c_str() + 5);
    }
    if (mode == "ioerror") {
        say("in.mkv: Input/output error\n");
        return 1;
    }
    if (mode == "exit0-nothing")
        return 0;
    if (mode == "crash") {
        writeOutput(output, 100);
#ifdef _WIN32
        // abort() is a plain exit with code 3 on Windows; a crash ends with an exception's code.
        ::TerminateProcess(::GetCurrentProcess(), 0xC0000005);
#endif
        std::abort();
    }
    if (mode == "hang") {
#ifndef _WIN32
        std::signal(SIGPIPE, SIG_IGN);
        std::signal(SIGINT, sayFarewell);
        std::signal(SIGTERM, sayFarewell);
#endif
        writeOutput(output, 100);
        say("frame=1 time=00:00:00.04\r");
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    if (mode == "nul") {
        say(std::string("before\0after\n", 13));
        say(std::string(100000, 'x') + "\n");
        say("last line\n");
        writeOutput(output, 10);
        return 0;
    }
    if (mode == "huge") {
        const std::string line = "frame=1 fps=0.0 q=-1.0 size=0kB time=00:00:01.00 bitrate=1\r";
        for (std::size_t written = 0; written < 40u * 1024 * 1024; written += line.size())
            std::fwrite(line.data(), 1, line.size(), stderr);
        writeOutput(output, 10);
        return 0;
    }
    say("unknown fake mode\n");
    return 65;
}
