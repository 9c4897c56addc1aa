// The program run from a terminal: ziduravev FILE...
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

using namespace ziduravev::test;

namespace {

// The program beside a deployed fake converter.
QString deployWithFake(const QTemporaryDir& programDirectory) {
    // Runs the built program as a child process and checks its exit code, its result lines, its
    // error stream and the files left in each folder. The runs use generated sources with either a
    // fake converter or a real FFmpeg. Most runs go through runToEnd, which collects the run's
    // outcome, under RunSettings that can set the environment, the working folder and a time
    // limit. deployWithFake copies the program into a temporary folder next to a fake converter,
    // and ZIDURAVEV_FAKE selects how that converter behaves, for example hang, exit:1 or succeed.
    // Tests that need a real FFmpeg skip when it is missing. The POSIX tests cover signals,
    // terminals, displays and unwritable folders, and Windows has a Ctrl+Break counterpart. The
    // copy keeps the built program's own file name, including any platform suffix.
    auto program = programDirectory.filePath(QFileInfo(ZIDURAVEV_PROGRAM).fileName());
    QFile::copy(QStringLiteral(ZIDURAVEV_PROGRAM), program);
    deployFakeConverter(programDirectory.path());
    return program;
}

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir media_;
    QTemporaryDir emptyFolder_;
    // Several tests read these clips, and they are not changed, so one temporary folder holds them
    // for the whole class.
    QTemporaryDir trackClips_; // a multi-track MKV and a VP8 WebM, made once

    bool makeTrackClips() {
        // The function-local static is built on the first call only, so every later call returns
        // that first result, including a failure, without trying again.
        static bool made = makeClip(trackClips_.filePath("multi.mkv"), ClipKind::MkvMultiTrack) &&
                           makeClip(trackClips_.filePath("vp8.webm"), ClipKind::WebmVp8, 1);
        return made;
    }
    // The built program, run where it was built, so it uses whatever converter it finds there.
    const QString program_ = QStringLiteral(ZIDURAVEV_PROGRAM);

private Q_SLOTS:
    void usageErrorsAndHelp_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        QTest::newRow("help") << QStringList{"--help"} << 0 << "用法: ziduravev";
        QTest::newRow("unknown option") << QStringList{"--fast", "a.avi"} << 2 << "未知选项 --fast";
        QTest::newRow("no file") << QStringList{"--"} << 2 << "用法: ziduravev";
        // Qt's options are no words of this program's: a file name can spell them.
        QTest::newRow("a Qt option")
            << QStringList{"-platform", "offscreen"} << 2 << "未知选项 -platform";
    }

    void usageErrorsAndHelp() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        auto run = runToEnd(program_, arguments);
        QCOMPARE(run.exitCode, exitCode);
        // The usage text or error may go to either stream, so the test searches both together.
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

        auto run = runToEnd(program_, {"--", good, bad, noExtension});
        // The exit code is 1 because one file failed and one was skipped, even though one
        // converted.
        QCOMPARE(run.exitCode, 1);
        auto lines = run.out.split('\n', Qt::SkipEmptyParts);
        // Three result lines in any order, then the summary, then the hint about --reencode.
        QCOMPARE(lines.size(), 5);
        QVERIFY(lines.contains("跳过：没有扩展名  " + noExtension));
        QCOMPARE(lines[3], "共 3 个文件：转换完毕 1，失败 1，跳过 1");
        QVERIFY(lines.last().startsWith("提示：加上 --reencode"));
        QVERIFY(lines.contains("转换完毕  " + good + " -> " + media_.filePath("-good.mp4")));
        // The reason names the codec MP4 cannot hold and the track it belongs to, while the
        // converter's own words go to the error stream.
        QVERIFY(lines.contains("转换失败：MP4 不支持音频编码 pcm_s16le（音轨 #0:1）  " + bad));
        QVERIFY(run.err.contains("codec not currently supported in container"));
        // The decoded video is the same, so the stream was copied without being re-encoded.
        QCOMPARE(decodedVideoMd5(media_.filePath("-good.mp4")), decodedVideoMd5(good));

        // Run on its own, the good file exits with 0, even though its earlier result is still
        // there.
        QCOMPARE(runToEnd(program_, {"--", good}).exitCode, 0);
    }

    // Each result line says converted, converted with notes, or failed and why; the notes
    // follow their line, indented.
    void tellsWhatEachFileKept() {
        if (realFfmpegPath().isEmpty())
            QSKIP("FFmpeg is not installed");
        QVERIFY(makeTrackClips());
        auto& folder = trackClips_;
        auto multi = folder.filePath("multi.mkv");
        auto vp8 = folder.filePath("vp8.webm");

        // multi.mkv converts, though with notes, and vp8.webm fails, so the run exits with 1.
        auto run = runToEnd(program_, {multi, vp8});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(
            run.out.contains(
                "转换完毕（有提示）  " + multi + " -> " + folder.filePath("multi.mp4") +
                "\n    未复制：音轨 #0:2 ac3 ger “Kommentar”"
                "\n    未复制：字幕轨 #0:3 subrip chi"
                "\n    未复制（MP4 不支持）：附件 #0:4 application/x-truetype-font “font.ttf”\n"),
            qPrintable(run.out));
        QVERIFY(run.out.contains("转换失败：MP4 不支持视频编码 vp8（视频轨 #0:0）  " + vp8 + "\n"));
        // The run ends saying what would convert the file that failed for its codec.
        QVERIFY(run.out.endsWith("\n提示：加上 --reencode 可把 MP4 无法容纳的画面和声音重新编码，"
                                 "转换上面因“编码不支持”而失败的文件\n"));
        QVERIFY(!run.err.contains("configuration:")); // the converter's banner is no detail
        // Only the one result is added, and no private folder or partial output is left behind.
        QCOMPARE(filesIn(folder.path()), (QStringList{"multi.mkv", "multi.mp4", "vp8.webm"}));

        // --all-tracks keeps the tracks that the plain run left out, where MP4 can hold them.
        auto every = runToEnd(program_, {"--all-tracks", multi});
        QCOMPARE(every.exitCode, 0);
        // In track order; the first run's result, which holds less, goes to the trash.
        QCOMPARE(every.out,
                 "转换完毕（有提示）  " + multi + " -> " + folder.filePath("multi.mp4") +
                     "\n    已转换：字幕轨 #0:3 subrip chi → mov_text"
                     "\n    未复制（MP4 不支持）：附件 #0:4 application/x-truetype-font “font.ttf”"
                     "\n    原有的 multi.mp4 已移到回收站"
                     // The German commentary is AC-3: told, but no note.
                     "\n    安卓无法播放：音轨 #0:2 ac3"
                     "\n    浏览器无法播放：音轨 #0:2 ac3\n");
        // The AC-3 track is now kept and the subtitle track is carried as mov_text.
        QCOMPARE(
            streamsOf(folder.filePath("multi.mp4")).filter(QRegularExpression("^(audio|subtitle)")),
            (QStringList{"audio aac eng", "audio ac3 ger", "subtitle mov_text chi"}));
    }

    // The second run finds the first run's results beside their sources and leaves them be.
    void aFolderConvertedAgainLeavesTheSameFiles() {
        QTemporaryDir programDirectory;
        auto program = deployWithFake(programDirectory);
        QTemporaryDir top;
        // writeSoundSources returns the paths it created, or an empty list if it failed, and it
        // makes sub-folders as needed.
        QVERIFY(!writeSoundSources(top.path(), {"a.mkv", "sub/clip.avi", "sub/deeper/vp9.webm"})
                     .isEmpty());
        const QStringList folders{top.path(), top.filePath("sub"), top.filePath("sub/deeper")};
        QList<QStringList> after;
        // Three runs over the same top folder. After each run, filesIn lists the three folders one
        // after another.
        for (int run = 0; run < 3; ++run) {
            QCOMPARE(runToEnd(program, {top.path()}).exitCode, 0);
            QStringList files;
            for (const auto& folder : folders)
                files << filesIn(folder);
            after << files;
        }
        // Each source has one result with its own name and no numbered copies.
        QCOMPARE(after[0], (QStringList{"a.mkv", "a.mp4", "sub", "clip.avi", "clip.mp4", "deeper",
                                        "vp9.mp4", "vp9.webm"}));
        // The later runs neither convert the earlier results again nor add files beside them.
        QCOMPARE(after[1], after[0]);
        QCOMPARE(after[2], after[0]);
    }

    // Without a converter every file fails the same way: the hint is given once, by lines.
    void noConverterIsExplainedOnce() {
        QTemporaryDir programDirectory;
        // A plain copy with no deployed converter next to it.
        auto program = programDirectory.filePath("ziduravev");
        QVERIFY(QFile::copy(QStringLiteral(ZIDURAVEV_PROGRAM), program));
        QTemporaryDir folder;
        QVERIFY(!writeSoundSources(folder.path(), {"a.mkv", "b.mkv"}).isEmpty());
        RunSettings settings{.milliseconds = 30000};
        // PATH points only at the sources' folder, so the program can find no converter anywhere.
        settings.environment.insert("PATH", folder.path()); // no ffmpeg anywhere
        auto run =
            runToEnd(program, {folder.filePath("a.mkv"), folder.filePath("b.mkv")}, settings);
        QVERIFY(run.ended);
        QCOMPARE(run.exitCode, 1);
        const auto& out = run.out;
        const auto& err = run.err;
        // Every file gets its own failure line, while the explanation appears once, on the error
        // stream.
        QCOMPARE(out.count("转换失败：缺少转换器"), 2);
#ifdef _WIN32
        QCOMPARE(err.count("请把 ffmpeg.exe 放到 "), 1);
#else
        QCOMPARE(err.count("PATH 中也找不到 ffmpeg。"), 1);
        QVERIFY2(err.contains("    请安装 FFmpeg（Debian/Ubuntu：sudo apt install ffmpeg），\n"),
                 qPrintable(err));
#endif
    }

#ifndef _WIN32 // an X11 or Wayland desktop's; Windows always has its own
    // A DISPLAY that names no running server (a stale one over SSH): said at once, exit 2.
    void aDisplayThatCannotBeReachedIsSaid() {
        RunSettings settings{.milliseconds = 10000};
        // Removing QT_QPA_PLATFORM and WAYLAND_DISPLAY leaves DISPLAY as the only way to reach a
        // screen.
        settings.environment.remove("QT_QPA_PLATFORM");
        settings.environment.remove("WAYLAND_DISPLAY");
        settings.environment.insert("DISPLAY", ":187");
        // With no arguments the program tries to open its window, so it must test the display
        // first.
        auto run = runToEnd(program_, {}, settings);
        QVERIFY(run.ended);
        QCOMPARE(run.exitCode, 2); // -1 for a crash
        QVERIFY(run.err.contains("或连接不上"));
    }
#endif

    void versionJsonSourcesAndTheWindowOption() {
        auto version = runToEnd(program_, {"--version"});
        QCOMPARE(version.exitCode, 0);
        QCOMPARE(version.out, "ziduravev 0.1.0\n");
        // A window's results are the window's: --json cannot go with it, and says so.
        auto window = runToEnd(program_, {"--json", "--window", "a.mkv"});
        QCOMPARE(window.exitCode, 2);
        QVERIFY2(window.err.contains("--window 须是第一个参数"), qPrintable(window.err));
        // A relative name is given back absolute, as the output is.
        QTemporaryDir programDirectory;
        auto program = deployWithFake(programDirectory);
        QTemporaryDir folder;
        QVERIFY(writeFile(folder.filePath("a.mkv"), soundSource()));
        // Both names are relative to the working folder, and notes.txt does not exist, yet each
        // one still gets a JSON line.
        auto run = runToEnd(program, {"--json", "a.mkv", "notes.txt"},
                            {.workingFolder = folder.path(), .milliseconds = 30000});
        QVERIFY(run.ended);
        QStringList sources;
        for (const auto& line : run.out.split('\n', Qt::SkipEmptyParts))
            sources << QJsonDocument::fromJson(line.toUtf8()).object()["source"].toString();
        // The results end in any order, so the sources are sorted before they are compared.
        sources.sort();
        // nativePaths puts the expected paths in the platform's separators, as the program prints
        // them.
        QCOMPARE(sources, nativePaths({folder.filePath("a.mkv"), folder.filePath("notes.txt")}));
    }

    void jsonGivesScriptsOneObjectPerFile() {
        if (realFfmpegPath().isEmpty())
            QSKIP("FFmpeg is not installed");
        QVERIFY(makeTrackClips());
        auto& folder = trackClips_;
        auto multi = folder.filePath("multi.mkv");
        auto vp8 = folder.filePath("vp8.webm");
        // README has no extension, so it gets a "skipped" object beside the converted file and the
        // failed one.
        auto run = runToEnd(program_, {"--json", multi, vp8, folder.filePath("README")});
        QCOMPARE(run.exitCode, 1);
        std::map<QString, QJsonObject> results;
        for (const auto& line : run.out.split('\n', Qt::SkipEmptyParts)) {
            auto object = QJsonDocument::fromJson(line.toUtf8()).object();
            // Every line of output must parse as a JSON object that is not empty.
            QVERIFY2(!object.isEmpty(), qPrintable(line));
            // Results are keyed by file name, because objects arrive in the order their files end.
            results[QFileInfo(object["source"].toString()).fileName()] = object;
        }
        QCOMPARE(results.size(), std::size_t(3));
        auto converted = results["multi.mkv"];
        QCOMPARE(converted["outcome"].toString(), "converted with notes");
        QCOMPARE(converted["output"].toString(), folder.filePath("multi.mp4"));
        // The three "未复制" notes name the AC-3 track, the subtitle track and the font attachment.
        QCOMPARE(converted["notes"].toVariant().toStringList().filter("未复制").size(), 3);
        QStringList kept, leftOut;
        for (const auto& track : converted["kept"].toArray())
            kept << track.toObject()["index"].toString() + " " +
                        track.toObject()["codec"].toString();
        for (const auto& track : converted["leftOut"].toArray())
            leftOut << track.toObject()["index"].toString() + " " +
                           track.toObject()["codec"].toString();
        QCOMPARE(kept, (QStringList{"0:0 h264", "0:1 aac"}));
        // leftOut gives the attachment's codec as ttf, while the text note names its MIME type.
        QCOMPARE(leftOut, (QStringList{"0:2 ac3", "0:3 subrip", "0:4 ttf"}));
        QCOMPARE(converted["leftOut"].toArray()[0].toObject()["title"].toString(), "Kommentar");
        QCOMPARE(results["vp8.webm"]["outcome"].toString(), "failed");
        QCOMPARE(results["vp8.webm"]["reason"].toString(), "MP4 不支持视频编码 vp8（视频轨 #0:0）");
        // A failed file has a null output, not an empty string.
        QVERIFY(results["vp8.webm"]["output"].isNull());
        QCOMPARE(results["README"]["outcome"].toString(), "skipped");
        // A word a script can test, whatever the user's language.
        QVERIFY(converted["reasonCode"].isNull());
        QCOMPARE(results["vp8.webm"]["reasonCode"].toString(), "codecUnsupported");
        QCOMPARE(results["README"]["reasonCode"].toString(), "noExtension");
    }

    void nothingToConvertEndsAtOnce_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("a folder without videos") << QStringList{emptyFolder_.path()};
        // An empty name is skipped like any other file name that cannot be used, instead of being
        // taken as the current folder.
        QTest::newRow("an empty name") << QStringList{""};
        QTest::newRow("no extension") << QStringList{media_.filePath("noext")};
    }

    void nothingToConvertEndsAtOnce() {
        QFETCH(QStringList, arguments);
        auto run = runToEnd(program_, arguments, {.milliseconds = 10000});
        QVERIFY2(run.ended, "the program did not end");
        // Exit code 1 because the only file was skipped.
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.startsWith("跳过"));
        QCOMPARE(run.out.count('\n'), 1); // one file, one line: no summary
    }

    // The same program for everyone; only its words follow the user's languages. A run of
    // more than one file, two being the fewest, ends with the summary.
    void speaksTheUsersLanguage_data() {
        QTest::addColumn<QString>("language"); // LANGUAGE, or none
        QTest::addColumn<QString>("lang");     // LANG
        QTest::addColumn<QString>("failed");
        QTest::addColumn<QString>("usage");
        QTest::addColumn<QString>("summary"); // of two files that failed
        const QString english = "Failed: exit code 1  ", chinese = "转换失败：退出码 1  ";
        const QString englishSummary = "2 files: 2 failed", chineseSummary = "共 2 个文件：失败 2";
        // LANG=C and a German locale both fall back to English, and only a Chinese locale chooses
        // Chinese.
        QTest::newRow("LANG=C") << ""
                                << "C" << english << "Usage: ziduravev" << englishSummary;
        QTest::newRow("LANG=en_US")
            << ""
            << "en_US.UTF-8" << english << "Usage: ziduravev" << englishSummary;
        QTest::newRow("LANG=de_DE")
            << ""
            << "de_DE.UTF-8" << english << "Usage: ziduravev" << englishSummary;
        QTest::newRow("LANG=zh_CN")
            << ""
            << "zh_CN.UTF-8" << chinese << "用法: ziduravev" << chineseSummary;
        // LANGUAGE takes precedence over LANG in both directions, and its first entry that the
        // program knows wins.
        QTest::newRow("LANGUAGE=zh_CN:en") << "zh_CN:en"
                                           << "C" << chinese << "用法: ziduravev" << chineseSummary;
        QTest::newRow("LANGUAGE=en beats LANG")
            << "en"
            << "zh_CN.UTF-8" << english << "Usage: ziduravev" << englishSummary;
    }

    void speaksTheUsersLanguage() {
#ifdef _WIN32
        QSKIP("Windows takes the language from the user's settings, not from LANG");
#endif
        QFETCH(QString, language);
        QFETCH(QString, lang);
        QFETCH(QString, failed);
        QFETCH(QString, usage);
        QFETCH(QString, summary);
        QTemporaryDir programDirectory;
        auto program = deployWithFake(programDirectory);
        QTemporaryDir folder;
        QVERIFY(!writeSoundSources(folder.path(), {"a.avi", "b.avi"}).isEmpty());
        RunSettings settings{.milliseconds = 10000};
        // Clears every locale variable inherited from the test's environment, so only the values
        // from the row apply.
        for (const auto& name : QStringList{"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            settings.environment.remove(name);
        if (!language.isEmpty())
            settings.environment.insert("LANGUAGE", language);
        settings.environment.insert("LANG", lang);
        // The fake converter exits with 1 for every file, so every row produces the "exit code 1"
        // failure text.
        settings.environment.insert("ZIDURAVEV_FAKE", "exit:1");
        auto run = [&](const QStringList& arguments) {
            return runToEnd(program, arguments, settings).out;
        };
        // A single file gets its result line and no summary.
        QCOMPARE(run({folder.filePath("a.avi")}), failed + folder.filePath("a.avi") + "\n");
        auto two = run({folder.filePath("a.avi"), folder.filePath("b.avi")})
                       .split('\n', Qt::SkipEmptyParts);
        QCOMPARE(two.size(), 3);
        // The summary is always the last line, after both results.
        QCOMPARE(two.takeLast(), summary);
        two.sort(); // the two end in either order
        QCOMPARE(two, (QStringList{failed + folder.filePath("a.avi"),
                                   failed + folder.filePath("b.avi")}));
        QVERIFY(run({"--help"}).startsWith(usage));
    }

#ifndef _WIN32
    void withoutADisplayTheWindowSaysSo() {
        RunSettings settings{.milliseconds = 10000};
        for (const auto& name : QStringList{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            settings.environment.remove(name);
        auto run = runToEnd(program_, {}, settings);
        QVERIFY(run.ended);
        QCOMPARE(run.exitCode, 2); // -1 for a crash
        const auto& said = run.err;
        // The message points to running the program from a terminal with file names instead.
        QVERIFY2(said.contains("no display to open the window on") &&
                     said.contains("ziduravev FILE..."),
                 qPrintable(said));
    }
#endif

#ifndef _WIN32
    // Qt reads "-platform NAME" and "-platformpluginpath DIR" (code loaded from DIR) in the
    // arguments it is handed: names a glob spreads after --window are files all the same.
    void namesSpellingQtOptionsReachTheWindowAsFiles_data() {
        QTest::addColumn<QStringList>("arguments");
        // -platformX and -platformpluginpathY are the values that -platform and
        // -platformpluginpath would take if Qt read those names as options.
        const QStringList names{"--window", "-platform", "-platformX", "-platformpluginpath",
                                "-platformpluginpathY"};
        QTest::newRow("ziduravev *") << names;
        QTest::newRow("ziduravev --window -- *") << QStringList{"--window", "--"} + names;
    }

    void namesSpellingQtOptionsReachTheWindowAsFiles() {
        QFETCH(QStringList, arguments);
        QTemporaryDir folder;
        // Each name is a real file in the working folder, just as a shell glob would hand them
        // over.
        for (const auto* name : {"--window", "-platform", "-platformX", "-platformpluginpath"})
            QVERIFY(writeFile(folder.filePath(QString::fromLatin1(name)), ""));
        // A platforms folder under -platformpluginpathY gives Qt somewhere to look if it took that
        // name as a plugin path, and QT_DEBUG_PLUGINS would then print it.
        QVERIFY(QDir(folder.path()).mkpath("-platformpluginpathY/platforms"));
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("QT_DEBUG_PLUGINS", "1"); // names every folder Qt looks for plugins in
        environment.insert("ZIDURAVEV_WINDOW_NAME", folder.filePath("window"));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder.path());
        process.start(program_, arguments);
        // The window is up on the platform the environment names, and ends on SIGTERM as closed.
        QVERIFY(!process.waitForFinished(1500));
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 128 + SIGTERM);
        auto said = textOf(process.readAllStandardError());
        // The plugin log names neither value, so Qt never read the look-alike names as its
        // options.
        QVERIFY2(!said.contains("-platformpluginpathY") && !said.contains("-platformX"),
                 qPrintable(said));
    }
#endif

    void aFolderStandsForTheVideosInside() {
        QTemporaryDir programDirectory;
        auto program = deployWithFake(programDirectory);
        QTemporaryDir folder;
        QVERIFY(
            !writeSoundSources(folder.path(), {"片库.2024/ep10.mkv", "片库.2024/ep2.mkv",
                                               "片库.2024/season 1/a.avi", "片库.2024/notes.txt"})
                 .isEmpty());
        RunSettings settings{.milliseconds = 20000};
        // The fake converter runs with its sleep:1 behaviour for every file in this run.
        settings.environment.insert("ZIDURAVEV_FAKE", "sleep:1");
        auto run = runToEnd(program, {folder.filePath("片库.2024")}, settings);
        QVERIFY(run.ended);
        QCOMPARE(run.exitCode, 0);
        auto lines = run.out.split('\n', Qt::SkipEmptyParts);
        // Three results and a summary. notes.txt is not a video, so it is not counted as a file.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.last(), "共 3 个文件：转换完毕 3");
        QStringList missing;
        for (const auto& name :
             {"片库.2024/ep2.mp4", "片库.2024/ep10.mp4", "片库.2024/season 1/a.mp4"})
            if (!QFile::exists(folder.filePath(QString::fromUtf8(name))))
                missing << QString::fromUtf8(name);
        QCOMPARE(missing, QStringList());
        // The folder's own name ends in ".2024", yet the folder is never taken for a source.
        QVERIFY(!QFile::exists(folder.filePath("片库.mp4")));
    }

    // A phone's folder: its MP4s are no sources, so converting it again and again changes
    // nothing after the first time; the run names what it left out, and that is no failure.
    void aPhonesFolderConvertedAgainStaysAsItWas() {
        QTemporaryDir programDirectory;
        auto program = deployWithFake(programDirectory);
        // Clears ZIDURAVEV_FAKE from the test's own environment, so any value left by an earlier
        // test cannot change how the fake converter behaves.
        qunsetenv("ZIDURAVEV_FAKE");
        QTemporaryDir folder;
        QVERIFY(
            !writeSoundSources(folder.path(), {"VID_1.mp4", "VID_2.MP4", "clip_MP4.MP4", "old.avi"})
                 .isEmpty());
        // Three runs over the same folder must each report the same thing and leave the same
        // files.
        for (int time = 1; time <= 3; ++time) {
            auto run = runToEnd(program, {folder.path()});
            QCOMPARE(run.exitCode, 0);
            QVERIFY2(run.out.contains("已是 MP4，跳过  " +
                                      QDir::toNativeSeparators(folder.filePath("VID_2.MP4")) +
                                      "\n"),
                     qPrintable(run.out));
            // Four files: old.avi converts and the three MP4s are reported as already MP4, which
            // still gives exit code 0.
            QVERIFY(run.out.endsWith("共 4 个文件：转换完毕 1，已是 MP4 3\n"));
            QCOMPARE(filesIn(folder.path()),
                     (QStringList{"VID_1.mp4", "VID_2.MP4", "clip_MP4.MP4", "old.avi", "old.mp4"}));
        }
        // Named one by one, an MP4 converts as ever; its folder still leaves it out.
        auto json = runToEnd(program, {"--json", folder.filePath("VID_1.mp4"), folder.path()});
        QStringList outcomes;
        for (const auto& line : json.out.split('\n', Qt::SkipEmptyParts)) {
            auto object = QJsonDocument::fromJson(line.toUtf8()).object();
            if (object["source"].toString() ==
                QDir::toNativeSeparators(folder.filePath("VID_1.mp4")))
                outcomes << object["outcome"].toString() + " " + object["output"].toString();
        }
        outcomes.sort();
        // Named directly, VID_1.mp4 converts to "VID_1 (1).mp4" because its plain name is the
        // source itself, while the folder's entry for it is skipped with no output.
        QCOMPARE(
            outcomes,
            (QStringList{"converted " + QDir::toNativeSeparators(folder.filePath("VID_1 (1).mp4")),
                         "skipped "}));
    }

#ifndef _WIN32
    // Results in a folder of the user's choice, a named folder's sub-folders kept under it: the
    // way out for a card or share one may only read, which says so when no folder is chosen.
    void resultsGoToTheFolderTheUserNames() {
        QTemporaryDir programDirectory;
        auto program = deployWithFake(programDirectory);
        qunsetenv("ZIDURAVEV_FAKE");
        QTemporaryDir place;
        auto card = place.filePath("card");
        QVERIFY(QDir().mkpath(card));
        // Holds the unmount only for a root run, where a tmpfs is mounted over card.
        std::optional<QScopeGuard<std::function<void()>>> unmount;
        // Root can write regardless of permissions, so only a read-only mount makes the folder
        // unwritable for it.
        if (::geteuid() == 0) { // the administrator writes in any folder: a read-only disk
            if (QProcess::execute("mount", {"-t", "tmpfs", "tmpfs", card}) != 0)
                QSKIP("no disk can be mounted here");
            unmount.emplace([card] { QProcess::execute("umount", {card}); });
        }
        QVERIFY(!writeSoundSources(card, {"y.avi", "a/x.avi", "b/x.avi", "a/phone.mp4"}).isEmpty());
        // Writable again at the end, also after a failure, so that the folder can be removed.
        auto writable = qScopeGuard([card] {
            if (::geteuid() != 0)
                for (const auto* folder : {"a", "b", ""})
                    QFile::setPermissions(QDir(card).filePath(QString::fromLatin1(folder)),
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
        });
        if (::geteuid() == 0) {
            QCOMPARE(QProcess::execute("mount", {"-o", "remount,ro", card}), 0);
        } else {
            for (const auto* folder : {"a", "b", ""})
                QVERIFY(QFile::setPermissions(QDir(card).filePath(QString::fromLatin1(folder)),
                                              QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        // Without -o, a source in a folder that cannot be written fails and the message asks for
        // an output folder.
        auto refused = runToEnd(program, {QDir(card).filePath("a/x.avi")});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.out.contains("转换失败：无法在文件夹 " + QDir(card).filePath("a") +
                                      " 中写入，请选择一个输出文件夹"),
                 qPrintable(refused.out));

        auto results = place.filePath("results");
        // a/x.avi is named both through card and on its own, so it gives results/a/x.mp4 and also
        // results/x.mp4 at the top of the output folder.
        auto run = runToEnd(program, {"-o", results, card, QDir(card).filePath("a/x.avi")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.contains("已是 MP4，跳过  " + QDir(card).filePath("a/phone.mp4")));
        QCOMPARE(filesIn(results), (QStringList{"a", "b", "x.mp4", "y.mp4"}));
        QCOMPARE(filesIn(results + "/a"), QStringList{"x.mp4"});
        QCOMPARE(filesIn(results + "/b"), QStringList{"x.mp4"});
        // The card is left exactly as it was, and phone.mp4 is only reported as already MP4.
        QCOMPARE(filesIn(card), (QStringList{"a", "b", "y.avi"}));
        QCOMPARE(filesIn(QDir(card).filePath("a")), (QStringList{"phone.mp4", "x.avi"}));

        // A folder named from where the user stands keeps only its sub-folders too.
        auto relative = runToEnd(program, {"-o", "again", "card"},
                                 {.workingFolder = place.path(), .milliseconds = 60000});
        QVERIFY(relative.ended);
        QCOMPARE(relative.exitCode, 0);
        QCOMPARE(filesIn(place.filePath("again")), (QStringList{"a", "b", "y.mp4"}));
        QCOMPARE(filesIn(place.filePath("again/a")), QStringList{"x.mp4"});
    }
#endif

    // Only a source whose result kept each of its tracks as it was goes to the trash.
    void trashSourceTakesOnlyWhatWasKeptWhole() {
        if (realFfmpegPath().isEmpty() || !makeTrackClips())
            QSKIP("FFmpeg is not installed");
        QTemporaryDir folder;
        auto whole = folder.filePath("whole.mkv");
        auto multi = folder.filePath("multi.mkv");
        QVERIFY(makeClip(whole, ClipKind::MkvH264Aac, 1));
        QVERIFY(QFile::copy(trackClips_.filePath("multi.mkv"), multi));
        // The source's bytes are saved so the test can find the same content in the trash
        // afterwards.
        auto wholeBytes = fileBytes(whole);
        // whole.mkv holds one video and one audio track, while multi.mkv also holds tracks that a
        // plain run leaves out.
        auto run = runToEnd(program_, {"--trash-source", "--json", whole, multi});
        QCOMPARE(run.exitCode, 0);
        std::map<QString, QJsonObject> lines;
        for (const auto& line : run.out.split('\n', Qt::SkipEmptyParts)) {
            auto object = QJsonDocument::fromJson(line.toUtf8()).object();
            lines[object["source"].toString()] = object;
        }
        QCOMPARE(lines[whole]["sourceTrashed"].toBool(), true);
        QVERIFY(!QFileInfo::exists(whole));
        QVERIFY(trashHolds(folder.path(), "whole.mkv", wholeBytes));
        QVERIFY(lines[whole]["notes"].toArray().contains("源文件已移到回收站"));
        // multi.mkv lost some tracks in its result, so it stays in place and its note says why.
        QCOMPARE(lines[multi]["sourceTrashed"].toBool(), false);
        QVERIFY(QFileInfo::exists(multi));
        QVERIFY(lines[multi]["notes"].toArray().contains(
            "源文件保留未动：结果没有原样保留它的每一路轨道"));
    }

    void oneFileSkippedMakesTheRunFail() {
        if (realFfmpegPath().isEmpty())
            QSKIP("FFmpeg is not installed");
        auto good = media_.filePath("fine.mkv");
        QVERIFY(makeClip(good, ClipKind::MkvH264Aac, 1));
        // One file converts and README is skipped, and the skip alone makes the exit code 1.
        auto run = runToEnd(program_, {good, media_.filePath("README")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.contains("转换完毕  " + good));
    }

    void aNameWithControlCharactersStaysOnOneLine() {
#ifdef _WIN32
        QSKIP("Windows file names hold no control characters");
#endif
        QTemporaryDir folder;
        // The name contains a newline and a terminal colour escape sequence.
        auto name = folder.filePath("two\nlines\x1b[31m.avi");
        QVERIFY(writeFile(name, soundSource()));
        QTemporaryDir programDirectory;
        auto program = deployWithFake(programDirectory);
        RunSettings settings{.milliseconds = 10000};
        settings.environment.insert("ZIDURAVEV_FAKE", "exit:1");
        auto run = runToEnd(program, {name}, settings);
        QVERIFY(run.ended);
        // The newline and the escape are printed as \n and \x1b, so the result line stays on one
        // line and sends no control sequence to the terminal.
        QCOMPARE(run.out, "转换失败：退出码 1  " + folder.path() + "/two\\nlines\\x1b[31m.avi\n");
    }

    // Two rows that would share a target, or write over another row's source: each result gets
    // its own file, every source stays as it was.
    void collidingTargetsGetNumberedNames_data() {
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<QStringList>("targets"); // one per source, in order
        QTest::newRow("one name, two sources")
            << QStringList{"a.avi", "a.mkv"} << QStringList{"a.mp4", "a (1).mp4"};
        QTest::newRow("a target that is another source")
            << QStringList{"x.mkv", "x.mp4"} << QStringList{"x (1).mp4", "x (2).mp4"};
        QTest::newRow("the same file twice")
            << QStringList{"d.avi", "d.avi"} << QStringList{"d.mp4", "d (1).mp4"};
    }

    void collidingTargetsGetNumberedNames() {
        if (realFfmpegPath().isEmpty())
            QSKIP("FFmpeg is not installed");
        QFETCH(QStringList, sources);
        QFETCH(QStringList, targets);
        QTemporaryDir folder;
        QStringList paths;
        std::map<QString, QByteArray> before;
        for (const auto& source : sources) {
            auto path = folder.filePath(source);
            // A source that appears twice is created only once. Each new source gets a different
            // last argument, counted from the sources made so far.
            if (!QFile::exists(path))
                QVERIFY(makeClip(
                    path, source.endsWith(".avi") ? ClipKind::AviMpeg4Mp3 : ClipKind::MkvH264Aac,
                    1 + static_cast<int>(before.size())));
            before[path] = fileBytes(path);
            paths << path;
        }
        auto run = runToEnd(program_, paths);
        QCOMPARE(run.exitCode, 0);
        QStringList unsaid, otherVideo;
        for (int i = 0; i < paths.size(); ++i) {
            auto target = folder.filePath(targets[i]);
            auto line = "转换完毕  " + paths[i] + " -> " + target;
            // Matching up to the newline makes sure the target named on that line ends there.
            if (!run.out.contains(line + "\n"))
                unsaid << line;
            if (decodedVideoMd5(target) != decodedVideoMd5(paths[i]))
                otherVideo << targets[i];
        }
        QVERIFY2(unsaid.isEmpty(), qPrintable(run.out + "\nnot said:\n" + unsaid.join('\n')));
        QCOMPARE(otherVideo, QStringList());
        QStringList changed;
        // Comparing bytes shows that no source was written over, including the source that was
        // also a target name.
        for (const auto& [path, bytes] : before)
            if (fileBytes(path) != bytes)
                changed << path;
        QCOMPARE(changed, QStringList());
    }

    void anExistingTargetOfNoRowIsReplaced() {
        if (realFfmpegPath().isEmpty())
            QSKIP("FFmpeg is not installed");
        QTemporaryDir folder;
        auto source = folder.filePath("c.avi");
        QVERIFY(makeClip(source, ClipKind::AviMpeg4Mp3, 1));
        QVERIFY(writeFile(folder.filePath("c.mp4"), "an older result"));
        // c.mp4 belongs to no row, so it is overwritten in place with no numbered copy, and it
        // then holds c.avi's video.
        QCOMPARE(runToEnd(program_, {source}).exitCode, 0);
        QCOMPARE(decodedVideoMd5(folder.filePath("c.mp4")), decodedVideoMd5(source));
        QCOMPARE(filesIn(folder.path()), (QStringList{"c.avi", "c.mp4"}));
    }

#ifndef _WIN32
    // SIGKILL leaves a private folder behind; the next run in that folder removes it, and never
    // a folder whose owner still runs.
    void aKilledRunsFolderIsRemovedByTheNextRun() {
        QTemporaryDir programDirectory;
        auto program = deployWithFake(programDirectory);
        QTemporaryDir folder;
        QVERIFY(!writeSoundSources(folder.path(), {"a.avi", "b.avi"}).isEmpty());
        QTemporaryDir records;
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ZIDURAVEV_FAKE", "hang");
        environment.insert("ZIDURAVEV_FAKE_RECORD", records.filePath("converters"));

        // This run stays alive for the whole test, so its private folder always has an owner that
        // is still running.
        QProcess running; // owns a folder all along
        running.setProcessEnvironment(environment);
        running.start(program, {folder.filePath("b.avi")});
        QTRY_COMPARE(convertersWriting(folder.path()), 1);
        // Remembers the name of the living run's private folder, so the test can later tell it
        // apart from the killed run's folder.
        auto live = filesIn(folder.path()).filter(".ziduravev-");

        QProcess killed;
        killed.setProcessEnvironment(environment);
        killed.start(program, {folder.filePath("a.avi")});
        QTRY_COMPARE(convertersWriting(folder.path()), 2);
        // kill() sends SIGKILL, which gives the program no chance to clean up.
        killed.kill();
        QVERIFY(killed.waitForFinished(10000));
        // The fake converter records its process id when ZIDURAVEV_FAKE_RECORD is set. The last
        // one recorded belongs to the killed run.
        auto converter = recordedConverters(records.filePath("converters")).last();
        QVERIFY(converter > 0);
        ::kill(converter, SIGKILL); // where it outlived the program, it ends here
        // Both private folders exist at this point: the living run's and the one the killed run
        // left behind.
        QCOMPARE(filesIn(folder.path()).filter(".ziduravev-").size(), 2);

        environment.insert("ZIDURAVEV_FAKE", "succeed");
        auto next = runToEnd(program, {folder.filePath("a.avi")},
                             {.environment = environment, .milliseconds = 10000});
        QVERIFY(next.ended);
        QCOMPARE(next.exitCode, 0);
        // The next run removed only the killed run's folder and left the living run's folder
        // alone.
        QCOMPARE(filesIn(folder.path()).filter(".ziduravev-"), live);
        QVERIFY(QFile::exists(folder.filePath("a.mp4")));
        // On SIGTERM the living run removes its own folder, so only the sources and a.mp4 are
        // left.
        running.terminate();
        QVERIFY(running.waitForFinished(10000));
        QCOMPARE(filesIn(folder.path()), (QStringList{"a.avi", "a.mp4", "b.avi"}));
    }

    // On a terminal one live line counts the files that ended and shows each running file's
    // percent; each result line replaces it. `script` gives the program a terminal.
    void onATerminalOneLiveLineShowsEveryRunningFile() {
        if (QStandardPaths::findExecutable("script").isEmpty())
            QSKIP("script(1) is not installed");
        QTemporaryDir programDirectory;
        auto program = deployWithFake(programDirectory);
        QTemporaryDir folder;
        QVERIFY(!writeSoundSources(folder.path(), {"a.mkv", "b.mkv", "c.mkv"}).isEmpty());
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ZIDURAVEV_FAKE", "slow");
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder.path());
        // script -q runs quietly, -f flushes output at once, -e returns the child's exit status
        // and -c gives the command. /dev/null throws away the typescript file, and the relative
        // names keep the screen text short.
        process.start("script", {"-qfec", program + " a.mkv b.mkv c.mkv", "/dev/null"});
        QVERIFY(process.waitForFinished(60000));
        auto screen = textOf(process.readAllStandardOutput());
        // The counter shows zero of three ended while a.mkv and b.mkv each show a percent, with an
        // optional speed after it.
        QVERIFY2(
            screen.contains(QRegularExpression("\\[0/3\\]  a\\.mkv \\d+%( \\S+x)?  b\\.mkv \\d+%")),
            qPrintable(screen));
        // The converter's speed, once it has said it.
        QVERIFY(screen.contains(
            QRegularExpression("\\[0/3\\]  a\\.mkv \\d+% 100x  b\\.mkv \\d+% 100x")));
        // c.mkv shows up on the live line only after one or two files have ended.
        QVERIFY(screen.contains(QRegularExpression("\\[[12]/3\\]  c\\.mkv \\d+%")));
        // A carriage return followed by the erase-line escape clears the live line before a result
        // line is written in its place.
        QVERIFY(screen.contains("\r\x1b[K转换完毕  a.mkv -> "));
        QVERIFY(screen.contains("共 3 个文件：转换完毕 3"));
    }

    void aSignalStopsTheConvertersAndRemovesTheirFiles_data() {
        QTest::addColumn<int>("signalNumber");
        // Signalling the negative of the process id reaches every process in the group, including
        // the converters.
        QTest::addColumn<bool>("toTheWholeGroup"); // as a terminal's Ctrl+C does
        QTest::newRow("SIGTERM") << int(SIGTERM) << false;
        QTest::newRow("SIGINT") << int(SIGINT) << false;
        QTest::newRow("SIGHUP") << int(SIGHUP) << false;
        QTest::newRow("Ctrl+C") << int(SIGINT) << true;
    }

    void aSignalStopsTheConvertersAndRemovesTheirFiles() {
        QFETCH(int, signalNumber);
        QFETCH(bool, toTheWholeGroup);
        QTemporaryDir programDirectory;
        auto program = deployWithFake(programDirectory);
        QTemporaryDir folder;
        const auto files = writeSoundSources(folder.path(), {"a.avi", "b.avi", "c.avi"});
        QVERIFY(!files.isEmpty());

        QProcess process;
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ZIDURAVEV_FAKE", "hang");
        process.setProcessEnvironment(environment);
        // In a process group of its own, so that the whole group can be signalled.
        process.start("setsid", QStringList{program} + files);
        // Two converters are writing while the third file waits, and only then is the signal sent.
        QTRY_COMPARE(convertersWriting(folder.path()), 2);
        auto target = static_cast<pid_t>(process.processId());
        ::kill(toTheWholeGroup ? -target : target, signalNumber);
        QVERIFY(process.waitForFinished(10000));
        // The exit code is 128 plus the signal number, both for a signal sent to one process and
        // for one sent to the group.
        QCOMPARE(process.exitCode(), 128 + signalNumber);
        // The sources are the only files left, so every partial output and private folder is gone.
        QCOMPARE(filesIn(folder.path()), (QStringList{"a.avi", "b.avi", "c.avi"}));
        // Every file has its line, the waiting one too; what the converters said as they were
        // stopped is no failure's detail.
        auto lines = textOf(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        // The waiting file counts as stopped too, so all three are stopped.
        QCOMPARE(lines.last(), "共 3 个文件：已停止 3");
        lines.removeLast();
        lines.sort();
        QStringList expected;
        for (const auto& file : files)
            expected << "已停止  " + file;
        QCOMPARE(lines, expected);
        // Nothing reaches the error stream, not even what the stopped converters printed as they
        // ended.
        QCOMPARE(textOf(process.readAllStandardError()), QString());
    }

    // "clip\xff.mkv" beside its look-alike "clip\uFFFD.mkv" (which Qt alone would read both
    // names as): the named file fails with a reason, the look-alike is converted at most once,
    // and only when it is named.
    void aNameThatIsNotUtf8IsNeverAnotherFile_data() {
        QTest::addColumn<bool>("folderNamed");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("shownFolder"); // the folder as the result line names it
        // $0 is the program and $1 is the folder. Bash's $'\xff' puts the raw byte into the
        // argument, which a Qt argument list cannot hold.
        QTest::newRow("the file") << false << "\"$0\" \"$1\"/clip$'\\xff'.mkv"
                                  << "";
        QTest::newRow("its folder") << true << "\"$0\" \"$1\""
                                    << "";
        // Made absolute from the working folder: by text, never through the file system's
        // encoding, which would read the look-alike's name.
        QTest::newRow("its folder, relative") << true << "cd \"$1\" && \"$0\" ."
                                              << ".";
    }

    void aNameThatIsNotUtf8IsNeverAnotherFile() {
        QFETCH(bool, folderNamed);
        QFETCH(QString, script);
        QFETCH(QString, shownFolder);
        if (realFfmpegPath().isEmpty())
            QSKIP("FFmpeg is not installed");
        QTemporaryDir folder;
        // The path as raw bytes, with the one byte that is not valid UTF-8.
        const QByteArray raw = QFile::encodeName(folder.path()) + "/clip\xff.mkv";
        auto lookAlike = folder.filePath("clip\uFFFD.mkv");
        QVERIFY(makeClip(folder.filePath("named.mkv"), ClipKind::MkvH264Aac, 4));
        // std::rename works on raw bytes, which is how the file gets a name Qt could not spell.
        QVERIFY(std::rename(QFile::encodeName(folder.filePath("named.mkv")).constData(),
                            raw.constData()) == 0);
        // The look-alike name holds U+FFFD, the character Qt would decode the raw byte as.
        QVERIFY(makeClip(lookAlike, ClipKind::MkvH264Aac, 5));

        QProcess process;
        // Through a shell: a Qt argument list could not hold the byte.
        process.start("bash", QStringList{"-c", script, program_, folder.path()});
        QVERIFY(process.waitForFinished(60000));
        auto out = textOf(process.readAllStandardOutput());
        // The file whose name is not UTF-8 fails, so every row exits with 1.
        QCOMPARE(process.exitCode(), 1);
        if (shownFolder.isEmpty())
            shownFolder = folder.path();
        // The failure names the byte as \xff, so the reported path points at the right file.
        QVERIFY2(
            out.contains("转换失败：文件名不是有效的 UTF-8  " + shownFolder + "/clip\\xff.mkv"),
            qPrintable(out));
        // The look-alike converts only when its folder is named, and then exactly once.
        QCOMPARE(out.count("转换完毕  "), folderNamed ? 1 : 0);

        std::set<std::string> names;
        // std::filesystem yields the names as raw bytes, so the two sources cannot be confused
        // here.
        for (const auto& entry : std::filesystem::directory_iterator(folder.path().toStdString()))
            names.insert(entry.path().filename().native());
        // "\xef\xbf\xbd" is the UTF-8 encoding of U+FFFD, the look-alike's character.
        std::set<std::string> expected{"clip\xff.mkv", "clip\xef\xbf\xbd.mkv"};
        if (folderNamed)
            expected.insert("clip\xef\xbf\xbd.mp4");
        QVERIFY(names == expected);
        if (folderNamed)
            QCOMPARE(decodedVideoMd5(folder.filePath("clip\uFFFD.mp4")),
                     decodedVideoMd5(lookAlike));
    }

    // The reader of the results goes after the first line: the run ends as on SIGTERM, with
    // its converters stopped and their folders removed.
    void aClosedPipeEndsTheRunCleanly() {
        QTemporaryDir programDirectory;
        auto program = deployWithFake(programDirectory);
        QTemporaryDir folder;
        QTemporaryDir records;
        QStringList names;
        // Eight sources, more than can run at once, so that some of them have not started when the
        // pipe closes.
        for (char name = 'a'; name <= 'h'; ++name)
            names << QString(QLatin1Char(name)) + ".avi";
        const auto files = writeSoundSources(folder.path(), names);
        QVERIFY(!files.isEmpty());
        QProcess process;
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ZIDURAVEV_FAKE", "sleep:300");
        environment.insert("ZIDURAVEV_FAKE_RECORD", records.filePath("converters"));
        process.setProcessEnvironment(environment);
        // head -n 1 exits after the first line, and PIPESTATUS[0] sends the program's own exit
        // status to the error stream.
        process.start("bash", QStringList{"-c",
                                          "\"$0\" --json \"$@\" | head -n 1; "
                                          "echo ${PIPESTATUS[0]} >&2",
                                          program} +
                                  files);
        QVERIFY(process.waitForFinished(30000));
        // The program ends with 128 plus SIGPIPE, the same form as for a caught signal.
        QCOMPARE(textOf(process.readAllStandardError()).trimmed(), QString::number(128 + SIGPIPE));
        QCOMPARE(textOf(process.readAllStandardOutput()).count('\n'), 1);
        QCOMPARE(filesIn(folder.path()).filter(".ziduravev-"), QStringList{});
        const auto converters = recordedConverters(records.filePath("converters"));
        // Fewer converters than files were started, so the run stopped before it reached every
        // file.
        QVERIFY(converters.size() < files.size()); // the run ended early
        // Every converter that was started ends within 20 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(stillRunning(converters), QList<qint64>(), 20000);
    }

#else

    // Ctrl+Break in the program's console stops its converters and removes their files, as a
    // signal does elsewhere; the exit status says which, as there.
    void ctrlBreakStopsTheConvertersAndRemovesTheirFiles() {
        QTemporaryDir programDirectory;
        auto program = deployWithFake(programDirectory);
        QTemporaryDir folder;
        QStringList files;
        for (const auto& name : QStringList{"a.avi", "b.avi", "c.avi"}) {
            files << folder.filePath(name);
            QVERIFY(writeFile(files.last(), soundSource()));
        }
        // The program shares this test's console, in a process group of its own that the
        // event is sent to alone.
        ::AllocConsole();
        QProcess process;
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ZIDURAVEV_FAKE", "hang");
        process.setProcessEnvironment(environment);
        process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* arguments) {
            // Clears CREATE_NO_WINDOW so the child attaches to this console, and
            // CREATE_NEW_PROCESS_GROUP gives it a group whose id is its process id.
            arguments->flags &= ~static_cast<DWORD>(CREATE_NO_WINDOW);
            arguments->flags |= CREATE_NEW_PROCESS_GROUP;
        });
        process.start(program, files);
        QTRY_COMPARE(convertersWriting(folder.path()), 2);
        auto group = static_cast<DWORD>(process.processId());
        // The event is sent only to the child's group, so this test does not receive it.
        if (!::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, group)) {
            process.kill();
            process.waitForFinished();
            QSKIP("no console here to send Ctrl+Break through (Wine without a terminal)");
        }
        QVERIFY(process.waitForFinished(10000));
        // The exit code is 128 plus SIGBREAK, mirroring how a signal is reported on POSIX.
        QCOMPARE(process.exitCode(), 128 + SIGBREAK);
        QCOMPARE(filesIn(folder.path()), (QStringList{"a.avi", "b.avi", "c.avi"}));
        auto lines = textOf(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.last(), "共 3 个文件：已停止 3");
    }

#endif

    // A kill cannot be caught: the converters must end with the program all the same.
    void convertersDieWithAKilledProgram() {
        QTemporaryDir programDirectory;
        auto program = deployWithFake(programDirectory);
        QTemporaryDir folder;
        QVERIFY(!writeSoundSources(folder.path(), {"a.avi", "b.avi"}).isEmpty());
        QProcess process;
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ZIDURAVEV_FAKE", "hang");
        environment.insert("ZIDURAVEV_FAKE_RECORD", folder.filePath("record.txt"));
        process.setProcessEnvironment(environment);
        process.start(program, {folder.filePath("a.avi"), folder.filePath("b.avi")});
        QTRY_COMPARE(convertersWriting(folder.path()), 2);
        const auto converters = recordedConverters(folder.filePath("record.txt"));
        // Both running converters have recorded their process ids before the program is killed.
        QCOMPARE(converters.size(), 2);
        process.kill(); // SIGKILL; TerminateProcess on Windows
        QVERIFY(process.waitForFinished(10000));
        // Both converters end without the program's help, within 20 seconds of its death.
        QTRY_COMPARE_WITH_TIMEOUT(stillRunning(converters), QList<qint64>(), 20000);
    }
};

// Runs the slots without a GUI application object, so the tests need no display.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "CommandLineTest.moc"
