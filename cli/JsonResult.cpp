#include "JsonResult.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace ziduravev {
namespace {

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

QJsonObject track(const InputStream& stream) {
    return {{QStringLiteral("index"), QString::fromStdString(stream.index)},
            {QStringLiteral("kind"), kindWord(stream.kind)},
            {QStringLiteral("codec"), QString::fromStdString(stream.codec)},
            {QStringLiteral("language"), QString::fromStdString(stream.language)},
            {QStringLiteral("title"), QString::fromStdString(stream.title)}};
}

QByteArray line(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

QByteArray jsonResult(const QString& source, const ConversionOutcome& outcome) {
    QString word = outcome.stopped      ? QStringLiteral("stopped")
                   : !outcome.succeeded ? QStringLiteral("failed")
                   : outcome.hasNotes() ? QStringLiteral("converted with notes")
                                        : QStringLiteral("converted");
    QJsonArray kept;
    QJsonArray leftOut;
    if (outcome.succeeded) {
        for (const auto& stream : outcome.media.streams) {
            auto described = track(stream);
            // A kept track that is no copy says what it became.
            for (const auto& [index, codec] : outcome.changedTracks)
                if (index == stream.index)
                    described.insert(QStringLiteral("convertedTo"), QString::fromStdString(codec));
            (outcome.kept(stream.index) ? kept : leftOut).append(described);
        }
    }
    return line({{QStringLiteral("source"), source},
                 {QStringLiteral("output"),
                  outcome.succeeded ? QJsonValue(outcome.writtenPath) : QJsonValue()},
                 {QStringLiteral("outcome"), word},
                 {QStringLiteral("reason"), outcome.wholeReason},
                 {QStringLiteral("notes"), QJsonArray::fromStringList(outcome.notes)},
                 {QStringLiteral("kept"), kept},
                 {QStringLiteral("leftOut"), leftOut}});
}

QByteArray jsonSkipped(const QString& source, const QString& reason) {
    return line({{QStringLiteral("source"), source},
                 {QStringLiteral("output"), QJsonValue()},
                 {QStringLiteral("outcome"), QStringLiteral("skipped")},
                 {QStringLiteral("reason"), reason},
                 {QStringLiteral("notes"), QJsonArray()},
                 {QStringLiteral("kept"), QJsonArray()},
                 {QStringLiteral("leftOut"), QJsonArray()}});
}

} // namespace ziduravev
