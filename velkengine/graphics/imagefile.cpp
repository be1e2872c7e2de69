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

// stb_image 2.27 builds a JPEG Huffman table (a segment of marker FF C4)
// from its 16 code counts without checking that they add up to at most 256,
// the symbols its arrays hold: a table that counts more writes past them,
// in the header read (a table before the frame header) as in the decode.
// Whether the data in file (a regular file, from its position, where they
// are left) are a JPEG with such a table, or with one that runs past its
// segment's end, which stb_image fails on anyway. The segments are walked
// as stb_image reads them, from the start of the image to its end: bytes
// before a marker and fill bytes (FF) skipped, each segment by its length,
// and a scan up to the next marker (neither a stuffed FF 00 nor a restart
// marker), after which tables may be defined again. Bytes past the end of
// the file count as 0, as stb_image reads them.
bool HasBadJpegHuffmanTable(std::FILE* file) {
    const long start = std::ftell(file);
    if (start < 0) return true;  // cannot be read again: not checked, not decoded
    auto byte = [file] {
        const int c = std::getc(file);
        return c == EOF ? 0 : c;
    };
    bool bad = false;
    // FF D8, with any number of fill bytes between them.
    int c = std::getc(file);
    bool jpeg = c == 0xFF;
    while (c == 0xFF) c = std::getc(file);
    jpeg = jpeg && c == 0xD8;
    bool in_scan = false;
    while (jpeg && !bad) {
        // The next marker: in entropy-coded data, FF 00 and the restart
        // markers are data.
        c = std::getc(file);
        while (c != EOF && c != 0xFF) c = std::getc(file);
        while (c == 0xFF) c = std::getc(file);
        if (c == EOF || c == 0xD9) break;
        if (in_scan && (c == 0x00 || (c >= 0xD0 && c <= 0xD7))) continue;
        const int marker = c;
        const int high = std::getc(file);
        const int low = std::getc(file);
        if (low == EOF) break;
        long left = high * 256 + low - 2;
        if (left < 0) break;  // stb_image fails on it
        in_scan = marker == 0xDA;
        if (marker != 0xC4) {
            std::fseek(file, left, SEEK_CUR);
            continue;
        }
        // Each table: its class and number, its 16 counts, then as many
        // symbols as they add up to.
        while (left > 0 && !bad) {
            byte();
            long symbols = 0;
            for (int length = 0; length < 16; ++length) symbols += byte();
            left -= 17 + symbols;
            bad = symbols > 256 || left < 0;
            std::fseek(file, symbols, SEEK_CUR);
        }
    }
    std::clearerr(file);
    std::fseek(file, start, SEEK_SET);
    return bad;
}

}  // namespace

}  // namespace VelkEngine

// stb_image is compiled here, with its allocations drawn from the budget.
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
    if (HasBadJpegHuffmanTable(file)) return false;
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
// (a JPEG's tables, a GIF's dictionary) and the compressed data of a small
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
    if (HasBadJpegHuffmanTable(file)) return image;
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
