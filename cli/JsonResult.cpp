/*
 * Turns one file's conversion result, or its skip, into one compact line of JSON. jsonResult and
 * jsonSkipped build the object's common fields; jsonResult also maps the ending to a word and
 * sorts each track, described by track and kindWord, into "kept" or "leftOut". Both then pass the
 * object to line(object, source), which adds the fields naming the source last and serialises it.
 * A name that cannot be carried exactly as text gets a readable form plus its raw bytes. The
 * returned bytes have no trailing newline.
 */
#include "JsonResult.h"

#include "NativePath.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace ziduravev {
namespace {

// Unknown breaks out of the switch to the final return, as would any value outside the listed
// enumerators, so every kind yields a word.
QString kindWord(StreamKind kind) {
    switch (kind) {
    case StreamKind::Video:
        return QStringLiteral("video");
    case StreamKind::Audio:
        return QStringLiteral("audio");
    case StreamKind::Subtitle:
        return QStringLiteral("subtitle");
    case StreamKind::Data:
        return QStringLiteral("data");
    case StreamKind::Attachment:
        return QStringLiteral("attachment");
    case StreamKind::Unknown:
        break;
    }
    return QStringLiteral("unknown");
}

// Every field is a string, the index too. Each is read from the stream's std::string through
// fromStdString.
QJsonObject track(const InputStream& stream) {
    return {{QStringLiteral("index"), QString::fromStdString(stream.index)},
            {QStringLiteral("kind"), kindWord(stream.kind)},
            {QStringLiteral("codec"), QString::fromStdString(stream.codec)},
            {QStringLiteral("language"), QString::fromStdString(stream.language)},
            {QStringLiteral("title"), QString::fromStdString(stream.title)}};
}

// A name that is not UTF-8 cannot be JSON text: "source" holds it readable, each byte that is not
// UTF-8 as U+FFFD, and "sourceBytes" the name's very bytes in Base64.
QJsonObject line(const QString& source) {
    if (isCarriedExactly(source))
        return {{QStringLiteral("source"), source}};
    // Each carried position is swapped in place, one character for one, so positions in readable
    // stay aligned with those tested in source.
    QString readable = source;
    for (qsizetype at = 0; at < readable.size(); ++at)
        if (isCarriedByteAt(source, at))
            readable[at] = QChar::ReplacementCharacter;
    return {
        {QStringLiteral("source"), readable},
        {QStringLiteral("sourceBytes"), QString::fromLatin1(nativeFromPath(source).toBase64())}};
}

// The naming fields are inserted after the rest, so "source" and "sourceBytes" replace any
// same-named key already in object. Compact output is a single line without a newline.
QByteArray line(QJsonObject object, const QString& source) {
    auto named = line(source);
    for (auto field = named.begin(); field != named.end(); ++field)
        object.insert(field.key(), field.value());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

QByteArray jsonResult(const QString& source, const ConversionOutcome& outcome) {
    // Stays empty if ending() returns a value outside the four cases handled.
    QString word;
    switch (outcome.ending()) {
    case Ending::Converted:
        word = QStringLiteral("converted");
        break;
    case Ending::ConvertedWithNotes:
        word = QStringLiteral("converted with notes");
        break;
    case Ending::Failed:
        word = QStringLiteral("failed");
        break;
    case Ending::Stopped:
        word = QStringLiteral("stopped");
        break;
    }
    QJsonArray kept;
    QJsonArray leftOut;
    // Each track lands in exactly one of the two arrays, chosen by end.kept.
    for (const auto& end : outcome.tracks) {
        auto described = track(end.source);
        // A kept track that is no copy says what it became.
        if (!end.convertedTo.empty())
            described.insert(QStringLiteral("convertedTo"),
                             QString::fromStdString(end.convertedTo));
        (end.kept ? kept : leftOut).append(described);
    }
    // "output" is null unless the conversion succeeded. "reasonCode" is null on success even if
    // one is set. Only result lines carry "sourceTrashed" and "playsOn".
    return line({{QStringLiteral("output"),
                  outcome.succeeded ? QJsonValue(outcome.writtenPath) : QJsonValue()},
                 {QStringLiteral("outcome"), word},
                 {QStringLiteral("reason"), outcome.wholeReason},
                 {QStringLiteral("reasonCode"),
                  outcome.succeeded ? QJsonValue() : QJsonValue(outcome.reasonCode)},
                 {QStringLiteral("notes"), QJsonArray::fromStringList(outcome.notes)},
                 {QStringLiteral("kept"), kept},
                 {QStringLiteral("leftOut"), leftOut},
                 {QStringLiteral("sourceTrashed"), outcome.sourceTrashed},
                 {QStringLiteral("playsOn"), QJsonArray::fromStringList(outcome.playsOn)}},
                source);
}

// Holds the same keys as a result line minus "sourceTrashed" and "playsOn", with empty arrays. The
// code is read as Latin-1, so an ASCII word comes through unchanged.
QByteArray jsonSkipped(const QString& source, const QString& reason, const char* code) {
    return line({{QStringLiteral("output"), QJsonValue()},
                 {QStringLiteral("outcome"), QStringLiteral("skipped")},
                 {QStringLiteral("reason"), reason},
                 {QStringLiteral("reasonCode"), QString::fromLatin1(code)},
                 {QStringLiteral("notes"), QJsonArray()},
                 {QStringLiteral("kept"), QJsonArray()},
                 {QStringLiteral("leftOut"), QJsonArray()}},
                source);
}

} // namespace ziduravev
