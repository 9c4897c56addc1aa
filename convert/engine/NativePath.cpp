/*
 * Converts file-name bytes to QString and back without loss. Valid UTF-8 sequences become their
 * characters, and every other byte b becomes the lone unit 0xDC00|b. nativeFromPath() turns such
 * units back into their bytes and encodes the rest as UTF-8. isCarriedExactly() tells whether a
 * text holds any unpaired surrogate, and absoluteNativePath() works on the text alone.
 */
#include "NativePath.h"

#include <QDir>

namespace ziduravev {
namespace {

constexpr char16_t kCarriedByte = 0xDC00;

// The length of the valid UTF-8 sequence at `at`, 0 when there is none: no overlong form, no
// surrogate, nothing past U+10FFFF.
qsizetype validSequenceAt(QByteArrayView bytes, qsizetype at, char32_t& codePoint) {
    auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[at + i]); };
    auto lead = byte(0);
    // The lead byte decides the length. 0x80..0xC1 (continuation bytes and overlong two-byte
    // leads) and 0xF5..0xFF give 0; for example, 0xE2 gives 3.
    qsizetype length = lead < 0x80                    ? 1
                       : lead >= 0xC2 && lead <= 0xDF ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
    if (length == 0 || at + length > bytes.size())
        return 0;
    // Keeps only the lead's payload bits: for length 3 the mask is 0x7F>>3 = 0x0F, so lead 0xE2
    // contributes 0x2.
    codePoint = length == 1 ? lead : lead & (0x7F >> length);
    for (qsizetype i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    // The smallest code point each length may encode. A smaller one is overlong, so E0 80 80,
    // decoding to 0, is refused.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < kSmallest[length] || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

QString pathFromNative(QByteArrayView bytes) {
    QString path;
    path.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        char32_t codePoint = 0;
        if (auto length = validSequenceAt(bytes, at, codePoint)) {
            path.append(QChar::fromUcs4(codePoint));
            at += length;
        } else {
            // ASCII bytes are always valid, so a carried byte is at least 0x80 and its unit falls
            // in 0xDC80..0xDCFF.
            path.append(
                QChar(static_cast<char16_t>(kCarriedByte | static_cast<unsigned char>(bytes[at]))));
            ++at;
        }
    }
    return path;
}

bool isCarriedByteAt(const QString& path, qsizetype at) {
    auto unit = path[at].unicode();
    // A low surrogate after a high one is half of a valid character, not a carried byte.
    bool afterHigh = at > 0 && path[at - 1].isHighSurrogate();
    return unit >= 0xDC80 && unit <= 0xDCFF && !afterHigh;
}

QByteArray nativeFromPath(const QString& path) {
    QByteArray bytes;
    qsizetype runStart = 0;
    for (qsizetype at = 0; at < path.size(); ++at) {
        if (isCarriedByteAt(path, at)) {
            // Each run between carried bytes is encoded as UTF-8, and then the carried unit's low
            // byte is appended raw.
            bytes += QStringView(path).mid(runStart, at - runStart).toUtf8();
            bytes += static_cast<char>(path[at].unicode() & 0xFF);
            runStart = at + 1;
        }
    }
    return bytes + QStringView(path).mid(runStart).toUtf8();
}

bool isCarriedExactly(const QString& path) {
    for (qsizetype at = 0; at < path.size(); ++at) {
        auto unit = path[at].unicode();
        if (path[at].isHighSurrogate()) {
            if (at + 1 == path.size() || !isLowSurrogate(path[at + 1].unicode()))
                return false;
            ++at;
        } else if (isLowSurrogate(unit)) {
            return false;
        }
    }
    return true;
}

QString absoluteNativePath(const QString& path) {
    auto absolute =
        QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path;
    return QDir::toNativeSeparators(QDir::cleanPath(absolute));
}

} // namespace ziduravev
