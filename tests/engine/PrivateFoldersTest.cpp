// Which folders a later run may remove: its own user's, marked, holding only a conversion's file,
// unlocked; and never anything reached through a link.
#include "PrivateFolders.h"

#include "MarkedFolder.h"
#include "SafeOutput.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace ziduravev;
using namespace ziduravev::test;

namespace {

// Each value names one arrangement of the entry at kName that removesOnlyAbandonedFoldersOfItsOwn
// builds before its sweep; the data table pairs each with whether that sweep should remove it.
enum class Setup {
    Abandoned,
    Live,
    UnmarkedUserFolder,
    ForeignFileInside,
    ForeignFileAlone,
    MarkerAlone,
    SubFolderInside,
    ResultIsALink,
    WrongMarkerText,
    LinkToMarkedFolder,
    OwnedByAnotherUser,
};

// The one entry name every sweep test places in its temporary folder, whether as a real folder or
// as a link.
const QString kName = QStringLiteral(".clip.ziduravev-k3j2");

// Builds a marked folder through MarkedFolder::make and writes "half" into clip.mp4 inside it,
// standing in for a conversion's partial result. The Made out-parameter starts at Refused and is
// never read afterwards. A null from make comes back as null, and so does a failed write, which
// drops the folder object. A caller that keeps the pointer keeps the folder held; one that only
// tests it lets it go at once.
std::unique_ptr<MarkedFolder> makeMarked(const QString& parent, const QString& name) {
    auto made = MarkedFolder::Made::Refused;
    auto folder = MarkedFolder::make(parent, name, made);
    if (folder && !writeFile(folder->path() + "/clip.mp4", "half"))
        return nullptr;
    return folder;
}

} // namespace

// Each slot works in fresh QTemporaryDirs and checks what removeAbandonedPrivateFolders or a
// MarkedFolder leaves behind.
class PrivateFoldersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Only the name built by privateFolderName must be recognised: a plain name, one without the
    // leading dot and one ending at the infix are not.
    void recognisesItsNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ours");
        QTest::newRow("made here") << privateFolderName("my.clip.ziduravev-1", "k3j2") << true;
        QTest::newRow("a user's folder") << "holiday" << false;
        QTest::newRow("not hidden") << "clip.ziduravev-abc" << false;
        QTest::newRow("nothing after the infix") << ".clip.ziduravev-" << false;
    }

    void recognisesItsNames() {
        QFETCH(QString, name);
        QFETCH(bool, ours);
        QCOMPARE(isPrivateFolderName(name), ours);
    }

    // Only two arrangements expect removal, Abandoned and MarkerAlone; every other one must come
    // through the sweep with its listing unchanged.
    void removesOnlyAbandonedFoldersOfItsOwn_data() {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<bool>("removed");
        QTest::newRow("abandoned") << Setup::Abandoned << true;
        QTest::newRow("live in this process") << Setup::Live << false;
        QTest::newRow("a user's folder named alike") << Setup::UnmarkedUserFolder << false;
        QTest::newRow("a file no conversion writes") << Setup::ForeignFileInside << false;
        // Killed before the converter wrote: the marker alone is all a conversion left; a file
        // of anyone else's in its place is not.
        QTest::newRow("the marker alone") << Setup::MarkerAlone << true;
        QTest::newRow("a file no conversion writes, and no result")
            << Setup::ForeignFileAlone << false;
        QTest::newRow("a sub-folder") << Setup::SubFolderInside << false;
        QTest::newRow("the result is a link") << Setup::ResultIsALink << false;
        QTest::newRow("another marker text") << Setup::WrongMarkerText << false;
        QTest::newRow("a link to a marked folder") << Setup::LinkToMarkedFolder << false;
        QTest::newRow("another user's") << Setup::OwnedByAnotherUser << false;
    }

    // The first switch makes the entry at kName (held, unmarked, a link, or marked and let go);
    // the second changes what is inside it. The sweep must then report 1 or 0, the entry must
    // exist exactly when it was kept, and precious.mp4 must still hold "keep" in every row.
    void removesOnlyAbandonedFoldersOfItsOwn() {
        QFETCH(Setup, setup);
        QFETCH(bool, removed);
        QTemporaryDir folder;
        // precious.mp4 here is what ResultIsALink points at, and LinkToMarkedFolder puts its
        // marked folder here too, so both rows can check that nothing outside the swept folder was
        // touched.
        QTemporaryDir elsewhere;
        QVERIFY(writeFile(elsewhere.filePath("precious.mp4"), "keep"));
        auto inside = folder.filePath(kName);
        // Holds the Live row's folder object until the test returns, so it is still held while the
        // sweep runs.
        std::unique_ptr<MarkedFolder> live;
        switch (setup) {
        case Setup::Live:
            live = makeMarked(folder.path(), kName);
            QVERIFY(live);
            break;
        case Setup::UnmarkedUserFolder:
            QVERIFY(QDir(folder.path()).mkdir(kName));
            QVERIFY(writeFile(inside + "/holiday.mp4", "mine"));
            break;
        case Setup::LinkToMarkedFolder:
            QVERIFY(makeMarked(elsewhere.path(), kName));
            // The entry at kName becomes a link to a marked folder elsewhere, so the sweep meets
            // the right name on something that is not a folder of its own.
            QVERIFY(QFile::link(elsewhere.filePath(kName), inside));
            break;
        default:
            QVERIFY(makeMarked(folder.path(), kName)); // let go unremoved: as a killed run
        }
        switch (setup) {
        case Setup::ForeignFileInside:
            QVERIFY(writeFile(inside + "/notes.txt", "mine"));
            break;
        case Setup::ForeignFileAlone:
            // The result goes and a foreign file takes its place; the listing check confirms that
            // exactly the marker and notes.txt remain.
            QVERIFY(QFile::remove(inside + "/clip.mp4"));
            QVERIFY(writeFile(inside + "/notes.txt", "mine"));
            QCOMPARE(filesIn(inside), (QStringList{folderMarkerName(), "notes.txt"}));
            break;
        case Setup::MarkerAlone:
            QVERIFY(QFile::remove(inside + "/clip.mp4"));
            break;
        case Setup::SubFolderInside:
            QVERIFY(QDir(inside).mkdir("Videos"));
            break;
        case Setup::ResultIsALink:
#ifdef _WIN32
            QSKIP("a Windows shortcut is a file of its own: removing it leaves what it leads to");
#endif
            QVERIFY(QFile::remove(inside + "/clip.mp4"));
            // If the sweep followed this link when removing clip.mp4, the final check on
            // precious.mp4 would fail.
            QVERIFY(QFile::link(elsewhere.filePath("precious.mp4"), inside + "/clip.mp4"));
            break;
        case Setup::WrongMarkerText:
            // The marker is still present but holds other text, so its presence alone must not be
            // enough.
            QVERIFY(writeFile(inside + '/' + folderMarkerName(), "something else of its size.\n"));
            break;
        case Setup::OwnedByAnotherUser:
#ifdef _WIN32
            QSKIP("folders are not given to another user on Windows");
#else
            if (::geteuid() != 0)
                QSKIP("giving a folder to another user needs root");
            // The folder, the marker and the result all get the same other uid and gid; lchown
            // changes each entry itself rather than whatever a link would lead to.
            for (const auto& path :
                 {inside, inside + '/' + folderMarkerName(), inside + "/clip.mp4"})
                QVERIFY(::lchown(QFile::encodeName(path).constData(), 65534, 65534) == 0);
#endif
            break;
        default:
            break;
        }
        // Taken after all setup, so a kept folder can be compared entry for entry after the sweep.
        auto before = filesIn(inside);

        QCOMPARE(removeAbandonedPrivateFolders(folder.path()), removed ? 1 : 0);
        QCOMPARE(QFileInfo::exists(inside), !removed);
        if (!removed)
            QCOMPARE(filesIn(inside), before);
        QCOMPARE(fileBytes(elsewhere.filePath("precious.mp4")), QByteArray("keep"));
        // The folder behind the link must keep both its marker and its result.
        if (setup == Setup::LinkToMarkedFolder)
            QCOMPARE(filesIn(elsewhere.filePath(kName)),
                     (QStringList{folderMarkerName(), "clip.mp4"}));
    }

#ifndef _WIN32
    // Only the lock tells a live folder: held by another process, the folder stays; once that
    // process is gone (killed: nothing removed), the next sweep takes it.
    void aFolderLiveInAnotherProcessStaysUntilItsOwnerEnds() {
        QTemporaryDir folder;
        // The child writes one byte ('y' once its marked folder exists, 'n' if makeMarked failed),
        // so the parent sweeps only after the folder is there.
        int ready[2];
        QVERIFY(::pipe(ready) == 0);
        auto child = ::fork();
        QVERIFY(child >= 0);
        // In the child, _exit leaves without running the test process's own exit handlers; the
        // child normally never reaches it, because it is killed while paused.
        if (child == 0) {
            ::close(ready[0]);
            auto live = makeMarked(folder.path(), kName);
            char byte = live ? 'y' : 'n';
            [[maybe_unused]] auto written = ::write(ready[1], &byte, 1);
            ::pause(); // until killed: then nothing is removed
            ::_exit(0);
        }
        ::close(ready[1]);
        // Kills and reaps the child and closes the read end on every way out of the test,
        // including a failed check that returns early.
        struct Owner {
            pid_t pid;
            int ready;
            ~Owner() {
                if (pid > 0) {
                    ::kill(pid, SIGKILL);
                    ::waitpid(pid, nullptr, 0);
                }
                ::close(ready);
            }
        } owner{child, ready[0]};
        char byte = 0;
        // Blocks until the child has written its byte.
        QCOMPARE(::read(owner.ready, &byte, 1), 1);
        QCOMPARE(byte, 'y');

        // While the child still holds its folder, the sweep removes nothing.
        QCOMPARE(removeAbandonedPrivateFolders(folder.path()), 0);
        QVERIFY(QFileInfo::exists(folder.filePath(kName + "/clip.mp4")));

        ::kill(child, SIGKILL);
        // std::exchange passes the child's pid to waitpid and leaves -1 in owner.pid, so Owner's
        // destructor does not kill or reap it a second time.
        QCOMPARE(::waitpid(std::exchange(owner.pid, -1), nullptr, 0), child);
        // With its owner gone, the same folder is now abandoned and swept; the empty listing shows
        // nothing else was left behind.
        QCOMPARE(removeAbandonedPrivateFolders(folder.path()), 1);
        QCOMPARE(filesIn(folder.path()), QStringList{});
    }
#endif

#ifdef __linux__
    // A second thread keeps swapping the abandoned folder with a link to a marked-looking folder
    // elsewhere; whatever the sweep sees, it never removes a thing behind the link.
    void aLinkSwappedInDuringTheSweepIsNeverFollowed() {
        QTemporaryDir folder;
        QTemporaryDir elsewhere;
        // The victim looks like a conversion's folder (a marker and clip.mp4 holding "half"), so a
        // sweep that followed the link would find it removable.
        QVERIFY(makeMarked(elsewhere.path(), "Videos"));
        auto victim = elsewhere.filePath("Videos");
        auto inside = folder.filePath(kName);
        auto side = folder.filePath("side");
        // side is a link to the victim; the swapper exchanges the two names in one step, so kName
        // is alternately the real folder and the link.
        QVERIFY(QFile::link(victim, side));
        auto insideName = QFile::encodeName(inside);
        auto sideName = QFile::encodeName(side);

        std::atomic<bool> stop{false};
        // Failures of renameat2 are ignored, so the loop keeps spinning whatever is at the two
        // names until stop is set.
        std::thread swapper([&] {
            while (!stop)
                ::renameat2(AT_FDCWD, insideName.constData(), AT_FDCWD, sideName.constData(),
                            RENAME_EXCHANGE);
        });
        // Each round makes a fresh folder at kName, lets it go and sweeps. make may return null
        // while the name is occupied, and the sweep's count is not checked, because both depend on
        // timing.
        for (int round = 0; round < 300; ++round) {
            // A fresh abandoned folder wherever the real one is not.
            auto made = MarkedFolder::Made::Refused;
            auto fresh = MarkedFolder::make(folder.path(), kName, made);
            if (fresh)
                QVERIFY(writeFile(fresh->path() + "/clip.mp4", "half"));
            fresh.reset();
            removeAbandonedPrivateFolders(folder.path());
        }
        // The swapper is stopped and joined before the checks, so it cannot move anything while
        // they read.
        stop = true;
        swapper.join();

        // After every round, the victim still holds exactly its marker and its result, unchanged.
        QCOMPARE(filesIn(victim), (QStringList{folderMarkerName(), "clip.mp4"}));
        QCOMPARE(fileBytes(victim + "/clip.mp4"), QByteArray("half"));
    }
#endif

#ifdef __linux__
    // A result that cannot be removed (here made immutable) keeps its folder marked: a later
    // sweep, once it can, takes the folder whole.
    void aFileThatStaysKeepsItsFolderMarked() {
        if (::geteuid() != 0)
            QSKIP("makes a file immutable with chattr, which needs root");
        QTemporaryDir folder;
        auto marked = makeMarked(folder.path(), kName);
        QVERIFY(marked);
        auto result = marked->path() + "/clip.mp4";
        // A nonzero exit from chattr skips the test instead of failing it.
        if (QProcess::execute("chattr", {"+i", result}) != 0)
            QSKIP("no file can be made immutable here");
        // Clears the flag even if a check fails, so QTemporaryDir can still delete the file.
        auto undo = qScopeGuard([&] { QProcess::execute("chattr", {"-i", result}); });
        // remove() reports failure because clip.mp4 cannot be deleted, and the listing shows the
        // marker is still in place.
        QVERIFY(!marked->remove());
        QCOMPARE(filesIn(marked->path()), (QStringList{folderMarkerName(), "clip.mp4"}));
        // Releasing the object and then clearing the flag leaves an abandoned folder that the next
        // sweep takes whole.
        marked.reset();
        QCOMPARE(QProcess::execute("chattr", {"-i", result}), 0);
        QCOMPARE(removeAbandonedPrivateFolders(folder.path()), 1);
        QCOMPARE(filesIn(folder.path()), QStringList{});
    }
#endif

#ifdef _WIN32
    // A result another program holds open with leave to delete it keeps its name until that
    // program closes it: its folder keeps the marker meanwhile, and a later sweep takes it.
    void aResultPendingDeletionKeepsItsFolderMarked() {
        QTemporaryDir folder;
        auto marked = makeMarked(folder.path(), kName);
        QVERIFY(marked);
        auto path = marked->path();
        auto result = QDir::toNativeSeparators(path + "/clip.mp4").toStdWString();
        // FILE_SHARE_DELETE lets remove() mark the file for deletion while this handle is open;
        // its name stays until the handle closes.
        HANDLE held = ::CreateFileW(result.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        QVERIFY(held != INVALID_HANDLE_VALUE);
        auto release = qScopeGuard([&] { ::CloseHandle(held); });
        // If the folder still exists, remove() must have reported failure and the marker must
        // still be there.
        bool removed = marked->remove();
        // Where the name goes at once (POSIX deletion on NTFS), the folder goes whole.
        if (QFileInfo::exists(path)) {
            QVERIFY(!removed);
            QVERIFY(filesIn(path).contains(folderMarkerName()));
        }
        marked.reset();
        // The guard is dismissed so the handle is closed once, here, with its result checked.
        release.dismiss();
        QVERIFY(::CloseHandle(held));
        // The count is not checked, because where deletion was immediate the folder is already
        // gone.
        removeAbandonedPrivateFolders(folder.path());
        QCOMPARE(filesIn(folder.path()), QStringList{});
    }
#endif

    // A conversion's own folder goes when its output object does, its file never committed.
    void theOutputRemovesItsOwnFolder() {
        QTemporaryDir folder;
        {
            // The output is reserved and written while it exists; the sweep must count its folder
            // as held and remove nothing.
            TemporaryOutput output(folder.filePath("clip.mp4"));
            QVERIFY(output.isReserved());
            QVERIFY(writeFile(output.path(), "half"));
            QCOMPARE(removeAbandonedPrivateFolders(folder.path()), 0); // live
        }
        QCOMPARE(filesIn(folder.path()), QStringList{});
    }
};

QTEST_GUILESS_MAIN(PrivateFoldersTest)
#include "PrivateFoldersTest.moc"
