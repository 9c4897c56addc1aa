// Names as bytes: every byte string comes back as it went, and only valid UTF-8 counts as a
// name Qt's own calls reach exactly.
#include "NativePath.h"

#include <QTest>

using namespace ziduravev;

class NativePathTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keepsEveryByte_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("exact");
        QTest::newRow("ASCII") << QByteArray("/v/clip.mkv") << true;
        QTest::newRow("Chinese") << QByteArray("/v/片 2.mkv") << true;
        QTest::newRow("outside the BMP") << QByteArray("/v/\xf0\x9f\x8e\xac.mkv") << true;
        // U+1F480 and U+1F4F7: their second UTF-16 halves, U+DC80 and U+DCF7, are no carried bytes.
        QTest::newRow("an emoji whose second half reads like a carried byte")
            << QByteArray("/v/\xf0\x9f\x92\x80\xf0\x9f\x93\xb7.mkv") << true;
        QTest::newRow("U+FFFD itself") << QByteArray("/v/clip\xef\xbf\xbd.mkv") << true;
        QTest::newRow("a stray byte") << QByteArray("/v/clip\xff.mkv") << false;
        QTest::newRow("Latin-1") << QByteArray("/v/caf\xe9.mkv") << false;
        QTest::newRow("overlong slash") << QByteArray("/v/a\xc0\xaf"
                                                      "b.mkv")
                                        << false;
        QTest::newRow("an encoded surrogate") << QByteArray("/v/\xed\xa0\x80.mkv") << false;
        QTest::newRow("cut short") << QByteArray("/v/\xe7\x89") << false;
        QTest::newRow("past U+10FFFF") << QByteArray("/v/\xf4\x90\x80\x80") << false;
        QTest::newRow("a stray byte after a pair") << QByteArray("\xf0\x9f\x8e\xac\xdc") << false;
    }

    void keepsEveryByte() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, exact);
        auto path = pathFromNative(bytes);
        QCOMPARE(nativeFromPath(path), bytes);
        QCOMPARE(isCarriedExactly(path), exact);
        if (exact)
            QCOMPARE(path, QString::fromUtf8(bytes));
        else
            QVERIFY(path != QString::fromUtf8(bytes)); // never the look-alike's name
    }
};

QTEST_GUILESS_MAIN(NativePathTest)
#include "NativePathTest.moc"
