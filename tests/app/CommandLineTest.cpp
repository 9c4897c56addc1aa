// The program run from a terminal: ziduravev FILE...
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

using namespace ziduravev::test;

namespace {

// Starts the built program with chosen arguments and checks its exit code, the text it prints and
// the files it leaves behind. runZiduravev runs the program once, waits for it to end and collects
// the results that the slots compare. The usage cases are table-driven. The conversion test needs
// a real FFmpeg and skips without one. On POSIX systems, a copy of the program sits beside a fake
// converter that never ends, and the test signals it partway through a run to check that it stops
// and removes what it wrote.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Waits up to two minutes for the run to end. A run still going at that point returns with
// exitCode -1 and empty output, so the test's comparisons fail instead of hanging.
Run runZiduravev(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    Run run;
    if (!process.waitForFinished(120000))
        return run;
    // A crash is reported as -1, never as whatever exit code the process happened to leave behind.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir media_;
    const QString program_ = QStringLiteral(ZIDURAVEV_PROGRAM);

private Q_SLOTS:
    void usageErrorsAndHelp_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: ziduravev";
        QTest::newRow("unknown option") << QStringList{"--fast", "a.avi"} << 2 << "--fast";
        QTest::newRow("no file") << QStringList{"--"} << 2 << "Usage: ziduravev";
    }

    void usageErrorsAndHelp() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        auto run = runZiduravev(program_, arguments);
        QCOMPARE(run.exitCode, exitCode);
        // The expected text may appear on either stream, so the test searches both together.
        QVERIFY((run.out + run.err).contains(says));
    }

    void convertsAndReportsEveryFile() {
        if (realFfmpegPath().isEmpty())
            QSKIP("FFmpeg is not installed");
        auto good = media_.filePath("-good.mkv"); // a leading dash, after "--"
        auto bad = media_.filePath("bad.avi");
        auto noExtension = media_.filePath("README");
        QVERIFY(makeClip(good, ClipKind::MkvH264Aac));
        QVERIFY(makeClip(bad, ClipKind::AviMpeg4Pcm));
        QVERIFY(writeFile(noExtension, "text"));

        // The "--" ends option parsing, so the following name that starts with a dash is read as a
        // file.
        auto run = runZiduravev(program_, {"--", good, bad, noExtension});
        // The exit code is 1 because one file failed and one was skipped, even though one file
        // converted.
        QCOMPARE(run.exitCode, 1);
        auto lines = run.out.split('\n', Qt::SkipEmptyParts);
        // Each of the three files gets exactly one result line.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines.contains("跳过：没有扩展名  " + noExtension));
        QVERIFY(lines.contains("转换完毕  " + good + " -> " + media_.filePath("-good.mp4")));
        QVERIFY(lines.contains("转换失败：退出码 1  " + bad));
        QVERIFY(run.err.contains("codec not currently supported in container"));
        // Both files decode to the same video, which shows the stream was carried over unchanged.
        QCOMPARE(decodedVideoMd5(media_.filePath("-good.mp4")), decodedVideoMd5(good));

        // Run on its own, the good file exits with 0, even though its earlier result is already
        // present.
        QCOMPARE(runZiduravev(program_, {"--", good}).exitCode, 0);
    }

#ifndef _WIN32
    void aSignalStopsTheConvertersAndRemovesTheirFiles_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    void aSignalStopsTheConvertersAndRemovesTheirFiles() {
        QFETCH(int, signalNumber);
        // The program beside a deployed fake converter that never ends.
        QTemporaryDir programDirectory;
        auto program = programDirectory.filePath("ziduravev");
        QVERIFY(QFile::copy(program_, program));
        // The copied program finds the fake converter at deploy/64/ffmpeg beside itself.
        QVERIFY(QDir().mkpath(programDirectory.filePath("deploy/64")));
        QVERIFY(QFile::copy(fakeConverterPath(), programDirectory.filePath("deploy/64/ffmpeg")));
        QTemporaryDir folder;
        QVERIFY(writeFile(folder.filePath("a.avi"), "x"));
        QVERIFY(writeFile(folder.filePath("b.avi"), "x"));

        QProcess process;
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ZIDURAVEV_FAKE", "hang");
        process.setProcessEnvironment(environment);
        process.start(program, {folder.filePath("a.avi"), folder.filePath("b.avi")});
        // Two sources plus one private output folder per running converter make four entries, and
        // only then is the signal sent.
        QTRY_COMPARE(filesIn(folder.path()).size(), 4); // two private output folders
        ::kill(static_cast<pid_t>(process.processId()), signalNumber);
        QVERIFY(process.waitForFinished(10000));
        // The program exits with 128 plus the signal number.
        QCOMPARE(process.exitCode(), 128 + signalNumber);
        // Only the sources remain, so the private folders and their partial outputs are gone.
        QCOMPARE(filesIn(folder.path()), (QStringList{"a.avi", "b.avi"}));
    }
#endif
};

// Runs the slots without a GUI application object.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "CommandLineTest.moc"
