#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace ziduravev::test {

QString fakeConverterPath() {
    return QStringLiteral(ZIDURAVEV_FAKE_CONVERTER);
}

QString realFfmpegPath() {
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

QByteArray runProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

bool makeClip(const QString& path, ClipKind kind, int seconds) {
    auto duration = QString::number(seconds);
    QStringList arguments{"-v",
                          "error",
                          "-y",
                          "-f",
                          "lavfi",
                          "-i",
                          "testsrc=size=160x120:rate=25:duration=" + duration,
                          "-f",
                          "lavfi",
                          "-i",
                          "sine=frequency=440:duration=" + duration};
    switch (kind) {
    case ClipKind::MkvH264Aac:
        arguments << "-c:v"
                  << "libx264"
                  << "-preset"
                  << "ultrafast"
                  << "-c:a"
                  << "aac";
        break;
    case ClipKind::AviMpeg4Mp3:
        arguments << "-c:v"
                  << "mpeg4"
                  << "-c:a"
                  << "libmp3lame";
        break;
    case ClipKind::AviMpeg4Pcm:
        arguments << "-c:v"
                  << "mpeg4"
                  << "-c:a"
                  << "pcm_s16le";
        break;
    }
    arguments << "-shortest" << path;
    QProcess process;
    process.start(realFfmpegPath(), arguments);
    return process.waitForFinished(120000) && process.exitCode() == 0 && QFile::exists(path);
}

QByteArray decodedVideoMd5(const QString& path) {
    return runProgram(realFfmpegPath(),
                      {"-v", "error", "-i", path, "-map", "0:v", "-f", "md5", "-"})
        .trimmed();
}

int audioPacketCount(const QString& path) {
    auto ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    auto out =
        runProgram(ffprobe, {"-v", "error", "-select_streams", "a", "-count_packets",
                             "-show_entries", "stream=nb_read_packets", "-of", "csv=p=0", path});
    bool ok = false;
    int count = out.trimmed().toInt(&ok);
    return ok ? count : -1;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QStringList filesIn(const QString& folder) {
    auto names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

int convertersWriting(const QString& folder) {
    int files = 0;
    const auto privateFolders = QDir(folder).entryInfoList(
        {QStringLiteral(".*.ziduravev-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const auto& privateFolder : privateFolders)
        files += static_cast<int>(QDir(privateFolder.filePath()).entryList(QDir::Files).size());
    return files;
}

} // namespace ziduravev::test
