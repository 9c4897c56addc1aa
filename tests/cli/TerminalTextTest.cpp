// What the terminal and scripts read: names made printable, the live line, the summary's counts
// and the JSON object's words.
#include "TerminalText.h"

#include "FailedOutcome.h"
#include "JsonResult.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace ziduravev;

class TerminalTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each control becomes a backslash escape. A line break becomes "\n", and any other control
    // becomes "\x" plus two lowercase hex digits, covering C0, ESC, DEL and the C1 byte 0x9b. The
    // lone low surrogate 0xdcff, standing for an undecoded byte, is shown as "\xff". Letters, CJK
    // and emoji pass through unchanged.
    void namesAreShownWithoutTheirControlCharacters_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("line break") << "a\nb.mkv"
                                    << "a\\nb.mkv";
        QTest::newRow("escape sequence") << "\x1b[2Jx.mkv"
                                         << "\\x1b[2Jx.mkv";
        QTest::newRow("C1 control") << QString("a") + QChar(0x9b) + "31m.mkv"
                                    << "a\\x9b31m.mkv";
        QTest::newRow("delete") << QString("a") + QChar(0x7f) << "a\\x7f";
        QTest::newRow("a byte that is not UTF-8") << QString("clip") + QChar(0xdcff) + ".mkv"
                                                  << "clip\\xff.mkv";
        QTest::newRow("Chinese and emoji stay") << "视频 😀.mkv"
                                                << "视频 😀.mkv";
        // From U+1F480 on, an emoji's second UTF-16 half is one a carried byte would use.
        QTest::newRow("an emoji whose second half reads like a carried byte") << "📷 💀.mkv"
                                                                              << "📷 💀.mkv";
    }

    void namesAreShownWithoutTheirControlCharacters() {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        // printableName must give exactly the expected text, so any escape it adds beyond these
        // rows fails the comparison.
        QCOMPARE(printableName(name), shown);
    }

    // Notes and reasons quote titles anyone can write: each line stays, nothing else reaches the
    // terminal as a control.
    void linesKeepTheirBreaksAndLoseTheirControls() {
        // The "\n" survives as a real break, while the trailing "\r", the C1 byte and the ESC
        // sequence are all escaped. Escaping "\r" stops it from returning the cursor and
        // overwriting the line.
        QCOMPARE(printableLines(QString("未复制：音轨 #0:1 “a") + QChar(0x9b) + "2J\x1b[31m”\nb\r"),
                 "未复制：音轨 #0:1 “a\\x9b2J\\x1b[31m”\nb\\r");
    }

    void theLiveLineNamesEachRunningFile() {
        // The line begins with "[done/total]" and then lists each running file as its name,
        // percent and speed. A file with percent -1 shows "..." in place of both numbers. The
        // newline inside "b\nc.mkv" is escaped, as in printableName.
        QCOMPARE(progressLine(2, 5, {{"a.mkv", 45, 0.8}, {"b\nc.mkv", -1, 0}}),
                 "[2/5]  a.mkv 45% 0.8x  b\\nc.mkv ...");
        // A 44-character name is cut to 31 characters followed by an ellipsis, 32 in all. The
        // speed 512 prints with no decimal part.
        QCOMPARE(progressLine(0, 1, {{QString(40, 'x') + ".mkv", 100, 512}}),
                 "[0/1]  " + QString(31, 'x') + QChar(0x2026) + " 100% 512x");
    }

    // Counts of converted, with notes, failed, stopped, skipped.
    void theSummaryCountsOnlyWhatHappened_data() {
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QString>("summary");
        // The total is the sum of all five counts: 1+2+1+1+1 = 6. Kinds with a count of zero are
        // left out of the summary, as the next two rows show.
        QTest::newRow("one of each, two with notes")
            << QList<int>{1, 2, 1, 1, 1}
            << "共 6 个文件：转换完毕 1，有提示 2，失败 1，已停止 1，跳过 1";
        QTest::newRow("two converted") << QList<int>{2, 0, 0, 0, 0} << "共 2 个文件：转换完毕 2";
        QTest::newRow("two, each its own way")
            << QList<int>{0, 1, 0, 0, 1} << "共 2 个文件：有提示 1，跳过 1";
    }

    void theSummaryCountsOnlyWhatHappened() {
        QFETCH(QList<int>, counts);
        QFETCH(QString, summary);
        ConversionOutcome converted;
        converted.succeeded = true;
        auto withNotes = converted;
        withNotes.notes << "未复制：音轨 #0:2";
        // The outcomes appear in the same order as the first four counts. Skipped is not an
        // outcome, so it is set directly below from counts[4].
        const ConversionOutcome outcomes[] = {converted, withNotes, ConversionOutcome::failed("x"),
                                              stoppedOutcome()};
        RunCounts run;
        // Each outcome kind is counted as many times as its entry in the row says, so RunCounts
        // sorts outcomes itself. One with notes must count under "有提示" and not under "转换完毕".
        for (std::size_t kind = 0; kind < std::size(outcomes); ++kind)
            for (int i = 0; i < counts[static_cast<qsizetype>(kind)]; ++i)
                run.count(outcomes[kind]);
        run.skipped = counts[4];
        QCOMPARE(summaryLine(run), summary);
    }

    void jsonSaysEachOutcomeInOneWord() {
        // The lambda parses the JSON line that jsonResult writes for a fixed path and returns only
        // its "outcome" field.
        auto word = [](const ConversionOutcome& outcome) {
            return QJsonDocument::fromJson(jsonResult("/v/a.mkv", outcome))
                .object()["outcome"]
                .toString();
        };
        ConversionOutcome converted;
        converted.succeeded = true;
        auto withNotes = converted;
        withNotes.notes << "x";
        QCOMPARE(word(converted), "converted");
        QCOMPARE(word(withNotes), "converted with notes");
        QCOMPARE(word(ConversionOutcome::failed("x")), "failed");
        QCOMPARE(word(stoppedOutcome()), "stopped");
        // A skipped file has no ConversionOutcome. jsonSkipped takes the path, a second string and
        // a reason key, and must still give the one word "skipped".
        QCOMPARE(QJsonDocument::fromJson(jsonSkipped("/v/x", "y", "noExtension"))
                     .object()["outcome"]
                     .toString(),
                 "skipped");
    }

    // A name is JSON text as it is, or, with bytes that are not UTF-8, text any reader takes
    // ("\udcff" is none) and its bytes in Base64, which give the name back.
    void jsonCarriesEveryNameBackWhole_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QByteArray>("bytes"); // empty: no "sourceBytes"
        QTest::addColumn<bool>("skipped");     // the object of a skipped file, or a failed one
        // Every name row is added twice, once checked in a failed file's object and once in a
        // skipped file's object, so both writers treat names the same way.
        for (bool skipped : {false, true}) {
            const char* object = skipped ? "skipped" : "failed";
            QTest::addRow("UTF-8, %s", object) << "/v/视频 😀.mkv"
                                               << "/v/视频 😀.mkv" << QByteArray() << skipped;
            // The readable "source" puts U+FFFD where the undecodable byte was. The Base64 field
            // must give back the raw path bytes, with 0xff itself.
            QTest::addRow("a byte that is not UTF-8, %s", object)
                << QString("/v/clip") + QChar(0xdcff) + ".mkv" << QString("/v/clip\uFFFD.mkv")
                << QByteArray("/v/clip\xff.mkv") << skipped;
            // The emoji's own UTF-8 bytes stay as they are, directly before the lone 0xff. This
            // shows that the emoji's second UTF-16 half is not taken for a carried byte.
            QTest::addRow("such a byte beside an emoji whose second half reads like one, %s",
                          object)
                << QString("/v/📷") + QChar(0xdcff) + ".mkv" << QString("/v/📷\uFFFD.mkv")
                << QByteArray("/v/\xf0\x9f\x93\xb7\xff.mkv") << skipped;
        }
    }

    void jsonCarriesEveryNameBackWhole() {
        QFETCH(QString, name);
        QFETCH(QString, source);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, skipped);
        const auto line = skipped ? jsonSkipped(name, "y", "noExtension")
                                  : jsonResult(name, ConversionOutcome::failed("x"));
        // The line must not contain an escaped lone surrogate, which a strict JSON reader would
        // reject. On failure, the whole line is printed.
        QVERIFY2(!line.contains("\\udc"), line.constData());
        QJsonParseError error{};
        const auto object = QJsonDocument::fromJson(line, &error).object();
        // The line must parse without error before its fields are compared.
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(object.value("source").toString(), source);
        // When "sourceBytes" is absent, its value reads as an empty string and decodes to an empty
        // array. That matches the empty column, so the next check is what tells absent from
        // present.
        QCOMPARE(QByteArray::fromBase64(object.value("sourceBytes").toString().toLatin1()), bytes);
        QCOMPARE(object.contains("sourceBytes"), !bytes.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TerminalTextTest)
#include "TerminalTextTest.moc"
