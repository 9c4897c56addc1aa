/*
 * Helpers shared by the tests. They locate and deploy a converter, run programs to completion
 * within a two-minute limit, and make short clips from FFmpeg's lavfi sources, then probe them
 * with ffmpeg and ffprobe. They also write silent WAV sources and inspect folders, the trash and
 * processes. Two guards restore an environment variable or the working folder when they are
 * destroyed. Every probe goes through runProgram, so a failing or missing tool shows up as empty
 * output, which callers turn into empty bytes, -1 or an empty list.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QUuid>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <unistd.h>
#endif

namespace ziduravev::test {

QString fakeConverterPath() {
    return QStringLiteral(ZIDURAVEV_FAKE_CONVERTER);
}

QStringList nativePaths(const QStringList& paths) {
    QStringList native;
    for (const auto& path : paths)
        native.append(QDir::toNativeSeparators(path));
    return native;
}

QString uniqueName() {
    // Id128 gives 32 hex digits without braces; keeping the first 12 yields a name like
    // "ziduravev-test-" followed by 12 hex digits.
    return "ziduravev-test-" + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

QString deployedConverter(const QString& programDirectory) {
#ifdef _WIN32
    auto name = QStringLiteral("/deploy/64/ffmpeg.exe");
#else
    auto name = QStringLiteral("/deploy/64/ffmpeg");
#endif
    return QDir::toNativeSeparators(programDirectory + name);
}

QString deployFakeConverter(const QString& programDirectory) {
    auto converter = deployedConverter(programDirectory);
    // mkpath creates deploy/64 first. QFile::copy refuses to overwrite, so deploying twice into
    // one program directory returns empty.
    if (!QDir().mkpath(QFileInfo(converter).path()) || !QFile::copy(fakeConverterPath(), converter))
        return {};
    return converter;
}

QString realFfmpegPath() {
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

QByteArray runProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    // With standard input at the null device, a program that asks for input reads end of file
    // instead of waiting until the timeout.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    // A timeout, a crash and a nonzero exit all give empty bytes, so callers cannot tell failure
    // from a run that printed nothing.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

bool runsCleanly(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

QString textOf(const QByteArray& output) {
    return QString::fromUtf8(output).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

ProgramRun runToEnd(const QString& program, const QStringList& arguments,
                    const RunSettings& settings) {
    QProcess process;
    process.setProcessEnvironment(settings.environment);
    if (!settings.workingFolder.isEmpty())
        process.setWorkingDirectory(settings.workingFolder);
    process.start(program, arguments);
    ProgramRun run;
    // On timeout the run returns with ended false, exit code -1 and empty output. The QProcess
    // then goes out of scope, which kills the program.
    run.ended = process.waitForFinished(settings.milliseconds);
    if (!run.ended)
        return run;
    // A crash counts as -1 even though the process finished.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = textOf(process.readAllStandardOutput());
    run.err = textOf(process.readAllStandardError());
    return run;
}

namespace {

bool runFfmpeg(const QStringList& arguments) {
    // "-v error" keeps stderr to real errors, and "-y" overwrites an existing output file instead
    // of asking.
    return runsCleanly(realFfmpegPath(), QStringList{"-v", "error", "-y"} + arguments);
}

// Options without spaces in their values, written as one text.
QStringList options(const char* text) {
    // The text is split on single spaces, so a value containing a space, such as the model in
    // MovDated, must be appended as its own item.
    return QString::fromUtf8(text).split(' ');
}

// A test picture and `audioTracks` tones of different pitch.
QStringList syntheticSources(int seconds, int audioTracks) {
    // Input 0 is the video and inputs 1 to audioTracks are tones. For example, seconds 2 and
    // audioTracks 2 give a 440 Hz and a 660 Hz sine, each lasting 2 seconds.
    auto duration = QString::number(seconds);
    // 4:2:0, as cameras and phones record: what players take.
    QStringList arguments{"-f", "lavfi", "-i",
                          "testsrc=size=160x120:rate=25:duration=" + duration + ",format=yuv420p"};
    for (int track = 0; track < audioTracks; ++track)
        arguments << "-f"
                  << "lavfi"
                  << "-i"
                  << QString("sine=frequency=%1:duration=%2").arg(440 + 220 * track).arg(duration);
    return arguments;
}

bool makeMultiTrackClip(const QString& path, int seconds) {
    // The side files live only until this function returns, which is after FFmpeg has read them.
    QTemporaryDir parts;
    auto subtitles = parts.filePath("chi.srt");
    auto chapters = parts.filePath("chapters.txt");
    auto font = parts.filePath("font.ttf");
    if (!writeFile(subtitles, "1\n00:00:00,000 --> 00:00:01,000\n你好\n\n") ||
        !writeFile(chapters, ";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1000\n"
                             "title=One\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=1000\nEND=2000\n"
                             "title=Two\n") ||
        !writeFile(font, QByteArray(512, 'f')))
        return false;
    // The inputs are numbered 0 for the video, 1 and 2 for the tones, 3 for the subtitles and 4
    // for the chapters. That is why the streams are mapped from 0 to 3, while -map_chapters takes
    // input 4.
    auto arguments = syntheticSources(seconds, 2) + QStringList{"-i", subtitles, "-i", chapters};
    arguments << options("-map 0 -map 1 -map 2 -map 3 -map_chapters 4 -c:v libx264 -preset "
                         "ultrafast -c:a:0 aac -c:a:1 ac3 -c:s srt -metadata:s:a:0 language=eng "
                         "-metadata:s:a:1 language=ger -metadata:s:a:1 title=Kommentar "
                         "-metadata:s:s:0 language=chi")
              << "-attach" << font
              << options("-metadata:s:t mimetype=application/x-truetype-font -shortest") << path;
    return runFfmpeg(arguments) && QFile::exists(path);
}

} // namespace

// Most kinds pick codecs and fall through to the shared tail, which uses one tone. MkvMultiTrack,
// MkvDefaultSound, WmvTwoFrames and Mp4NoTracks build their own argument lists and return early.
// Except where "-f" is given, FFmpeg picks the container from the path's extension.
bool makeClip(const QString& path, ClipKind kind, int seconds) {
    QStringList codecs;
    switch (kind) {
    case ClipKind::MkvH264Aac:
        codecs = options("-c:v libx264 -preset ultrafast -c:a aac");
        break;
    case ClipKind::AviMpeg4Mp3:
        codecs = options("-c:v mpeg4 -c:a libmp3lame");
        break;
    case ClipKind::AviMpeg4Pcm:
        codecs = options("-c:v mpeg4 -c:a pcm_s16le");
        break;
    case ClipKind::WebmVp8:
        codecs = options("-c:v libvpx -c:a libvorbis");
        break;
    case ClipKind::MkvMultiTrack:
        return makeMultiTrackClip(path, seconds);
    case ClipKind::MovDated:
        // use_metadata_tags lets the MOV muxer write keys it does not know. The model value holds
        // a space, so it is added as separate arguments after this.
        codecs = options("-c:v mpeg4 -c:a aac -metadata creation_time=2010-03-20T10:11:12Z "
                         "-metadata com.apple.quicktime.location.ISO6709=+35.6586+139.7454/ "
                         "-metadata com.apple.quicktime.make=Apple -movflags use_metadata_tags");
        codecs << "-metadata"
               << "com.apple.quicktime.model=iPhone 12";
        break;
    case ClipKind::MkvH264Flac:
        codecs = options("-c:v libx264 -preset ultrafast -c:a flac");
        break;
    case ClipKind::AviMjpegPcm:
        codecs = options("-c:v mjpeg -c:a pcm_s16le");
        break;
    case ClipKind::WmvWmv2:
        codecs = options("-c:v wmv2 -c:a wmav2");
        break;
    case ClipKind::MovForgedTag:
        codecs = options("-c:v libx264 -preset ultrafast -c:a aac -movflags use_metadata_tags");
        // FFmpeg splits a metadata argument at its first '=', so the key is the multi-line text
        // before "z" and the value is "v".
        codecs << "-metadata"
               << "x\n  Stream #0:7(eng): Subtitle: subrip\n"
                  "[mp4 @ 0x1] Non-monotonous DTS in output stream 0:1\n  z=v";
        break;
    case ClipKind::MkvDefaultSound:
        return runFfmpeg(syntheticSources(seconds, 2) +
                         options("-map 0 -map 1 -map 2 -c:v libx264 -preset ultrafast -c:a:0 aac "
                                 "-c:a:1 ac3 -ac:a:1 6 -metadata:s:a:0 language=eng "
                                 "-metadata:s:a:0 title=Main -metadata:s:a:1 language=ger "
                                 "-disposition:a:0 default -disposition:a:1 0 -shortest") +
                         QStringList{path}) &&
               QFile::exists(path);
    case ClipKind::WmvTwoFrames:
        // At rate=1 a clip of `seconds` seconds has one frame a second: two frames for the default
        // of 2. There is no audio input.
        return runFfmpeg({"-f", "lavfi", "-i",
                          "testsrc=size=160x120:rate=1:duration=" + QString::number(seconds),
                          "-c:v", "wmv2", path}) &&
               QFile::exists(path);
    case ClipKind::Mp4NoTracks:
        // "-t 0" ends the input at once, and "-map_metadata -1" drops the global metadata. The MP4
        // muxer is forced instead of being guessed from the path.
        return runFfmpeg({"-f", "lavfi", "-i", "testsrc", "-t", "0", "-map_metadata", "-1", "-f",
                          "mp4", path}) &&
               QFile::exists(path);
    case ClipKind::HevcMkv:
        // x265 logs on its own, so log-level=none silences what "-v error" does not reach.
        codecs = options("-c:v libx265 -x265-params log-level=none -c:a aac");
        break;
    case ClipKind::MovH264Pcm:
        codecs = options("-c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a pcm_s16le");
        break;
    }
    // "-shortest" stops at the shorter of the picture and the tone.
    return runFfmpeg(syntheticSources(seconds, 1) + codecs + QStringList{"-shortest", path}) &&
           QFile::exists(path);
}

// The md5 muxer writes a single hash line of the decoded frames to stdout. Trimming drops the line
// end, and a failed run gives empty bytes.
QByteArray decodedVideoMd5(const QString& path) {
    return runProgram(realFfmpegPath(),
                      {"-v", "error", "-i", path, "-map", "0:v", "-f", "md5", "-"})
        .trimmed();
}

QByteArray decodedAudioMd5(const QString& path) {
    return runProgram(realFfmpegPath(), {"-v", "error", "-i", path, "-map", "0:a:0", "-c:a",
                                         "pcm_s16le", "-f", "md5", "-"})
        .trimmed();
}

int audioPacketCount(const QString& path) {
    auto ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    auto out =
        runProgram(ffprobe, {"-v", "error", "-select_streams", "a", "-count_packets",
                             "-show_entries", "stream=nb_read_packets", "-of", "csv=p=0", path});
    bool ok = false;
    // No audio gives empty output, and two audio tracks give two lines such as "3\n5". Both fail
    // toInt and return -1, as does a missing ffprobe.
    int count = out.trimmed().toInt(&ok);
    return ok ? count : -1;
}

QString formatTags(const QString& path) {
    auto ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    // nw=1 drops the section wrappers, leaving one "TAG:key=value" line per tag.
    return QString::fromUtf8(runProgram(
        ffprobe, {"-v", "error", "-show_entries", "format_tags", "-of", "default=nw=1", path}));
}

QStringList streamsOf(const QString& path) {
    auto ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    auto out = runProgram(ffprobe, {"-v", "error", "-show_entries",
                                    "stream=codec_type,codec_name:stream_tags=language", "-of",
                                    "compact=p=0:nk=1", path});
    QStringList streams;
    for (const auto& line : QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts)) {
        auto fields = line.split('|'); // codec, type, language
        // The first two fields are swapped and a missing language leaves a trailing space that
        // trim removes. For example, "aac|audio|eng" becomes "audio aac eng" and "h264|video"
        // becomes "video h264".
        streams
            << QStringList{fields.value(1), fields.value(0), fields.value(2)}.join(' ').trimmed();
    }
    return streams;
}

QByteArray streamMd5(const QString& path, const QString& stream) {
    return runProgram(realFfmpegPath(),
                      {"-v", "error", "-i", path, "-map", stream, "-c", "copy", "-f", "md5", "-"})
        .trimmed();
}

QByteArray soundSource(int seconds) {
    constexpr quint32 kRate = 8000;
    // At 8 kHz, 8 bits and mono, one sample is one byte. The default 4 seconds therefore gives
    // 32000 data bytes and a 44-byte header.
    auto samples = static_cast<quint32>(seconds) * kRate;
    QByteArray wave;
    // WAV fields are little-endian. For example, 16 is written as 10 00 00 00.
    auto add32 = [&wave](quint32 value) {
        for (int i = 0; i < 4; ++i)
            wave.append(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    auto add16 = [&wave](quint16 value) {
        wave.append(static_cast<char>(value & 0xff)).append(static_cast<char>(value >> 8));
    };
    wave.append("RIFF");
    // The RIFF size counts everything after its own 8 bytes: 36 more header bytes plus the
    // samples.
    add32(36 + samples);
    wave.append("WAVEfmt ");
    add32(16);
    add16(1); // PCM
    add16(1); // mono
    add32(kRate);
    add32(kRate); // bytes a second
    add16(1);     // bytes a frame
    add16(8);     // bits a sample
    wave.append("data");
    add32(samples);
    // 0x80 is the midpoint of unsigned 8-bit PCM, so every sample is silence.
    wave.append(QByteArray(static_cast<qsizetype>(samples), '\x80'));
    return wave;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    // A file that cannot be opened and an empty file both give empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // This fails on a short write as well as on a failed open; an existing file is truncated
    // first.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QStringList writeSoundSources(const QString& folder, const QStringList& names) {
    QStringList paths;
    for (const auto& name : names) {
        auto path = QDir(folder).filePath(name);
        // The parent folder of each name is created, so "a/b.wav" also makes the folder "a". On
        // the first failure the paths so far are dropped, but the files already written stay on
        // disk.
        if (!QDir().mkpath(QFileInfo(path).path()) || !writeFile(path, soundSource()))
            return {};
        paths << path;
    }
    return paths;
}

QStringList filesIn(const QString& folder) {
    auto names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

bool processEnded(qint64 processId) {
#ifdef _WIN32
    // If the process cannot be opened, because it is gone or not accessible, it counts as ended. A
    // wait with zero timeout only polls its state.
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(processId));
    if (process == nullptr)
        return true;
    bool ended = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    ::CloseHandle(process);
    return ended;
#else
    // Signal 0 only checks for existence. Any failure, including a lack of permission, counts as
    // ended, while a child that exited but was not reaped still answers and counts as running.
    return ::kill(static_cast<pid_t>(processId), 0) != 0;
#endif
}

QList<qint64> stillRunning(const QList<qint64>& processIds) {
    QList<qint64> running;
    for (auto processId : processIds)
        if (!processEnded(processId))
            running << processId;
    return running;
}

QList<qint64> recordedConverters(const QString& record) {
    QList<qint64> converters;
    // A missing record reads as empty text and gives an empty list. For a line like "pid 1234",
    // mid(4) is "1234", and text that does not parse becomes 0.
    for (const auto& line : QString::fromUtf8(fileBytes(record)).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("pid ")))
            converters << line.mid(4).toLongLong();
    return converters;
}

int convertersWriting(const QString& folder) {
    int files = 0;
    // Only hidden folders matching ".*.ziduravev-*" are searched, and only the files directly
    // inside each are counted, not the ones in sub-folders.
    const auto privateFolders = QDir(folder).entryInfoList(
        {QStringLiteral(".*.ziduravev-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const auto& privateFolder : privateFolders)
        files += static_cast<int>(QDir(privateFolder.filePath()).entryList(QDir::Files).size());
    return files;
}

EnvironmentVariable::EnvironmentVariable(const char* name)
    : name_(name), wasSet_(qEnvironmentVariableIsSet(name)), was_(qgetenv(name)) {}

EnvironmentVariable::EnvironmentVariable(const char* name, const QByteArray& value)
    : EnvironmentVariable(name) {
    set(value);
}

EnvironmentVariable::~EnvironmentVariable() {
    // Restoration does not depend on set() or unset() calls made in between.
    if (wasSet_)
        qputenv(name_, was_);
    else
        qunsetenv(name_);
}

void EnvironmentVariable::set(const QByteArray& value) {
    qputenv(name_, value);
}

void EnvironmentVariable::unset() {
    qunsetenv(name_);
}

WorkingFolder::WorkingFolder(const QString& path)
    : was_(QDir::currentPath()), changed_(QDir::setCurrent(path)) {}

WorkingFolder::~WorkingFolder() {
    // When the change failed, nothing is restored and the working folder is left as it was.
    if (changed_)
        QDir::setCurrent(was_);
}

} // namespace ziduravev::test

namespace ziduravev::test {

bool trashHolds([[maybe_unused]] const QString& folder, const QString& fileName,
                const QByteArray& bytes) {
    // Under the freedesktop trash layout, the user's trash is the Trash folder under the data
    // location. On Windows it is the only path tried, and `folder` goes unused.
    QStringList trashes{QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                        QStringLiteral("/Trash")};
#ifndef _WIN32
    auto top = QStorageInfo(folder).rootPath();
    // These are the per-disk trash folders at the top of the folder's mount: .Trash-UID and
    // .Trash/UID.
    trashes << top + QStringLiteral("/.Trash-") + QString::number(::getuid())
            << top + QStringLiteral("/.Trash/") + QString::number(::getuid());
#endif
    // A name already in the trash is kept as "name.2.ext" and the like.
    auto stem = QFileInfo(fileName).completeBaseName();
    // Each trash keeps its files under "files". For "clip.avi" the stem is "clip" and the pattern
    // "clip*" also matches "clip.2.avi", so only equal bytes confirm a hit.
    for (const auto& trash : trashes)
        for (const auto& entry : QDir(trash + QStringLiteral("/files"))
                                     .entryInfoList({stem + QLatin1Char('*')}, QDir::Files))
            if (fileBytes(entry.filePath()) == bytes)
                return true;
    return false;
}

} // namespace ziduravev::test
