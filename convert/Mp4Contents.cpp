/*
 * Reads an MP4's box structure through a ByteReader supplied by the caller. It first walks the
 * top-level boxes by their headers alone, then loads the whole moov box into memory and parses its
 * tracks from nested boxes with the helpers here. The result says whether the file is whole, or
 * else gives the first problem found. It also records the movie's length, each track's kind,
 * codec, language and title, cover art, fragmentation, and whether the index comes before the
 * media data. The in-memory overload and the file overload only supply different readers to the
 * same walk.
 */
#include "Mp4Contents.h"

#include "HevcConfiguration.h"
#include "Mp4Codecs.h"
#include "Utf8Path.h"

#include <algorithm>
#include <array>
#include <fstream>

namespace ziduravev {
namespace {

// A movie box past this is no conversion's: a ten-hour film's is some tens of megabytes.
constexpr std::uint64_t kLargestMovieBox = 128u << 20;

// Callers pass 2, 4 or 8 bytes. Example: 00 00 01 00 gives 256.
std::uint64_t bigEndian(std::string_view bytes) {
    std::uint64_t value = 0;
    for (unsigned char byte : bytes)
        value = (value << 8) | byte;
    return value;
}

// One box inside a buffer: its type and body.
struct Box {
    // The type is copied; the body views the caller's buffer and lives only as long as that buffer
    // does.
    std::string type;
    std::string_view body;
};

// The boxes laid one after the other in `data`; stops at the first that does not fit.
std::vector<Box> childBoxes(std::string_view data) {
    std::vector<Box> boxes;
    // A size of 1 means a 64-bit size follows the type, and a size of 0 means the box runs to the
    // end of the buffer. Example: the header 00 00 00 10 "free" makes a 16-byte box with an 8-byte
    // body.
    while (data.size() >= 8) {
        auto size = bigEndian(data.substr(0, 4));
        std::size_t header = 8;
        if (size == 1) {
            if (data.size() < 16)
                break;
            size = bigEndian(data.substr(8, 8));
            header = 16;
        } else if (size == 0) {
            size = data.size();
        }
        // A size smaller than its own header, or past the buffer, ends the walk but keeps the
        // boxes already read.
        if (size < header || size > data.size())
            break;
        boxes.push_back(Box{std::string(data.substr(4, 4)), data.substr(header, size - header)});
        data.remove_prefix(static_cast<std::size_t>(size));
    }
    return boxes;
}

// The first box of the type wins; a later box of the same type is never seen.
std::optional<std::string_view> child(std::string_view data, std::string_view type) {
    for (const auto& box : childBoxes(data))
        if (box.type == type)
            return box.body;
    return std::nullopt;
}

// A box inside boxes: path of types, e.g. {"mdia", "minf", "stbl"}.
std::optional<std::string_view> descendant(std::string_view data,
                                           std::initializer_list<std::string_view> path) {
    // Each step looks only among the previous box's children; an empty path returns the data
    // itself.
    std::optional<std::string_view> found = data;
    for (auto type : path) {
        found = child(*found, type);
        if (!found)
            return std::nullopt;
    }
    return found;
}

// mvhd and mdhd: the time scale and duration, after version and flags and the two times.
std::optional<double> durationOf(std::string_view fullBox) {
    if (fullBox.empty())
        return std::nullopt;
    // Version 1 has 64-bit times and a 64-bit duration; version 0 has 32-bit ones. Example:
    // version 0 with scale 1000 and duration 90000 gives 90 seconds.
    bool wide = fullBox[0] == 1;
    std::size_t at = wide ? 4 + 16 : 4 + 8;
    std::size_t durationBytes = wide ? 8 : 4;
    if (fullBox.size() < at + 4 + durationBytes)
        return std::nullopt;
    auto scale = bigEndian(fullBox.substr(at, 4));
    auto duration = bigEndian(fullBox.substr(at + 4, durationBytes));
    // A zero scale, or an all-ones duration, gives no length.
    if (scale == 0 || duration == (wide ? ~0ull : 0xffffffffull))
        return std::nullopt;
    return static_cast<double>(duration) / static_cast<double>(scale);
}

// mdhd's packed ISO 639-2 code: three letters of five bits each, from 0x60.
std::string languageOf(std::string_view mdhd) {
    if (mdhd.empty())
        return "und";
    // Skips version and flags, the two times, the time scale and the duration: 32 bytes in version
    // 1, 20 in version 0.
    std::size_t at = mdhd[0] == 1 ? 4 + 16 + 4 + 8 : 4 + 8 + 4 + 4;
    if (mdhd.size() < at + 2)
        return "und";
    auto packed = bigEndian(mdhd.substr(at, 2));
    if (packed < 0x400) // a Macintosh language code, as QuickTime tracks have: 0 is English
        return packed == 0 ? "eng" : "und";
    std::string code;
    for (int shift : {10, 5, 0}) {
        // Example: "eng" packs 5, 14 and 7, each of which has 0x60 added back. Any field that
        // falls outside a to z gives "und".
        auto letter = static_cast<char>(((packed >> shift) & 0x1f) + 0x60);
        if (letter < 'a' || letter > 'z')
            return "und";
        code += letter;
    }
    return code;
}

// The object type of an MPEG-4 elementary stream descriptor ("esds"), which tells AAC from MP3
// and MPEG-4 video from MPEG-2 inside "mp4a" and "mp4v".
std::optional<unsigned> objectTypeOf(std::string_view sampleEntry) {
    // Looks for the first "esds" bytes in the raw entry rather than walking its boxes, then skips
    // that type and 4 bytes of version and flags.
    auto at = sampleEntry.find("esds");
    if (at == std::string_view::npos || sampleEntry.size() < at + 8)
        return std::nullopt;
    auto data = sampleEntry.substr(at + 4 + 4); // past the type, version and flags
    // A descriptor header is a tag byte and then one to four length bytes, where the top bit is
    // set while more follow; the length is skipped, not used.
    auto skipDescriptorHeader = [&data](unsigned char tag) {
        if (data.empty() || static_cast<unsigned char>(data[0]) != tag)
            return false;
        data.remove_prefix(1);
        for (int i = 0; i < 4 && !data.empty(); ++i) {
            bool more = static_cast<unsigned char>(data[0]) & 0x80;
            data.remove_prefix(1);
            if (!more)
                return true;
        }
        return false;
    };
    // The ES descriptor holds a 2-byte ID and then a flags byte, whose top three bits add the
    // optional fields skipped below; after them comes the decoder config descriptor (tag 4), whose
    // first byte is the object type.
    if (!skipDescriptorHeader(0x03) || data.size() < 3)
        return std::nullopt;
    auto flags = static_cast<unsigned char>(data[2]);
    data.remove_prefix(3);
    if (flags & 0x80) // a stream it depends on
        data.remove_prefix(std::min<std::size_t>(2, data.size()));
    if (flags & 0x40 && !data.empty()) // an address
        data.remove_prefix(
            std::min<std::size_t>(1u + static_cast<unsigned char>(data[0]), data.size()));
    if (flags & 0x20) // an OCR stream
        data.remove_prefix(std::min<std::size_t>(2, data.size()));
    if (!skipDescriptorHeader(0x04) || data.empty())
        return std::nullopt;
    return static_cast<unsigned char>(data[0]);
}

std::string codecOf(const std::string& entry, std::string_view body) {
    // For these three entries the object type decides the codec. Without a readable esds they fall
    // through to codecOfSampleEntry, which has no name for them and gives "".
    if (entry == "mp4a" || entry == "mp4v" || entry == "mp4s")
        if (auto type = objectTypeOf(body))
            return codecOfObjectType(*type);
    return codecOfSampleEntry(entry);
}

StreamKind kindOfHandler(std::string_view handler) {
    if (handler == "vide")
        return StreamKind::Video;
    if (handler == "soun")
        return StreamKind::Audio;
    if (handler == "sbtl" || handler == "subt" || handler == "subp" || handler == "clcp")
        return StreamKind::Subtitle;
    // Every other handler, text and tmcd included, counts as data; readTrack marks those two
    // separately.
    return StreamKind::Data;
}

// A visual sample entry's boxes follow its 78 bytes of fields: the codec's configuration.
void readVisualConfiguration(std::string_view entry, ResultTrack& track) {
    constexpr std::size_t kVisualFields = 78;
    // Only video tracks with bytes past the fixed fields are read; all others keep their defaults.
    if (track.kind != StreamKind::Video || entry.size() <= kVisualFields)
        return;
    auto boxes = entry.substr(kVisualFields);
    if (auto hvcC = child(boxes, "hvcC"))
        track.parameterSetsInConfiguration = holdsHevcParameterSets(*hvcC);
    // Either of the two boxes marks the track as Dolby Vision.
    track.dolbyVisionConfiguration = child(boxes, "dvcC") || child(boxes, "dvvC");
}

struct TrackBoxes {
    ResultTrack track;
    // Kept beside the track so that readMp4Contents can check them against the media data and then
    // drop them.
    std::vector<std::uint64_t> chunkOffsets;
};

std::vector<std::uint64_t> chunkOffsetsOf(std::string_view stbl) {
    std::vector<std::uint64_t> offsets;
    // stco is used when present; co64, with 8-byte entries, is used only when stco is absent.
    auto table = child(stbl, "stco");
    std::size_t width = 4;
    if (!table) {
        table = child(stbl, "co64");
        width = 8;
    }
    if (!table || table->size() < 8)
        return offsets;
    auto count = bigEndian(table->substr(4, 4));
    auto entries = table->substr(8);
    // The stated count is clamped to the entries actually present. Example: a count of 10 over 20
    // bytes of 4-byte entries reads 5.
    count = std::min<std::uint64_t>(count, entries.size() / width);
    offsets.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i)
        offsets.push_back(bigEndian(entries.substr(static_cast<std::size_t>(i) * width, width)));
    return offsets;
}

TrackBoxes readTrack(std::string_view trak) {
    TrackBoxes read;
    auto& track = read.track;
    track.language = "und";
    // The hdlr body has 4 bytes of version and flags and 4 reserved bytes, so the handler type
    // sits at offset 8.
    if (auto hdlr = descendant(trak, {"mdia", "hdlr"}); hdlr && hdlr->size() >= 12)
        track.handler = std::string(hdlr->substr(8, 4));
    track.kind = kindOfHandler(track.handler);
    if (auto mdhd = descendant(trak, {"mdia", "mdhd"})) {
        track.seconds = durationOf(*mdhd);
        track.language = languageOf(*mdhd);
    }
    if (auto name = descendant(trak, {"udta", "name"}))
        track.title = std::string(name->substr(0, name->find('\0')));
    if (auto stbl = descendant(trak, {"mdia", "minf", "stbl"})) {
        if (auto stsd = child(*stbl, "stsd"); stsd && stsd->size() >= 8) {
            // stsd's body opens with version, flags and a 4-byte entry count; only the first
            // sample entry is read.
            auto entries = childBoxes(stsd->substr(8));
            if (!entries.empty()) {
                track.sampleEntry = entries.front().type;
                track.codec = codecOf(track.sampleEntry, entries.front().body);
                readVisualConfiguration(entries.front().body, track);
            }
        }
        read.chunkOffsets = chunkOffsetsOf(*stbl);
    }
    // Chapters and timecode are told from the handler, not from the codec.
    track.chapters = track.handler == "text";
    track.timecode = track.handler == "tmcd";
    return read;
}

struct TopLevelBox {
    std::string type;
    std::uint64_t start = 0; // of the body
    std::uint64_t size = 0;  // of the body
};

} // namespace

// The first problem found returns at once with whole set to false and the problem's text; whole
// becomes true only at the very end.
Mp4Contents readMp4Contents(std::uint64_t fileSize, const ByteReader& read) {
    Mp4Contents contents;
    auto fail = [&contents](std::string problem) {
        contents.whole = false;
        contents.problem = std::move(problem);
        return contents;
    };
    std::vector<TopLevelBox> boxes;
    // Only each header is read (16 bytes, or fewer near the end), so a large mdat is never loaded.
    for (std::uint64_t offset = 0; offset < fileSize;) {
        std::array<char, 16> header{};
        auto available = std::min<std::uint64_t>(16, fileSize - offset);
        if (available < 8 || !read(offset, static_cast<std::size_t>(available), header.data()))
            return fail("a box header runs past the end of the file");
        std::string_view bytes(header.data(), static_cast<std::size_t>(available));
        auto size = bigEndian(bytes.substr(0, 4));
        std::uint64_t headerSize = 8;
        if (size == 1) {
            if (available < 16)
                return fail("a box header runs past the end of the file");
            size = bigEndian(bytes.substr(8, 8));
            headerSize = 16;
        } else if (size == 0) {
            size = fileSize - offset;
        }
        auto type = std::string(bytes.substr(4, 4));
        // Example: at offset 100 of a 1000-byte file, a box of size 950 fails, while one of 900
        // ends exactly at the end of the file.
        if (size < headerSize || size > fileSize - offset)
            return fail("box " + type + " runs past the end of the file");
        boxes.push_back(TopLevelBox{type, offset + headerSize, size - headerSize});
        offset += size;
    }
    // ftyp must come first; if there are several moov boxes, the first is used.
    if (boxes.empty() || boxes.front().type != "ftyp")
        return fail("no file type box at the start");
    auto movie = std::find_if(boxes.begin(), boxes.end(),
                              [](const TopLevelBox& box) { return box.type == "moov"; });
    if (movie == boxes.end())
        return fail("no movie box");
    // Checked before the buffer is made, so a huge stated size cannot force a huge allocation.
    if (movie->size > kLargestMovieBox)
        return fail("the movie box is too large");
    std::string moov(static_cast<std::size_t>(movie->size), '\0');
    if (!read(movie->start, moov.size(), moov.data()))
        return fail("the movie box cannot be read");

    auto firstData = std::find_if(boxes.begin(), boxes.end(),
                                  [](const TopLevelBox& box) { return box.type == "mdat"; });
    // Also true when there is no mdat, since the end iterator then lies after moov.
    contents.indexFirst = movie < firstData;
    contents.fragmented = std::any_of(boxes.begin(), boxes.end(),
                                      [](const TopLevelBox& box) { return box.type == "moof"; });
    if (auto mvhd = child(moov, "mvhd"))
        contents.seconds = durationOf(*mvhd);
    // A fragmented file takes its length only from mehd, divided by mvhd's scale; without mehd it
    // has no length.
    if (auto mehd = descendant(moov, {"mvex", "mehd"}); mehd && contents.fragmented) {
        // A fragmented movie's own header says nothing of the fragments' length.
        contents.seconds.reset();
        if (auto mvhd = child(moov, "mvhd"); mvhd && mvhd->size() > 20 && mehd->size() >= 8) {
            bool wide = (*mehd)[0] == 1;
            // mvhd's scale follows version, flags and the two times: offset 20 in version 1 and 12
            // in version 0.
            auto scale = bigEndian(mvhd->substr((*mvhd)[0] == 1 ? 20 : 12, 4));
            auto duration = bigEndian(mehd->substr(4, wide ? 8 : 4));
            if (scale > 0)
                contents.seconds = static_cast<double>(duration) / static_cast<double>(scale);
        }
    } else if (contents.fragmented) {
        contents.seconds.reset();
    }
    // meta's children start after its 4 bytes of version and flags.
    if (auto meta = descendant(moov, {"udta", "meta"}); meta && meta->size() > 4)
        if (auto list = child(meta->substr(4), "ilst"))
            contents.hasCover = child(*list, "covr").has_value();

    // The offset must lie inside the body of some mdat; when there are several mdat boxes, any of
    // them will do.
    auto insideData = [&boxes](std::uint64_t offset) {
        return std::any_of(boxes.begin(), boxes.end(), [offset](const TopLevelBox& box) {
            return box.type == "mdat" && offset >= box.start && offset < box.start + box.size;
        });
    };
    for (const auto& box : childBoxes(moov)) {
        if (box.type != "trak")
            continue;
        auto track = readTrack(box.body);
        // One chunk offset outside every mdat fails the whole file, not just that track.
        for (auto offset : track.chunkOffsets)
            if (!insideData(offset))
                return fail("a track's data lies outside the media data");
        contents.tracks.push_back(std::move(track.track));
    }
    contents.whole = true;
    return contents;
}

Mp4Contents readMp4Contents(std::string_view wholeFile) {
    return readMp4Contents(wholeFile.size(),
                           [wholeFile](std::uint64_t offset, std::size_t length, char* into) {
                               // Written so that offset plus length cannot overflow.
                               if (offset > wholeFile.size() || length > wholeFile.size() - offset)
                                   return false;
                               std::copy_n(wholeFile.data() + offset, length, into);
                               return true;
                           });
}

Mp4Contents readMp4File(const std::string& utf8Path) {
    // Opened at the end so that tellg gives the file's size.
    std::ifstream file(pathFromUtf8(utf8Path), std::ios::binary | std::ios::ate);
    if (!file) {
        Mp4Contents contents;
        contents.problem = "the file cannot be opened";
        return contents;
    }
    auto size = static_cast<std::uint64_t>(file.tellg());
    return readMp4Contents(size, [&file](std::uint64_t offset, std::size_t length, char* into) {
        // clear resets the end-of-file state left by an earlier short read, so the seek can work.
        file.clear();
        file.seekg(static_cast<std::streamoff>(offset));
        file.read(into, static_cast<std::streamsize>(length));
        // A short read counts as a failure, which readMp4Contents turns into a problem.
        return file.gcount() == static_cast<std::streamsize>(length);
    });
}

} // namespace ziduravev
