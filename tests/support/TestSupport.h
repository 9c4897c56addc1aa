#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace ziduravev::test {

// The fake converter built beside the tests.
QString fakeConverterPath();
// Where the program looks for its converter in `programDirectory` (deploy/64/ffmpeg, with
// ".exe" on Windows), in native form.
QString deployedConverter(const QString& programDirectory);
// Puts the fake converter there; returns its path, or empty when that failed.
QString deployFakeConverter(const QString& programDirectory);
// The real FFmpeg on PATH, or empty.
QString realFfmpegPath();

// Runs a program to its end; returns its standard output, or an empty text when it failed.
QByteArray runProgram(const QString& program, const QStringList& arguments);
// Runs a program to its end; whether it exited normally with code 0.
bool runsCleanly(const QString& program, const QStringList& arguments);

// A program run to its end: whether it ended in time, its exit code (-1 when it did not end or
// crashed), and its output, with Windows' line ends read as "\n".
struct ProgramRun {
    bool ended = false;
    int exitCode = -1;
    QString out;
    QString err;
};
struct RunSettings {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString workingFolder = {}; // empty: this process's
    int milliseconds = 120000;
};
ProgramRun runToEnd(const QString& program, const QStringList& arguments,
                    const RunSettings& settings = {});
// A program's output as text; Windows' line ends read as "\n".
QString textOf(const QByteArray& output);

enum class ClipKind {
    MkvH264Aac,
    AviMpeg4Mp3,
    AviMpeg4Pcm,
    WebmVp8,
    // H.264, AAC (eng), AC-3 (ger, "Kommentar"), SubRip (chi), an attached font, two chapters
    MkvMultiTrack,
    // MPEG-4 and AAC as a phone writes them: recorded 2010-03-20, with place, make and model
    MovDated,
    // What MP4 cannot hold as it is: lossless sound, old Windows video and sound
    MkvH264Flac,
    AviMjpegPcm,
    WmvWmv2,
    // H.264 and AAC in MOV with a tag whose name prints as a stream line of its own
    MovForgedTag,
    // H.264, AAC (eng, "Main", flagged default), AC-3 5.1 (ger)
    MkvDefaultSound,
    // Two frames a second apart in ASF, whose clock runs at 1,000 a second
    WmvTwoFrames,
    // An MP4 with no track at all
    Mp4NoTracks,
    HevcMkv,
    // H.264 and 16-bit PCM, as a camera writes them
    MovH264Pcm
};
// Makes a short clip with FFmpeg's synthetic sources; returns false when FFmpeg failed.
bool makeClip(const QString& path, ClipKind kind, int seconds = 2);
// The MD5 of the decoded video frames: equal for two files that hold the same video.
QByteArray decodedVideoMd5(const QString& path);
int audioPacketCount(const QString& path);
// The MD5 of the first sound track's decoded samples (as 16-bit): equal for the same sound.
QByteArray decodedAudioMd5(const QString& path);
// Every stream of a file as "type codec language", in order, as ffprobe lists them.
QStringList streamsOf(const QString& path);
// The MD5 of one stream's packets ("0:a:0", ...): equal when a stream was copied unchanged.
QByteArray streamMd5(const QString& path, const QString& stream);

// The file's own metadata as ffprobe lists it, "TAG:key=value" a line.
QString formatTags(const QString& path);

// A name no other run takes, for a window's hand-over socket.
QString uniqueName();

// The paths as the program shows them: with "\\" on Windows.
QStringList nativePaths(const QStringList& paths);

QByteArray fileBytes(const QString& path);
// A source every look reads as one sound track of `seconds`, for the fake converter's runs:
// silence as WAV (8 kHz, 8 bits, mono).
QByteArray soundSource(int seconds = 4);
bool writeFile(const QString& path, const QByteArray& bytes);
// Writes soundSource() under each name (which may name sub-folders) in `folder`; returns their
// paths, or none at all when one could not be written.
QStringList writeSoundSources(const QString& folder, const QStringList& names);
// Names of everything in the folder (files, folders, hidden ones), sorted.
QStringList filesIn(const QString& folder);
// Whether the desktop's trash (the user's, or the one at the top of the folder's disk) holds a
// file of that name from `folder` with those bytes.
bool trashHolds(const QString& folder, const QString& fileName, const QByteArray& bytes);
// Whether the process with that id has ended (or never was).
bool processEnded(qint64 processId);
// Those of the processes that have not ended.
QList<qint64> stillRunning(const QList<qint64>& processIds);
// The process ids the fake converter wrote into its record, in order.
QList<qint64> recordedConverters(const QString& record);

// How many converters have begun their file inside a private folder of `folder`.
int convertersWriting(const QString& folder);

// An environment variable changed for as long as the guard lives, then given back as it was
// found (with its value, empty, or not set at all), also when the test returns half-way.
class EnvironmentVariable {
public:
    explicit EnvironmentVariable(const char* name);
    EnvironmentVariable(const char* name, const QByteArray& value);
    ~EnvironmentVariable();
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

    void set(const QByteArray& value);
    void unset();

private:
    const char* name_;
    bool wasSet_;
    QByteArray was_;
};

// The process's working folder changed for as long as the guard lives.
class WorkingFolder {
public:
    explicit WorkingFolder(const QString& path);
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    bool changed() const { return changed_; }

private:
    QString was_;
    bool changed_;
};

} // namespace ziduravev::test
