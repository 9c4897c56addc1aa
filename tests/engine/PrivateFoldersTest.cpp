// The owner written into a private folder's name, and which folders a later run may remove.
#include "PrivateFolders.h"

#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace ziduravev;
using namespace ziduravev::test;

class PrivateFoldersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsTheOwnerBackFromTheName() {
        ProcessOwner owner{4711, QStringLiteral("1a2bx9f8e7d6c")};
        auto name = privateFolderName(QStringLiteral("my.clip.ziduravev-1-2-3"), owner,
                                      QStringLiteral("k3j2"));
        auto read = ownerOfPrivateFolder(name);
        QVERIFY(read);
        QCOMPARE(read->processId, owner.processId);
        QCOMPARE(read->startToken, owner.startToken);
    }

    void otherNamesHaveNoOwner_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("a user's folder") << "holiday";
        QTest::newRow("not hidden") << "clip.ziduravev-12-abc-xyz";
        QTest::newRow("no owner (older runs)") << ".clip.ziduravev-k3j2";
        QTest::newRow("no process id") << ".clip.ziduravev--abc-xyz";
        QTest::newRow("a process id with a sign") << ".clip.ziduravev-+12-abc-xyz";
        QTest::newRow("a part too many") << ".clip.ziduravev-12-abc-xyz-1";
        QTest::newRow("capitals") << ".clip.ziduravev-12-ABC-xyz";
    }

    void otherNamesHaveNoOwner() {
        QFETCH(QString, name);
        QVERIFY(!ownerOfPrivateFolder(name));
    }

    void removesOnlyFoldersWhoseOwnerIsGone() {
        QTemporaryDir folder;
        auto self = ProcessOwner::current();
        QVERIFY(self.isRunning());
        auto reused = self; // this process id, but another process's start
        reused.startToken = QStringLiteral("0x0");
        const QStringList kept{privateFolderName("live", self, "a"), ".old.ziduravev-k3j2",
                               "not-ours"};
        const QStringList removed{privateFolderName("reused", reused, "b")};
        for (const auto& name : kept + removed) {
            QVERIFY(QDir(folder.path()).mkdir(name));
            QVERIFY(writeFile(folder.filePath(name + "/clip.mp4"), "half"));
        }
        // A link that looks like ours leads elsewhere: it is never followed.
        QTemporaryDir elsewhere;
        QVERIFY(writeFile(elsewhere.filePath("precious"), "keep"));
        auto link = privateFolderName("link", reused, "c");
        QVERIFY(QFile::link(elsewhere.path(), folder.filePath(link)));

        QCOMPARE(removeAbandonedPrivateFolders(folder.path()), 1);
        auto expected = kept + QStringList{link};
        expected.sort();
        QCOMPARE(filesIn(folder.path()), expected);
        QVERIFY(QFile::exists(elsewhere.filePath("precious")));
    }
};

QTEST_GUILESS_MAIN(PrivateFoldersTest)
#include "PrivateFoldersTest.moc"
