/*
 * Tests single conversions against a fake converter whose behaviour is chosen through
 * ZIDURAVEV_FAKE; when ZIDURAVEV_FAKE_RECORD is set, the fake also writes its process id and
 * arguments to that file. Every test starts from a folder that holds only clip.avi. Each checks
 * the ConversionOutcome fields (succeeded, reason, reasonCode, lastLines, notes, writtenPath)
 * together with the exact set of files left behind. Success replaces an existing target by sending
 * it to the trash, or keeps it and takes a numbered name where no trash is available. Failures
 * leave the earlier target byte for byte as it was. Conversion, driven by signals, adds progress,
 * stopping and destruction tests on POSIX.
 */
#include "EngineTestSupport.h"
#include "OpenedSource.h"
#include "SafeOutput.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

using namespace ziduravev;
using namespace ziduravev::test;

class ConversionTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder_;
    QString source() { return folder_.filePath("clip.avi"); }
    QString target() { return folder_.filePath("clip.mp4"); }

private Q_SLOTS:
    // Checking isValid first matters because a failed QTemporaryDir has no usable path. Both fake
    // variables are cleared so that each test sets only what it needs.
    void init() {
        QVERIFY(folder_.isValid());
        QDir(folder_.path()).removeRecursively();
        QVERIFY(QDir().mkpath(folder_.path()));
        QVERIFY(writeFile(source(), soundSource()));
        // The fake's default (it succeeds), whatever the test before asked of it.
        qunsetenv("ZIDURAVEV_FAKE");
        qunsetenv("ZIDURAVEV_FAKE_RECORD");
    }

    // Output shapes the fake can produce: two statistics formats, NUL bytes with long lines, and
    // 40 MB of text, which checks that only a tail is kept.
    void succeedsOnExitZeroWithOutput_data() {
        QTest::addColumn<QByteArray>("mode");
        QTest::newRow("ffmpeg 5 statistics") << QByteArray("succeed");
        QTest::newRow("ffmpeg 6.1 KiB statistics") << QByteArray("succeed-kib");
        QTest::newRow("zero bytes and long lines") << QByteArray("nul");
        QTest::newRow("40 MB of output") << QByteArray("huge");
    }

    // A success with a file already at the target sends that file to the trash, so without a trash
    // this test cannot run; the test named in the skip message covers that case.
    void succeedsOnExitZeroWithOutput() {
        QFETCH(QByteArray, mode);
        qputenv("ZIDURAVEV_FAKE", mode);
        if (!systemHasTrash())
            QSKIP("no trash here: theOldFileStaysWhereNoTrashTakesIt covers it");
        auto old = QByteArray("old target ") + mode;
        QVERIFY(writeFile(target(), old));
        auto outcome = convertOnce(fakeConverterPath(), source(), target());
        QVERIFY(outcome);
        QVERIFY2(outcome->succeeded, qPrintable(outcome->reason));
        QCOMPARE(outcome->writtenPath, target());
        // Bytes 4 to 7 of an ISO base media file hold the type of its first box, after that box's
        // 4-byte size.
        QCOMPARE(fileBytes(target()).mid(4, 4), QByteArray("ftyp")); // the converter's MP4
        QCOMPARE(fileBytes(source()), soundSource());
        // Only the source and the result are left: no temporary folder or file remains beside the
        // target.
        QCOMPARE(filesIn(folder_.path()), (QStringList{"clip.avi", "clip.mp4"}));
        // What was there is in the trash, and the row says so.
        QVERIFY(trashHolds(folder_.path(), "clip.mp4", old));
        QVERIFY(outcome->notes.contains("原有的 clip.mp4 已移到回收站"));
        QVERIFY(!outcome->notes.join('\n').contains("源文件不完整"));
        QVERIFY(outcome->lastLines.size() < 8192); // a tail, not the whole output
        // The result has the permissions of any new file, not those of a private temporary.
        QVERIFY(writeFile(folder_.filePath("fresh"), "x"));
        QCOMPARE(QFileInfo(target()).permissions(),
                 QFileInfo(folder_.filePath("fresh")).permissions());
        QFile::remove(folder_.filePath("fresh"));
    }

    // Columns: the fake's mode, the short reason, its stable code and the expected tail of the
    // output. Two rows exit with 0 and must still count as failures.
    void failsTruthfullyAndKeepsTheExistingTarget_data() {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("lastLine");
        QTest::newRow("exit code") << QByteArray("exit:3") << "退出码 3"
                                   << "exitCode"
                                   << "[mp4 @ 0x5] something went wrong\nConversion failed!";
        QTest::newRow("io error") << QByteArray("ioerror") << "输入输出错误"
                                  << "ioError"
                                  << "in.mkv: Input/output error";
        QTest::newRow("exit 0, no output") << QByteArray("exit0-nothing") << "未生成文件"
                                           << "noOutput"
                                           << "";
        QTest::newRow("crash mid-write") << QByteArray("crash") << "转换器崩溃"
                                         << "converterCrashed"
                                         << "";
        // FFmpeg 5.1 exits 0 when its trailer cannot be written for a full disk.
        QTest::newRow("exit 0, trailer failed") << QByteArray("no-trailer") << "磁盘已满"
                                                << "diskFull"
                                                << "[mp4 @ 0x5] Error writing trailer of <result>: "
                                                   "No space left on device\nno movie box";
    }

    // Every failure keeps the earlier target byte for byte and adds no file.
    void failsTruthfullyAndKeepsTheExistingTarget() {
        QFETCH(QByteArray, mode);
        QFETCH(QString, reason);
        QFETCH(QString, code);
        QFETCH(QString, lastLine);
        qputenv("ZIDURAVEV_FAKE", mode);
        QVERIFY(writeFile(target(), "old target"));
        auto outcome = convertOnce(fakeConverterPath(), source(), target());
        QVERIFY(outcome);
        QVERIFY(!outcome->succeeded);
        QCOMPARE(outcome->reason, reason);
        QCOMPARE(outcome->reasonCode, code);
        QCOMPARE(outcome->lastLines, lastLine);
        QCOMPARE(fileBytes(target()), QByteArray("old target"));
        QCOMPARE(filesIn(folder_.path()), (QStringList{"clip.avi", "clip.mp4"}));
    }

    // In "short" mode the result lasts 1 s against the source's stated 4 s. It still succeeds, and
    // the note gives both lengths with two decimals.
    void aResultShorterThanItsSourceSaysSo() {
        qputenv("ZIDURAVEV_FAKE", "short");
        auto outcome = convertOnce(fakeConverterPath(), source(), target());
        QVERIFY(outcome && outcome->succeeded);
        QCOMPARE(outcome->notes, QStringList{"源文件不完整：结果 1.00 秒，源文件标称 4.00 秒"});
    }

    // A non-empty folder at the target path cannot be replaced, so the folder and its content stay
    // untouched.
    void aTargetThatCannotBeReplacedFailsAndStaysAsItWas() {
        qputenv("ZIDURAVEV_FAKE", "succeed");
        QVERIFY(QDir(folder_.path()).mkdir("clip.mp4")); // a folder, not empty
        QVERIFY(writeFile(target() + "/inside.txt", "mine"));
        auto outcome = convertOnce(fakeConverterPath(), source(), target());
        QVERIFY(outcome && !outcome->succeeded);
        QCOMPARE(outcome->reason, QStringLiteral("无法替换目标"));
        QCOMPARE(filesIn(folder_.path()), (QStringList{"clip.avi", "clip.mp4"}));
        QCOMPARE(filesIn(target()), QStringList{"inside.txt"});
        QCOMPARE(fileBytes(target() + "/inside.txt"), QByteArray("mine"));
    }

    // "crash" with no earlier target must leave nothing beside the source, not even a partly
    // written result.
    void failureLeavesNoFileWhereThereWasNone() {
        qputenv("ZIDURAVEV_FAKE", "crash");
        auto outcome = convertOnce(fakeConverterPath(), source(), target());
        QVERIFY(outcome && !outcome->succeeded);
        QCOMPARE(filesIn(folder_.path()), QStringList{"clip.avi"});
    }

    // deployedConverter points into the folder, where no converter exists. lastLines starts with
    // the path it looked at, then gives instructions for the platform.
    void missingConverterIsNamed() {
        auto missing = deployedConverter(folder_.path());
        auto outcome = convertOnce(missing, source(), target());
        QVERIFY(outcome && !outcome->succeeded);
        QCOMPARE(outcome->reason, QStringLiteral("缺少转换器"));
        // Where it was looked for, and how to get one.
        QVERIFY(outcome->lastLines.startsWith(missing + " 不存在"));
#ifdef _WIN32
        QVERIFY(outcome->lastLines.contains(
            "请把 ffmpeg.exe 放到 " + QDir::toNativeSeparators(folder_.filePath("deploy/64/")) +
            " 下"));
#else
        QVERIFY(outcome->lastLines.contains("apt install ffmpeg"));
#endif
        QCOMPARE(filesIn(folder_.path()), QStringList{"clip.avi"});
    }

    // A source whose folder is gone is not found; it is no folder that takes no file.
    void aSourceInAFolderThatIsGoneIsNotFound() {
        auto gone = folder_.filePath("gone/clip.avi");
        auto outcome = convertOnce(fakeConverterPath(), gone, folder_.filePath("gone/clip.mp4"));
        QVERIFY(outcome && !outcome->succeeded);
        QCOMPARE(outcome->reason, QStringLiteral("文件不存在"));
        QCOMPARE(outcome->wholeReason, QStringLiteral("文件不存在（源文件已被移动或删除）"));
        QVERIFY(!QFileInfo::exists(folder_.filePath("gone")));
    }

    // A folder stands at the converter's path, so the path exists but the process cannot start;
    // the reason differs from the one for a missing converter.
    void converterThatCannotStart() {
        QTemporaryDir program;
        QVERIFY(QDir(program.path()).mkpath("deploy/64/ffmpeg")); // a folder of that name
        auto outcome = convertOnce(program.filePath("deploy/64/ffmpeg"), source(), target());
        QVERIFY(outcome && !outcome->succeeded);
        QCOMPARE(outcome->reason, QStringLiteral("无法启动"));
        QCOMPARE(filesIn(folder_.path()), QStringList{"clip.avi"});
    }

    void passesTheArgumentsAndWritesBesideTheTarget() {
        qputenv("ZIDURAVEV_FAKE", "succeed");
        auto record = folder_.filePath("record.txt");
        qputenv("ZIDURAVEV_FAKE_RECORD", record.toUtf8());
        auto outcome = convertOnce(fakeConverterPath(), source(), target());
        QVERIFY(outcome && outcome->succeeded);
        auto lines = QString::fromUtf8(fileBytes(record)).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 13);
        QCOMPARE(
            lines.mid(1, 11),
            (QStringList{"arg -y", "arg -i", "arg " + QDir::toNativeSeparators(source()),
                         "arg -vcodec", "arg copy", "arg -acodec", "arg copy", "arg -map_metadata",
                         "arg 0", "arg -movflags", "arg +use_metadata_tags"}));
        // The converter wrote into a private folder beside the target, under the target's name.
        auto written = lines[12].mid(4);
        QVERIFY(written != target());
        QCOMPARE(QFileInfo(written).fileName(), "clip.mp4");
        QCOMPARE(QFileInfo(QFileInfo(written).absolutePath()).absolutePath(), folder_.path());
        QVERIFY(!QFileInfo::exists(QFileInfo(written).absolutePath()));
    }

    // A user whose data folder does not exist yet (a new account): the trash is made in it, not
    // in a folder named "files" wherever the program runs.
    void aNewUsersTrashIsMadeWhereItBelongs() {
        QTemporaryDir scratch;
        auto data = scratch.filePath("home/.local/share");
        EnvironmentVariable dataHome("XDG_DATA_HOME", data.toUtf8());
        WorkingFolder inScratch(scratch.path());
        QVERIFY(inScratch.changed());
        if (!systemHasTrash())
            QSKIP("no trash here");
        QDir(scratch.filePath("home")).removeRecursively(); // the probe made it
        qputenv("ZIDURAVEV_FAKE", "succeed");
        QVERIFY(writeFile(target(), "the user's own clip.mp4"));
        auto outcome = convertOnce(fakeConverterPath(), source(), target());
        QVERIFY(outcome && outcome->succeeded);
        QCOMPARE(outcome->writtenPath, target());
        QCOMPARE(fileBytes(data + "/Trash/files/clip.mp4"), QByteArray("the user's own clip.mp4"));
        QVERIFY(!QFileInfo::exists(scratch.filePath("files")));
    }

    // Where no trash takes the file at the target (none on the system, or it cannot be
    // made), that file stays as it was and the result takes the next free name.
    void theOldFileStaysWhereNoTrashTakesIt() {
        auto converter = QFileInfo(fakeConverterPath()).absoluteFilePath(); // before the move
        QTemporaryDir scratch;
        QVERIFY(writeFile(scratch.filePath("blocked"), "a file where the data folder would be"));
        EnvironmentVariable dataHome("XDG_DATA_HOME", scratch.filePath("blocked/data").toUtf8());
        WorkingFolder inScratch(scratch.path()); // where a refused trash leaves its folders
        QVERIFY(inScratch.changed());
        if (systemHasTrash())
            QSKIP("this system's trash cannot be turned away");
        qputenv("ZIDURAVEV_FAKE", "succeed");
        QVERIFY(writeFile(target(), "the user's own clip.mp4"));
        auto outcome = convertOnce(converter, source(), target());
        QVERIFY(outcome && outcome->succeeded);
        QCOMPARE(fileBytes(target()), QByteArray("the user's own clip.mp4"));
        QCOMPARE(outcome->writtenPath, folder_.filePath("clip (1).mp4"));
        QCOMPARE(fileBytes(outcome->writtenPath).mid(4, 4), QByteArray("ftyp"));
        QCOMPARE(outcome->notes, QStringList{"原有的 clip.mp4 保留未动，结果另存为 clip (1).mp4"});
    }

    // The last step fails (here the converter's file is gone from its folder): no conversion is
    // reported, and a file that was at the target and went to the trash for it comes back.
    void aResultThatCannotTakeItsPlaceIsNoConversion_data() {
        QTest::addColumn<bool>("earlierFile");
        QTest::newRow("nothing at the target") << false;
        QTest::newRow("a file at the target") << true;
    }

    // The inner block ends result and opened before the folder is listed; afterwards a file that
    // was at the target is back with its own bytes.
    void aResultThatCannotTakeItsPlaceIsNoConversion() {
        QFETCH(bool, earlierFile);
        if (earlierFile && !systemHasTrash())
            QSKIP("no trash here: nothing leaves the target");
        if (earlierFile)
            QVERIFY(writeFile(target(), "the user's own clip.mp4"));
        {
            TemporaryOutput result(target());
            QVERIFY(result.isReserved());
            OpenedSource opened(source());
            auto placement = placeResult(result, opened, source(), target());
            QVERIFY(!placement.placed);
            QVERIFY(placement.failure);
            QCOMPARE(placement.failure->code, std::string("cannotReplaceTarget"));
            QCOMPARE(QString::fromStdString(render(placement.failure->brief)), "无法替换目标");
            QVERIFY(!placement.note);
        }
        QCOMPARE(filesIn(folder_.path()),
                 earlierFile ? (QStringList{"clip.avi", "clip.mp4"}) : QStringList{"clip.avi"});
        if (earlierFile)
            QCOMPARE(fileBytes(target()), QByteArray("the user's own clip.mp4"));
    }

    // The source is itself clip.mp4, and "clip (1).mp4" is already taken, so the result goes to
    // "clip (2).mp4". The source and the earlier result both stay unchanged.
    void sourceThatIsItsOwnTargetGetsANumberedName() {
        qputenv("ZIDURAVEV_FAKE", "succeed");
        auto mp4Source = target();
        QVERIFY(writeFile(mp4Source, soundSource()));
        QVERIFY(writeFile(folder_.filePath("clip (1).mp4"), "an earlier result"));
        QString written;
        auto outcome = convertOnce(fakeConverterPath(), mp4Source, target(), &written);
        QVERIFY(outcome && outcome->succeeded);
        QCOMPARE(outcome->writtenPath, folder_.filePath("clip (2).mp4"));
        QCOMPARE(fileBytes(mp4Source), soundSource());
        QCOMPARE(fileBytes(folder_.filePath("clip (1).mp4")), QByteArray("an earlier result"));
    }

    // Percentages may repeat but never fall and end at 100; timeText gives the last time the
    // converter reported, in hh:mm:ss.
    void reportsRisingPercents() {
        qputenv("ZIDURAVEV_FAKE", "succeed");
        Conversion conversion(fakeConverterPath(), source(), target());
        QList<int> percents;
        bool ended = false;
        connect(&conversion, &Conversion::percentChanged, [&](int p) { percents.append(p); });
        connect(&conversion, &Conversion::finished, [&] { ended = true; });
        conversion.start();
        QTRY_VERIFY_WITH_TIMEOUT(ended, 30000);
        QVERIFY(!percents.isEmpty());
        QCOMPARE(percents.last(), 100);
        QVERIFY(std::is_sorted(percents.begin(), percents.end()));
        QCOMPARE(conversion.output().timeText(), std::string("00:00:04"));
    }

#ifndef _WIN32
    // POSIX only: kill with signal 0 fails once the process has exited and been reaped, because a
    // zombie would still accept it. stop() reports finished before it returns.
    void stoppingEndsTheConverterAndRemovesItsFile() {
        qputenv("ZIDURAVEV_FAKE", "hang");
        auto record = folder_.filePath("record.txt");
        qputenv("ZIDURAVEV_FAKE_RECORD", record.toUtf8());
        std::optional<ConversionOutcome> outcome;
        {
            Conversion conversion(fakeConverterPath(), source(), target());
            connect(&conversion, &Conversion::finished,
                    [&](const ConversionOutcome& o) { outcome = o; });
            conversion.start();
            QTRY_COMPARE(convertersWriting(folder_.path()), 1);
            QTRY_VERIFY(fileBytes(record).contains("arg "));
            conversion.stop();
            QVERIFY(outcome && !outcome->succeeded);
            QCOMPARE(outcome->reason, QStringLiteral("已停止"));
        }
        // The first record line carries the fake's process id after a 4-character prefix.
        auto pid = QString::fromUtf8(fileBytes(record)).section('\n', 0, 0).mid(4).toInt();
        QVERIFY(pid > 0);
        QCOMPARE(::kill(pid, 0), -1); // gone, and reaped
        QCOMPARE(filesIn(folder_.path()), (QStringList{"clip.avi", "record.txt"}));
    }

    // Destroying a running Conversion ends the converter and removes its partial output, leaving
    // only the source.
    void destroyingARunningConversionCleansUp() {
        qputenv("ZIDURAVEV_FAKE", "hang");
        {
            Conversion conversion(fakeConverterPath(), source(), target());
            conversion.start();
            QTRY_COMPARE(convertersWriting(folder_.path()), 1);
        }
        QCOMPARE(filesIn(folder_.path()), QStringList{"clip.avi"});
    }
#endif
};

// Runs without a GUI; the moc include is needed because the Q_OBJECT class is declared in this
// .cpp file.
QTEST_GUILESS_MAIN(ConversionTest)
#include "ConversionTest.moc"
