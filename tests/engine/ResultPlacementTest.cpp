// A file sent to the trash that ends up neither there nor back at its name is never reported as
// kept or trashed: the row names where it is. The faults are real: a folder made append-only
// takes a file in and lets none out (chattr +a, which needs root).
#include "ResultPlacement.h"

#include "EngineTestSupport.h"
#include "OpenedSource.h"
#include "SafeOutput.h"
#include "TestSupport.h"
#include "TopFolderTrash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace ziduravev;
using namespace ziduravev::test;

namespace {

// A folder that takes files in but lets none go, for as long as the object lives.
class AppendOnly final {
public:
    explicit AppendOnly(const QString& folder) : folder_(folder) {
        made_ = QDir().mkpath(folder) && ::geteuid() == 0 &&
                QProcess::execute("chattr", {"+a", folder}) == 0;
    }
    AppendOnly(const AppendOnly&) = delete;
    AppendOnly& operator=(const AppendOnly&) = delete;
    ~AppendOnly() {
        if (made_)
            QProcess::execute("chattr", {"-a", folder_});
    }
    bool isMade() const { return made_; }

private:
    QString folder_;
    bool made_ = false;
};

// The user's data folder and the working folder set for a test, and set back as they were, also
// after a failed check.
struct Surroundings {
    Surroundings(const QString& dataFolder, const QString& workingFolder)
        : dataHome("XDG_DATA_HOME", QFile::encodeName(dataFolder)), working(workingFolder) {}
    EnvironmentVariable dataHome;
    WorkingFolder working;
};

} // namespace

class ResultPlacementTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder_;
    QString source() { return folder_.filePath("clip.avi"); }
    QString target() { return folder_.filePath("clip.mp4"); }

private Q_SLOTS:
    void init() {
        QVERIFY(folder_.isValid());
        QDir(folder_.path()).removeRecursively();
        QVERIFY(QDir().mkpath(folder_.path()));
        QVERIFY(writeFile(source(), soundSource()));
    }

    // Qt moves a file the trash refuses (its data folder cannot be made) into "files" under the
    // working folder. Taken back from there, it is where it was; where it cannot be taken back,
    // the earlier file at the target is not said to stay, and no result takes its name.
    void anEarlierFileThatCannotComeBackIsNamedWhereItIs() {
        auto converter = QFileInfo(fakeConverterPath()).absoluteFilePath(); // before the move
        QTemporaryDir scratch;
        QVERIFY(writeFile(scratch.filePath("blocked"), "a file where the data folder would be"));
        Surroundings surroundings(scratch.filePath("blocked/data"), scratch.path());
        AppendOnly misplaced(scratch.filePath("files"));
        if (!misplaced.isMade())
            QSKIP("no folder can be made append-only here (needs root and chattr)");
        EnvironmentVariable fake("ZIDURAVEV_FAKE", "succeed");
        QVERIFY(writeFile(target(), "the user's own clip.mp4"));
        auto outcome = convertOnce(converter, source(), target());
        QVERIFY(outcome);
        if (!QFileInfo::exists(scratch.filePath("files/clip.mp4")))
            QSKIP("this Qt leaves a file the trash refuses where it is");
        QVERIFY(!outcome->succeeded);
        QCOMPARE(outcome->reasonCode, "earlierFileElsewhere");
        QCOMPARE(outcome->reason, "原有的 clip.mp4 没能放回原处，现在在 " +
                                      QDir(scratch.path()).filePath("files/clip.mp4"));
        QCOMPARE(fileBytes(scratch.filePath("files/clip.mp4")),
                 QByteArray("the user's own clip.mp4"));
        QCOMPARE(filesIn(folder_.path()), QStringList{"clip.avi"});
    }

    // The same for a converted source sent to the trash: the conversion stands, the source is
    // not said to be trashed nor kept, and its note names where it is.
    void aSourceThatCannotComeBackIsNamedWhereItIs() {
        auto converter = QFileInfo(fakeConverterPath()).absoluteFilePath();
        QTemporaryDir scratch;
        QVERIFY(writeFile(scratch.filePath("blocked"), "a file where the data folder would be"));
        Surroundings surroundings(scratch.filePath("blocked/data"), scratch.path());
        AppendOnly misplaced(scratch.filePath("files"));
        if (!misplaced.isMade())
            QSKIP("no folder can be made append-only here (needs root and chattr)");
        EnvironmentVariable fake("ZIDURAVEV_FAKE", "succeed");
        auto outcome = convertOnce(converter, source(), target(), nullptr, {.trashSource = true});
        QVERIFY(outcome);
        if (!QFileInfo::exists(scratch.filePath("files/clip.avi")))
            QSKIP("this Qt leaves a file the trash refuses where it is");
        QVERIFY(outcome->succeeded);
        QVERIFY(!outcome->sourceTrashed);
        QVERIFY2(outcome->notes.contains("源文件没能移到回收站，也没能放回原处：它现在在 " +
                                         QDir(scratch.path()).filePath("files/clip.avi")),
                 qPrintable(outcome->notes.join('\n')));
        QCOMPARE(fileBytes(scratch.filePath("files/clip.avi")), soundSource());
        QCOMPARE(filesIn(folder_.path()), QStringList{"clip.mp4"});
    }

    // The result cannot take its place (the converter's file is gone from its folder) after the
    // earlier file went to the trash, and the trash lets it go nowhere: the row fails with where
    // that file is, rather than as if it were back.
    void anEarlierFileTheTrashKeepsIsNamedWhereItIs() {
        QTemporaryDir scratch;
        Surroundings surroundings(scratch.filePath("data"), QDir::currentPath());
        if (!systemHasTrash())
            QSKIP("no trash here");
        auto trash = trashFolderFor(target());
        if (!trash || !trash->startsWith(scratch.path()))
            QSKIP("the trash for this folder is on another disk's top folder");
        AppendOnly trashFiles(*trash + "/files");
        if (!trashFiles.isMade())
            QSKIP("no folder can be made append-only here (needs root and chattr)");
        QVERIFY(writeFile(target(), "the user's own clip.mp4"));
        Placement placement;
        {
            TemporaryOutput result(target());
            QVERIFY(result.isReserved());
            OpenedSource opened(source());
            placement = placeResult(result, opened, source(), target());
        }
        QVERIFY(!placement.placed);
        QVERIFY(!placement.note);
        QVERIFY(placement.failure);
        QCOMPARE(placement.failure->code, std::string("earlierFileElsewhere"));
        auto inTrash = *trash + "/files/clip.mp4";
        QCOMPARE(QString::fromStdString(render(placement.failure->whole)),
                 "原有的 clip.mp4 没能放回原处，现在在 " + inTrash);
        QCOMPARE(fileBytes(inTrash), QByteArray("the user's own clip.mp4"));
        QCOMPARE(filesIn(folder_.path()), QStringList{"clip.avi"});
    }
};

QTEST_GUILESS_MAIN(ResultPlacementTest)
#include "ResultPlacementTest.moc"
