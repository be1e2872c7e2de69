#include "graphics/imagefile.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace VelkEngine {

namespace {

// The allocations stb_image holds during the decode in progress on this
// thread: held counts their bytes, and an allocation that would take held
// past limit is refused (stb then fails the decode as out of memory).
struct DecodeBudget {
    std::size_t limit = 0;
    std::size_t held = 0;
    bool exceeded = false;
};
thread_local DecodeBudget* t_budget = nullptr;

// Each block starts with its size, so that a free or a realloc, which stb
// makes without one, gives back what was counted; the room keeps the
// block's data aligned as malloc's is.
constexpr std::size_t kBlockHeader = alignof(std::max_align_t);

// Whether a block of size bytes may replace one of old_size bytes.
bool BudgetAllows(std::size_t old_size, std::size_t size) {
    if (size > std::numeric_limits<std::size_t>::max() - kBlockHeader) return false;
    if (t_budget == nullptr || size <= old_size) return true;
    if (size - old_size > t_budget->limit - t_budget->held) {
        t_budget->exceeded = true;
        return false;
    }
    return true;
}

void Count(std::size_t old_size, std::size_t size) {
    if (t_budget == nullptr) return;
    // A block taken before the decode began was never counted.
    t_budget->held = (t_budget->held >= old_size ? t_budget->held - old_size : 0) + size;
}

std::size_t BlockSize(void* p) {
    std::size_t size = 0;
    std::memcpy(&size, static_cast<char*>(p) - kBlockHeader, sizeof(size));
    return size;
}

void* BudgetRealloc(void* p, std::size_t size) {
    const std::size_t old_size = p == nullptr ? 0 : BlockSize(p);
    if (!BudgetAllows(old_size, size)) return nullptr;
    char* base = p == nullptr ? nullptr : static_cast<char*>(p) - kBlockHeader;
    char* block = static_cast<char*>(std::realloc(base, size + kBlockHeader));
    if (block == nullptr) return nullptr;
    std::memcpy(block, &size, sizeof(size));
    Count(old_size, size);
    return block + kBlockHeader;
}

void* BudgetMalloc(std::size_t size) { return BudgetRealloc(nullptr, size); }

void BudgetFree(void* p) {
    if (p == nullptr) return;
    Count(BlockSize(p), 0);
    std::free(static_cast<char*>(p) - kBlockHeader);
}

// The budget of the decode in the scope of one, then none.
class ScopedBudget {
public:
    explicit ScopedBudget(std::size_t limit) {
        m_budget.limit = limit;
        t_budget = &m_budget;
    }
    ~ScopedBudget() { t_budget = nullptr; }
    ScopedBudget(const ScopedBudget&) = delete;
    ScopedBudget& operator=(const ScopedBudget&) = delete;
    bool Exceeded() const { return m_budget.exceeded; }

private:
    DecodeBudget m_budget;
};

// The bytes of an image file as stb_image reads them from memory: one at a
// time from the start, 0 past the end (where a skip ends too).
class ImageBytes {
public:
    explicit ImageBytes(std::string_view data) : m_data(data) {}
    int Next() { return m_at < m_data.size() ? static_cast<unsigned char>(m_data[m_at++]) : 0; }
    int Next16() {
        const int high = Next();
        return high << 8 | Next();
    }
    void Skip(std::size_t count) { m_at += std::min(count, m_data.size() - m_at); }
    bool AtEnd() const { return m_at >= m_data.size(); }
    // To the next byte FF, or to the end when there is none.
    void SkipToFF() {
        const void* found = std::memchr(m_data.data() + m_at, 0xFF, m_data.size() - m_at);
        m_at = found == nullptr ? m_data.size() : static_cast<const char*>(found) - m_data.data();
    }

private:
    std::string_view m_data;
    std::size_t m_at = 0;
};

// stb_image 2.27 takes two things on trust in a JPEG: that a Huffman table
// (a segment of marker FF C4) counts at most the 256 symbols its arrays hold
// (one that counts more writes past them), and that a scan decodes with
// tables defined before it (its decoder's memory is not cleared: a table
// never defined sends the lookups of its codes anywhere). The walk below
// reads a JPEG as stb_image reads it, and stops where stb_image stops: at
// what it fails on (a byte after the start of image that is no marker, a
// marker it does not know, a segment whose lengths do not add up), at the
// frame header when only the header is read, else at the end of the image.
// Where the two may part is within a scan, whose entropy-coded data the walk
// takes to the next marker (neither a stuffed FF 00 nor a restart marker)
// without decoding them: stb_image reads no further than that marker, and
// one it takes before it (a restart marker out of its place, a stuffed byte
// after the data it decodes) makes it fail.
enum class JpegStep { Fails, Faults, Goes };

constexpr int kNoMarker = 0xFF;  // stb_image's value for a byte that is no marker

// The next marker as stb_image takes it: one that a scan's data ended on
// (pending), else FF (any number of them) and the marker's byte; kNoMarker
// when the next byte is no FF.
int NextMarker(ImageBytes& bytes, int& pending) {
    if (pending != kNoMarker) {
        const int marker = pending;
        pending = kNoMarker;
        return marker;
    }
    int c = bytes.Next();
    if (c != 0xFF) return kNoMarker;
    while (c == 0xFF) c = bytes.Next();
    return c;
}

// Whether 16 code counts make a Huffman code, as stb_image builds it: no
// length may have more codes than its bits can tell apart.
bool HuffmanCodeFits(const int (&counts)[16]) {
    unsigned code = 0;
    for (int bits = 1; bits <= 16; ++bits) {
        if (counts[bits - 1] > 0) {
            code += static_cast<unsigned>(counts[bits - 1]);
            if (code - 1 >= (1u << bits)) return false;
        }
        code <<= 1;
    }
    return true;
}

// The DC and the AC Huffman tables defined so far, by number.
using JpegTables = bool[2][4];

// A segment outside a scan as stb_image reads it: a restart interval, a
// quantization or a Huffman table, an application segment or a comment; any
// other marker fails.
JpegStep JpegSegment(ImageBytes& bytes, int marker, JpegTables& defined) {
    if (marker == 0xDD) {
        if (bytes.Next16() != 4) return JpegStep::Fails;
        bytes.Next16();
        return JpegStep::Goes;
    }
    if (marker == 0xDB || marker == 0xC4) {
        long left = bytes.Next16() - 2;
        while (left > 0) {
            const int kind = bytes.Next();
            const int high = kind >> 4, number = kind & 15;
            if (high > 1 || number > 3) return JpegStep::Fails;
            if (marker == 0xDB) {
                // 64 values of 8 or of 16 bits.
                bytes.Skip(high == 0 ? 64 : 128);
                left -= high == 0 ? 65 : 129;
                continue;
            }
            // Its 16 code counts, then as many symbols as they add up to.
            int counts[16];
            int symbols = 0;
            for (int& count : counts) symbols += count = bytes.Next();
            if (symbols > 256) return JpegStep::Faults;
            if (!HuffmanCodeFits(counts)) return JpegStep::Fails;
            bytes.Skip(static_cast<std::size_t>(symbols));
            defined[high][number] = true;
            left -= 17 + symbols;
        }
        return left == 0 ? JpegStep::Goes : JpegStep::Fails;
    }
    if ((marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE) {
        const int length = bytes.Next16();
        if (length < 2) return JpegStep::Fails;
        bytes.Skip(static_cast<std::size_t>(length - 2));
        return JpegStep::Goes;
    }
    return JpegStep::Fails;
}

// What the walk knows of the frame: its height and its components' ids.
struct JpegFrame {
    bool progressive = false;
    int height = 0;
    int components = 0;
    int ids[4] = {};
};

// The frame header (after its marker) as stb_image checks it.
JpegStep JpegFrameHeader(ImageBytes& bytes, JpegFrame& frame) {
    const int length = bytes.Next16();
    if (length < 11 || bytes.Next() != 8) return JpegStep::Fails;
    frame.height = bytes.Next16();
    if (frame.height == 0 || bytes.Next16() == 0) return JpegStep::Fails;
    frame.components = bytes.Next();
    if (frame.components != 1 && frame.components != 3 && frame.components != 4) return JpegStep::Fails;
    if (length != 8 + 3 * frame.components) return JpegStep::Fails;
    int horizontal[4] = {}, vertical[4] = {}, most_h = 1, most_v = 1;
    for (int i = 0; i < frame.components; ++i) {
        frame.ids[i] = bytes.Next();
        const int sampling = bytes.Next();
        horizontal[i] = sampling >> 4;
        vertical[i] = sampling & 15;
        if (horizontal[i] < 1 || horizontal[i] > 4 || vertical[i] < 1 || vertical[i] > 4) return JpegStep::Fails;
        if (bytes.Next() > 3) return JpegStep::Fails;  // the quantization table
        most_h = std::max(most_h, horizontal[i]);
        most_v = std::max(most_v, vertical[i]);
    }
    for (int i = 0; i < frame.components; ++i)
        if (most_h % horizontal[i] != 0 || most_v % vertical[i] != 0) return JpegStep::Fails;
    return JpegStep::Goes;
}

// A scan's header (after its marker) as stb_image checks it, and whether
// the scan decodes with a table never defined. A scan decodes with the DC
// and the AC tables of its components; in a progressive frame, a first pass
// over the DC coefficients with their DC tables, a band of AC coefficients
// (of one component) with its AC table, a later pass over the DC with none.
JpegStep JpegScan(ImageBytes& bytes, const JpegFrame& frame, const JpegTables& defined) {
    const int length = bytes.Next16();
    const int count = bytes.Next();
    if (count < 1 || count > 4 || count > frame.components || length != 6 + 2 * count) return JpegStep::Fails;
    int tables[4] = {};  // by component, the last a scan names for it
    int order[4] = {};
    for (int i = 0; i < count; ++i) {
        const int id = bytes.Next();
        const int both = bytes.Next();
        int which = 0;
        while (which < frame.components && frame.ids[which] != id) ++which;
        if (which == frame.components || (both >> 4) > 3 || (both & 15) > 3) return JpegStep::Fails;
        tables[which] = both;
        order[i] = which;
    }
    const int first = bytes.Next(), last = bytes.Next(), approximation = bytes.Next();
    const int high = approximation >> 4, low = approximation & 15;
    if (frame.progressive ? first > 63 || last > 63 || first > last || high > 13 || low > 13
                          : first != 0 || high != 0 || low != 0)
        return JpegStep::Fails;
    bool uses_dc = true, uses_ac = true;
    if (frame.progressive) {
        const bool dc_pass = first == 0 || count > 1;
        if (dc_pass && last != 0) return JpegStep::Fails;  // DC and AC in one pass
        uses_dc = dc_pass && high == 0;
        uses_ac = !dc_pass;
    }
    for (int i = 0; i < count; ++i) {
        const int both = tables[order[i]];
        if ((uses_dc && !defined[0][both >> 4]) || (uses_ac && !defined[1][both & 15])) return JpegStep::Faults;
    }
    return JpegStep::Goes;
}

// Whether the bytes are a JPEG that stb_image would fault on as it reads its
// header (header_only) or decodes it.
bool JpegFaults(std::string_view data, bool header_only) {
    ImageBytes bytes(data);
    int pending = kNoMarker;
    if (NextMarker(bytes, pending) != 0xD8) return false;  // no JPEG
    JpegTables defined = {};
    // Segments up to the frame header; bytes between them are skipped.
    int marker = NextMarker(bytes, pending);
    while (marker < 0xC0 || marker > 0xC2) {
        const JpegStep step = JpegSegment(bytes, marker, defined);
        if (step != JpegStep::Goes) return step == JpegStep::Faults;
        for (marker = NextMarker(bytes, pending); marker == kNoMarker; marker = NextMarker(bytes, pending)) {
            bytes.SkipToFF();
            if (bytes.AtEnd()) return false;
        }
    }
    JpegFrame frame;
    frame.progressive = marker == 0xC2;
    if (JpegFrameHeader(bytes, frame) != JpegStep::Goes || header_only) return false;
    // Then scans and segments to the end of the image.
    for (marker = NextMarker(bytes, pending); marker != 0xD9; marker = NextMarker(bytes, pending)) {
        JpegStep step = JpegStep::Goes;
        if (marker == 0xDA) {
            step = JpegScan(bytes, frame, defined);
            // Its data: to the next marker, past stuffed bytes (FF 00) and
            // restart markers.
            while (step == JpegStep::Goes && pending == kNoMarker) {
                bytes.SkipToFF();
                if (bytes.AtEnd()) return false;
                const int c = NextMarker(bytes, pending);
                if (c != 0x00 && (c < 0xD0 || c > 0xD7)) pending = c;
            }
        } else if (marker == 0xDC) {
            // The number of lines, which must be the frame's.
            if (bytes.Next16() != 4 || bytes.Next16() != frame.height) return false;
        } else {
            step = JpegSegment(bytes, marker, defined);
        }
        if (step != JpegStep::Goes) return step == JpegStep::Faults;
    }
    return false;
}

// A line of an HDR file's header as stb_image reads it: at most 1023
// characters (the rest of a longer line skipped), to the first NUL; a line
// that the data end within loses its last character.
std::string HdrLine(ImageBytes& bytes) {
    std::string line;
    char c = static_cast<char>(bytes.Next());
    while (!bytes.AtEnd() && c != '\n') {
        line += c;
        if (line.size() == 1023) {
            while (!bytes.AtEnd() && bytes.Next() != '\n') {
            }
            break;
        }
        c = static_cast<char>(bytes.Next());
    }
    return line.substr(0, line.find('\0'));
}

// stb_image 2.27 decodes a run-length coded row of an HDR (Radiance) image
// component by component, each a sequence of runs and of byte counts, until
// the counts add up to the width; a count of 0 adds nothing, and past the
// end of the data it reads nothing but 0s: data that end within such a row
// have it loop for ever. Whether the bytes are an HDR image that ends so:
// data that begin with an HDR signature line (as stb_image tells the format;
// nothing else is read), then the header read as stb_image reads it (the
// lines to an empty one, of which one names the format, then the size line
// "-Y height +X width"), then the rows while they are run-length coded (two
// bytes 2 and the width, when it is 8 to 32767 texels).
bool HasEndlessHdrRow(std::string_view data) {
    if (data.substr(0, 11) != "#?RADIANCE\n" && data.substr(0, 7) != "#?RGBE\n") return false;
    ImageBytes bytes(data);
    HdrLine(bytes);
    bool rgbe = false;
    for (std::string line = HdrLine(bytes); !line.empty(); line = HdrLine(bytes))
        rgbe = rgbe || line == "FORMAT=32-bit_rle_rgbe";
    const std::string line = HdrLine(bytes);
    const char* size = line.c_str();
    if (!rgbe || std::strncmp(size, "-Y ", 3) != 0) return false;
    char* end = nullptr;
    const int height = static_cast<int>(std::strtol(size + 3, &end, 10));
    size = end;
    while (*size == ' ') ++size;
    if (std::strncmp(size, "+X ", 3) != 0) return false;
    const int width = static_cast<int>(std::strtol(size + 3, nullptr, 10));
    if (height > (1 << 24)) return false;           // stb_image fails on it
    if (width < 8 || width >= 32768) return false;  // no run-length coding
    for (int row = 0; row < height; ++row) {
        const int first = bytes.Next(), second = bytes.Next(), high = bytes.Next();
        if (first != 2 || second != 2 || (high & 0x80) != 0) return false;  // the rest is read flat
        if ((high << 8 | bytes.Next()) != width) return false;              // stb_image fails on it
        for (int component = 0; component < 4; ++component) {
            for (int x = 0; x < width;) {
                if (bytes.AtEnd()) return true;
                int count = bytes.Next();
                if (count > 128) {
                    count -= 128;
                    bytes.Next();  // the value of the run
                } else {
                    bytes.Skip(static_cast<std::size_t>(count));  // the values
                }
                if (count > width - x) return false;  // stb_image fails on it
                x += count;
            }
        }
    }
    return false;
}

// Whether stb_image 2.27 would write or read past its arrays or never end
// on the bytes as it reads their header (header_only) or decodes them: a
// JPEG with a Huffman table of more than 256 symbols or a scan that decodes
// with a table never defined, or an HDR image that ends within a
// run-length coded row. Data too long for stb_image's int length are
// refused too.
bool StbFaultsOn(std::string_view data, bool header_only) {
    if (data.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return true;
    return JpegFaults(data, header_only) || (!header_only && HasEndlessHdrRow(data));
}

}  // namespace

}  // namespace VelkEngine

// stb_image is compiled here, with its allocations drawn from the budget and
// only the formats the game's images come in: JPEG, PNG, BMP, PSD, HDR and
// TGA. GIF, PIC and PNM are left out: no image of the game is one, and
// their decoders would only widen what bad data can reach (PNM's header
// reader overflows an int on a long number).
#define STBI_NO_GIF
#define STBI_NO_PIC
#define STBI_NO_PNM
#define STBI_MALLOC(size) VelkEngine::BudgetMalloc(size)
#define STBI_REALLOC(p, size) VelkEngine::BudgetRealloc(p, size)
#define STBI_FREE(p) VelkEngine::BudgetFree(p)
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace VelkEngine {

std::string ImageSizeProblem(int width, int height, int side_limit) {
    if (static_cast<std::int64_t>(width) * height > kMaxImageTexels)
        return "above the bound of " + std::to_string(kMaxImageTexels) + " texels";
    if (side_limit > 0 && (width > side_limit || height > side_limit))
        return "a side above the GL limit of " + std::to_string(side_limit) + " texels";
    return "";
}

namespace {

const stbi_uc* Bytes(std::string_view data) { return reinterpret_cast<const stbi_uc*>(data.data()); }

}  // namespace

bool ReadImageHeader(std::string_view data, int& width, int& height) {
    if (StbFaultsOn(data, true)) return false;
    int channels = 0;
    return stbi_info_from_memory(Bytes(data), static_cast<int>(data.size()), &width, &height, &channels) != 0 &&
           width > 0 && height > 0;
}

// What stb_image holds at most while it decodes a legal image, per texel,
// with the 8-bit RGBA result counted:
// - a PNG: its compressed data, in a buffer that grows by doubling (up to
//   twice their size, and for incompressible data about the inflated size),
//   beside the inflated rows, which for an interlaced image outgrow their
//   first guess and double too. At 16 bits per channel and four channels,
//   8 bytes a texel inflated: up to 16 + 16 = 32 bytes a texel; the decoded
//   16-bit pixels and the 8-bit copy come after the compressed data are
//   freed, and take less.
// - an HDR image: 16 bytes a texel of floats, then 4 of the result; a JPEG
//   at most 3 bytes a texel for each of four components (samples and, when
//   progressive, coefficients), then 4; the other formats less.
// So 32 bytes a texel, counted on the sides rounded up as JPEG rounds them
// to whole blocks (31 texels at most), and 1 MiB for a decoder's own state
// (a JPEG's tables) and the compressed data of a small
// image. At 4096 x 4096 texels this allows about 520 MiB; an 8-bit RGBA PNG
// of that size needs about 192 MiB, a 16 x 16 image about 1 MiB. No budget
// passes kMaxDecodeBytes, above that of every image within kMaxImageTexels
// whose sides are within 32768 texels (the largest GL limits): a header of
// a very long row, with no GL limit to refuse it, gets no more.
constexpr std::size_t kDecodeBytesPerTexel = 32;
constexpr std::size_t kBlockRounding = 31;
constexpr std::size_t kDecoderStateBytes = std::size_t{1} << 20;
constexpr std::size_t kMaxDecodeBytes = std::size_t{640} << 20;

std::size_t ImageDecodeBudget(int width, int height) {
    const std::size_t w = static_cast<std::size_t>(std::max(width, 0)) + kBlockRounding;
    const std::size_t h = static_cast<std::size_t>(std::max(height, 0)) + kBlockRounding;
    return std::min(kDecodeBytesPerTexel * w * h + kDecoderStateBytes, kMaxDecodeBytes);
}

DecodedImage DecodeImage(std::string_view data, int width, int height) {
    DecodedImage image;
    if (StbFaultsOn(data, false)) return image;
    int decoded_width = 0, decoded_height = 0, channels = 0;
    {
        ScopedBudget budget(ImageDecodeBudget(width, height));
        image.pixels = stbi_load_from_memory(Bytes(data), static_cast<int>(data.size()), &decoded_width,
                                             &decoded_height, &channels, 4);
        image.over_budget = budget.Exceeded() && image.pixels == nullptr;
    }
    if (image.pixels != nullptr && (decoded_width != width || decoded_height != height)) {
        FreeImagePixels(image.pixels);
        image.pixels = nullptr;
    }
    return image;
}

void FreeImagePixels(unsigned char* pixels) { stbi_image_free(pixels); }

}  // namespace VelkEngine
