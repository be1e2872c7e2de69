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

// The next byte of file, 0 past its end as stb_image reads it.
int NextByte(std::FILE* file) {
    const int c = std::getc(file);
    return c == EOF ? 0 : c;
}

// stb_image 2.27 takes two things on trust in a JPEG: that a Huffman table
// (a segment of marker FF C4) counts at most the 256 symbols its arrays hold
// (one that counts more writes past them), and that a scan decodes with
// tables defined before it (its decoder's memory is not cleared: a table
// never defined sends the lookups of its codes anywhere). Whether the data
// in file, from its position, are a JPEG that breaks either (or with a table
// that runs past its segment's end, which stb_image fails on anyway) in what
// stb_image reads of it: up to the frame header for the header only, else to
// the end of the image. The segments are walked as stb_image reads them:
// bytes before a marker and fill bytes (FF) skipped, each segment by its
// length, and a scan up to the next marker (neither a stuffed FF 00 nor a
// restart marker), after which tables may be defined again. A scan decodes
// with the DC and the AC tables of its components, or in a progressive frame
// with their DC tables (the first pass over the DC coefficients), their AC
// tables (a band of AC coefficients), or none (a later pass over the DC).
bool JpegFaults(std::FILE* file, bool header_only) {
    // FF D8, with any number of fill bytes between them.
    int c = std::getc(file);
    if (c != 0xFF) return false;
    while (c == 0xFF) c = std::getc(file);
    if (c != 0xD8) return false;
    bool defined[2][4] = {};  // the DC and the AC tables defined so far
    bool progressive = false;
    bool in_scan = false;
    for (;;) {
        // The next marker: in entropy-coded data, FF 00 and the restart
        // markers are data.
        c = std::getc(file);
        while (c != EOF && c != 0xFF) c = std::getc(file);
        while (c == 0xFF) c = std::getc(file);
        if (c == EOF || c == 0xD9) return false;
        if (in_scan && (c == 0x00 || (c >= 0xD0 && c <= 0xD7))) continue;
        const int marker = c;
        // The frames stb_image reads: baseline, extended and progressive.
        if (marker >= 0xC0 && marker <= 0xC2) {
            if (header_only) return false;
            progressive = marker == 0xC2;
        }
        const int high = std::getc(file);
        const int low = std::getc(file);
        if (low == EOF) return false;
        long left = high * 256 + low - 2;
        if (left < 0) return false;  // stb_image fails on it
        in_scan = marker == 0xDA;
        if (marker == 0xDA) {
            // The components, each with its tables, then the coefficients
            // and the pass.
            const int components = NextByte(file);
            if (components < 1 || components > 4 || left != 4 + 2 * components) return false;  // stb_image fails
            int tables[4] = {};
            for (int i = 0; i < components; ++i) {
                NextByte(file);
                tables[i] = NextByte(file);
            }
            const int first_coefficient = NextByte(file);
            NextByte(file);
            const bool first_pass = (NextByte(file) >> 4) == 0;
            const bool uses_dc = !progressive || (first_coefficient == 0 && first_pass);
            const bool uses_ac = !progressive || first_coefficient != 0;
            for (int i = 0; i < components; ++i) {
                const int dc = tables[i] >> 4, ac = tables[i] & 15;
                if (dc > 3 || ac > 3) return false;  // stb_image fails on it
                if ((uses_dc && !defined[0][dc]) || (uses_ac && !defined[1][ac])) return true;
            }
        } else if (marker == 0xC4) {
            // Each table: its class and number, its 16 counts, then as many
            // symbols as they add up to.
            while (left > 0) {
                const int kind = NextByte(file);
                if ((kind >> 4) > 1 || (kind & 15) > 3) return false;  // stb_image fails on it
                long symbols = 0;
                for (int length = 0; length < 16; ++length) symbols += NextByte(file);
                left -= 17 + symbols;
                if (symbols > 256 || left < 0) return true;
                defined[kind >> 4][kind & 15] = true;
                std::fseek(file, symbols, SEEK_CUR);
            }
        } else {
            std::fseek(file, left, SEEK_CUR);
        }
    }
}

// A line of an HDR file's header as stb_image reads it: at most 1023
// characters (the rest of a longer line skipped), to the first NUL.
void ReadHdrLine(std::FILE* file, char (&line)[1024]) {
    std::size_t length = 0;
    int c = std::getc(file);
    while (c != EOF && c != '\n') {
        line[length++] = static_cast<char>(c);
        if (length == sizeof(line) - 1) {
            do c = std::getc(file);
            while (c != EOF && c != '\n');
            break;
        }
        c = std::getc(file);
    }
    line[length] = '\0';
}

// stb_image 2.27 decodes a run-length coded row of an HDR (Radiance) image
// component by component, each a sequence of runs and of byte counts, until
// the counts add up to the width; a count of 0 adds nothing, and past the
// end of the file it reads nothing but 0s: a file that ends within such a
// row has it loop for ever. Whether the data in file, from its position, are
// an HDR image that ends so: its header read as stb_image reads it (a first
// line, the lines to an empty one, of which one names the format, then the
// size line "-Y height +X width"), then its rows while they are run-length
// coded (two bytes 2 and the width, when it is 8 to 32767 texels).
bool HasEndlessHdrRow(std::FILE* file) {
    char line[1024];
    ReadHdrLine(file, line);
    if (std::strcmp(line, "#?RADIANCE") != 0 && std::strcmp(line, "#?RGBE") != 0) return false;
    bool rgbe = false;
    for (ReadHdrLine(file, line); line[0] != '\0'; ReadHdrLine(file, line))
        rgbe = rgbe || std::strcmp(line, "FORMAT=32-bit_rle_rgbe") == 0;
    ReadHdrLine(file, line);
    char* size = line;
    if (!rgbe || std::strncmp(size, "-Y ", 3) != 0) return false;
    const int height = static_cast<int>(std::strtol(size + 3, &size, 10));
    while (*size == ' ') ++size;
    if (std::strncmp(size, "+X ", 3) != 0) return false;
    const int width = static_cast<int>(std::strtol(size + 3, nullptr, 10));
    if (width < 8 || width >= 32768) return false;  // no run-length coding
    for (int row = 0; row < height; ++row) {
        const int first = NextByte(file), second = NextByte(file), high = NextByte(file);
        if (first != 2 || second != 2 || (high & 0x80) != 0) return false;  // the rest is read flat
        if ((high << 8 | NextByte(file)) != width) return false;              // stb_image fails on it
        for (int component = 0; component < 4; ++component) {
            for (int x = 0; x < width;) {
                int count = std::getc(file);
                if (count == EOF) return true;
                if (count > 128) {
                    count -= 128;
                    NextByte(file);  // the value of the run
                } else {
                    std::fseek(file, count, SEEK_CUR);  // the values
                }
                if (count > width - x) return false;  // stb_image fails on it
                x += count;
            }
        }
    }
    return false;
}

// Whether stb_image 2.27 would write or read past its arrays or never end
// on the data in file (a regular file, from its position, where they are
// left) as it reads their header (header_only) or decodes them: a JPEG with
// a Huffman table of more than 256 symbols or a scan that decodes with a
// table never defined, or an HDR image that ends within a run-length coded
// row.
bool StbFaultsOn(std::FILE* file, bool header_only) {
    const long start = std::ftell(file);
    if (start < 0) return true;  // cannot be read again: not checked, not decoded
    bool faults = JpegFaults(file, header_only);
    std::fseek(file, start, SEEK_SET);
    if (!faults && !header_only) faults = HasEndlessHdrRow(file);
    std::clearerr(file);
    std::fseek(file, start, SEEK_SET);
    return faults;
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

bool ReadImageHeader(std::FILE* file, int& width, int& height) {
    if (StbFaultsOn(file, true)) return false;
    int channels = 0;
    return stbi_info_from_file(file, &width, &height, &channels) != 0 && width > 0 && height > 0;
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

DecodedImage DecodeImage(std::FILE* file, int width, int height) {
    DecodedImage image;
    if (StbFaultsOn(file, false)) return image;
    int decoded_width = 0, decoded_height = 0, channels = 0;
    {
        ScopedBudget budget(ImageDecodeBudget(width, height));
        image.pixels = stbi_load_from_file(file, &decoded_width, &decoded_height, &channels, 4);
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
