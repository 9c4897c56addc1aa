// Another local user's hand in a folder both may write to: a private folder renamed away and
// replaced, a source swapped for a link while it is read, an earlier result that is not ours,
// a trash on a shared disk made by someone else. None of it reaches a file of this user's.
// The other user is played by the administrator's hand (lchown, a disk of its own): those cases
// run as root and are skipped otherwise.
#include "EngineTestSupport.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ziduravev;
using namespace ziduravev::test;

namespace {

constexpr uid_t kOtherUser = 65534; // nobody

// Runs one conversion; `meanwhile` runs once while the converter still runs (it sleeps 1.5 s
// before it writes).
std::optional<ConversionOutcome> convertWhile(const QString& source, const QString& target,
                                              const std::function<void()>& meanwhile,
                                              ConversionOptions options = {}) {
    qputenv("ZIDURAVEV_FAKE", "sleep:1500");
    Conversion conversion(fakeConverterPath(), source, target, options);
    std::optional<ConversionOutcome> outcome;
    QEventLoop loop;
    QObject::connect(&conversion, &Conversion::finished, [&](const ConversionOutcome& ended) {
        outcome = ended;
        loop.quit();
    });
    QTimer::singleShot(500, &loop, meanwhile);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    conversion.start();
    loop.exec();
    return outcome;
}

QString privateFolderIn(const QString& folder) {
    auto found = QDir(folder).entryList({QStringLiteral(".*.ziduravev-*")},
                                        QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    return found.size() == 1 ? QDir(folder).filePath(found.first()) : QString();
}

mode_t modeOf(const QString& path) {
    struct stat status {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

// A tmpfs of its own, unmounted when the test ends.
struct OwnDisk {
    QTemporaryDir place;
    bool mounted = false;
    explicit OwnDisk(const char* options) {
        mounted =
            ::mount("tmpfs", QFile::encodeName(place.path()).constData(), "tmpfs", 0, options) == 0;
    }
    ~OwnDisk() {
        if (mounted)
            ::umount2(QFile::encodeName(place.path()).constData(), MNT_DETACH);
    }
    QString filePath(const QString& name) const { return place.filePath(name); }
};

} // namespace

class OtherUsersTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder_;
    QString path(const QString& name) { return folder_.filePath(name); }

private Q_SLOTS:
    void init() {
        QDir(folder_.path()).removeRecursively();
        QVERIFY(QDir().mkpath(folder_.path()));
        QVERIFY(writeFile(path("film.avi"), soundSource()));
    }

    void cleanup() {
        qunsetenv("ZIDURAVEV_FAKE");
        qunsetenv("ZIDURAVEV_FAKE_RECORD");
    }

    // The folder is renamed away and one holding "film.mp4" -> a private file of the user's is
    // put in its place: the converter still writes into the folder made for it.
    void aSwappedPrivateFolderRedirectsNothing() {
        QVERIFY(writeFile(path("diary.txt"), "private words"));
        bool swapped = false;
        auto outcome = convertWhile(path("film.avi"), path("film.mp4"), [&] {
            auto made = privateFolderIn(folder_.path());
            swapped = !made.isEmpty() && QDir().rename(made, path("moved away")) &&
                      QDir().mkdir(made) &&
                      QFile::link(path("diary.txt"), made + QStringLiteral("/film.mp4"));
        });
        QVERIFY(swapped);
        QVERIFY(outcome);
        QVERIFY2(outcome->succeeded, qPrintable(outcome->reason));
        QCOMPARE(fileBytes(path("diary.txt")), QByteArray("private words"));
        QCOMPARE(fileBytes(path("film.mp4")).mid(4, 4), QByteArray("ftyp"));
        QVERIFY(QFileInfo(path("film.mp4")).isFile() && !QFileInfo(path("film.mp4")).isSymLink());
    }

    // The source is renamed away for another file, open to all, while the converter reads: the
    // result has the permissions of the file read, a private one.
    void theResultIsOfTheFileActuallyRead() {
        QVERIFY(QFile::setPermissions(path("film.avi"),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        bool swapped = false;
        auto outcome = convertWhile(path("film.avi"), path("film.mp4"), [&] {
            swapped = QFile::rename(path("film.avi"), path("private.avi")) &&
                      writeFile(path("film.avi"), "another file, open to all");
        });
        QVERIFY(swapped);
        QVERIFY(outcome && outcome->succeeded);
        QCOMPARE(modeOf(path("film.mp4")), mode_t(0600));
    }

    // A source another file took the name of while it was converted is not the one to trash:
    // what is there now stays.
    void onlyTheSourceConvertedGoesToTheTrash_data() {
        QTest::addColumn<bool>("swapped");
        QTest::newRow("the source as it was") << false;
        QTest::newRow("another file under its name") << true;
    }

    void onlyTheSourceConvertedGoesToTheTrash() {
        QFETCH(bool, swapped);
        if (!systemHasTrash())
            QSKIP("no trash here");
        auto outcome = convertWhile(path("film.avi"), path("film.mp4"),
                                    [&] {
                                        if (swapped) {
                                            QFile::rename(path("film.avi"), path("moved.avi"));
                                            writeFile(path("film.avi"), "another file");
                                        }
                                    },
                                    {.trashSource = true});
        QVERIFY(outcome && outcome->succeeded);
        QCOMPARE(outcome->sourceTrashed, !swapped);
        if (swapped) {
            QCOMPARE(fileBytes(path("film.avi")), QByteArray("another file"));
            QVERIFY(outcome->notes.contains("源文件保留未动：转换期间它被改动或换掉了"));
        } else {
            QVERIFY(!QFileInfo::exists(path("film.avi")));
            QVERIFY(trashHolds(folder_.path(), "film.avi", soundSource()));
        }
    }

    // A converted source made private since: the identical earlier result stays, made private too.
    void anIdenticalEarlierResultTakesTheSourcesPermissions() {
        qputenv("ZIDURAVEV_FAKE", "succeed");
        QVERIFY(convertOnce(fakeConverterPath(), path("film.avi"), path("film.mp4"))->succeeded);
        QCOMPARE(modeOf(path("film.mp4")) & 0044, mode_t(0044));
        QVERIFY(QFile::setPermissions(path("film.avi"),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        auto outcome = convertOnce(fakeConverterPath(), path("film.avi"), path("film.mp4"));
        QVERIFY(outcome && outcome->succeeded);
        QVERIFY(outcome->notes.isEmpty());
        QCOMPARE(modeOf(path("film.mp4")), mode_t(0600));
    }

    void aLinkAnotherUserOwnsIsNoSource() {
        if (::geteuid() != 0)
            QSKIP("plays the other user by lchown, which needs root");
        QVERIFY(writeFile(path("private.avi"), soundSource()));
        QVERIFY(QFile::link(path("private.avi"), path("cool.avi")));
        QCOMPARE(::lchown(QFile::encodeName(path("cool.avi")).constData(), kOtherUser, kOtherUser),
                 0);
        qputenv("ZIDURAVEV_FAKE", "succeed");
        auto outcome = convertOnce(fakeConverterPath(), path("cool.avi"), path("cool.mp4"));
        QVERIFY(outcome && !outcome->succeeded);
        QCOMPARE(outcome->reason, QStringLiteral("他人的链接"));
        QVERIFY(outcome->wholeReason.contains("另一个用户的链接"));
        QVERIFY(!QFile::exists(path("cool.mp4")));
        // One of this user's own is followed as ever.
        QCOMPARE(::lchown(QFile::encodeName(path("cool.avi")).constData(), 0, 0), 0);
        QVERIFY(convertOnce(fakeConverterPath(), path("cool.avi"), path("cool.mp4"))->succeeded);
    }

    void anIdenticalFileOfAnotherUserIsNoResultOfOurs() {
        if (::geteuid() != 0)
            QSKIP("plays the other user by chown, which needs root");
        if (!systemHasTrash())
            QSKIP("no trash here");
        qputenv("ZIDURAVEV_FAKE", "succeed");
        QVERIFY(convertOnce(fakeConverterPath(), path("film.avi"), path("film.mp4"))->succeeded);
        auto theirs = fileBytes(path("film.mp4"));
        QCOMPARE(::chown(QFile::encodeName(path("film.mp4")).constData(), kOtherUser, kOtherUser),
                 0);
        auto outcome = convertOnce(fakeConverterPath(), path("film.avi"), path("film.mp4"));
        QVERIFY(outcome && outcome->succeeded);
        QVERIFY(outcome->notes.contains("原有的 film.mp4 已移到回收站"));
        QVERIFY(trashHolds(folder_.path(), "film.mp4", theirs));
        QCOMPARE(QFileInfo(path("film.mp4")).ownerId(), 0u);
    }

    // On a disk of its own (not the home folder's), an earlier file at the target goes to the
    // disk's trash only where that trash is this user's alone; otherwise it stays and the result
    // takes the next free name.
    void aSharedDisksTrashIsUsedOnlyWhereItIsOurs_data() {
        QTest::addColumn<QString>("diskMode");
        QTest::addColumn<QString>("planted");     // what the other user made in the top folder
        QTest::addColumn<QString>("trashedInto"); // empty: not trashed
        QTest::newRow("no trash yet") << "1777"
                                      << ""
                                      << ".Trash-0";
        QTest::newRow(".Trash-0 open to all") << "1777"
                                              << ".Trash-0 0777 mine"
                                              << "";
        QTest::newRow(".Trash-0 of another user") << "1777"
                                                  << ".Trash-0 0700 theirs"
                                                  << "";
        QTest::newRow(".Trash-0 a link") << "1777"
                                         << ".Trash-0 link"
                                         << "";
        QTest::newRow("sticky .Trash, 0 theirs") << "1777"
                                                 << ".Trash 1777 mine;.Trash/0 0700 theirs"
                                                 << "";
        QTest::newRow("sticky .Trash, 0 mine") << "1777"
                                               << ".Trash 1777 mine;.Trash/0 0700 mine"
                                               << ".Trash/0";
        QTest::newRow("a top folder others rename in") << "0777"
                                                       << ""
                                                       << "";
    }

    void aSharedDisksTrashIsUsedOnlyWhereItIsOurs() {
        QFETCH(QString, diskMode);
        QFETCH(QString, planted);
        QFETCH(QString, trashedInto);
        if (::geteuid() != 0)
            QSKIP("mounts a disk of its own and plays the other user by chown: needs root");
        OwnDisk disk(QByteArray("mode=" + diskMode.toLatin1()).constData());
        if (!disk.mounted)
            QSKIP("no tmpfs can be mounted here");
        for (const auto& entry : planted.split(';', Qt::SkipEmptyParts)) {
            auto parts = entry.split(' ');
            auto where = disk.filePath(parts[0]);
            auto native = QFile::encodeName(where);
            if (parts[1] == "link") {
                QVERIFY(QDir().mkdir(disk.filePath("elsewhere")));
                QVERIFY(QFile::link(disk.filePath("elsewhere"), where));
                continue;
            }
            QVERIFY(QDir().mkdir(where));
            QCOMPARE(::chmod(native.constData(), parts[1].toUInt(nullptr, 8)), 0);
            if (parts[2] == "theirs")
                QCOMPARE(::chown(native.constData(), kOtherUser, kOtherUser), 0);
        }
        QVERIFY(writeFile(disk.filePath("film.avi"), soundSource()));
        QVERIFY(writeFile(disk.filePath("film.mp4"), "the user's own film.mp4"));
        qputenv("ZIDURAVEV_FAKE", "succeed");
        QString written;
        auto outcome = convertOnce(fakeConverterPath(), disk.filePath("film.avi"),
                                   disk.filePath("film.mp4"), &written);
        QVERIFY(outcome && outcome->succeeded);
        if (trashedInto.isEmpty()) {
            QCOMPARE(written, disk.filePath("film (1).mp4"));
            QCOMPARE(fileBytes(disk.filePath("film.mp4")), QByteArray("the user's own film.mp4"));
        } else {
            QCOMPARE(written, disk.filePath("film.mp4"));
            QCOMPARE(fileBytes(disk.filePath(trashedInto + "/files/film.mp4")),
                     QByteArray("the user's own film.mp4"));
            QCOMPARE(modeOf(disk.filePath(trashedInto)), mode_t(0700));
        }
    }
};

QTEST_GUILESS_MAIN(OtherUsersTest)
#include "OtherUsersTest.moc"
