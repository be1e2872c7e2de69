// Image files as the texture store reads them (JPEG, PNG, BMP, PSD, HDR or
// TGA, whatever the name says), from their bytes in memory: the file is read
// whole and once, within kMaxImageFileBytes, and everything below reads that
// buffer. The header first, to refuse an image too large before any of it
// is decoded, then the pixels, decoded by stb_image to 8-bit RGBA with every
// allocation of the decode drawn from a budget that the header's size sets.
// A header that lies (a few texels whose data inflate to gigabytes) thus
// fails its decode at the budget instead of holding the memory its data ask
// for. Used on the thread that renders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace VelkEngine {

// The most texels an image may have: 4096 x 4096 in any shape (an 8192 x 512
// strip as well as a square). The shipped images are at most 1500 texels
// wide; at the bound an image takes 64 MiB decoded and a third more with its
// mipmaps.
constexpr std::int64_t kMaxImageTexels = std::int64_t{4096} * 4096;

// The largest image file read: above the largest honest file of an image
// within kMaxImageTexels in the formats read. That is a 16-bit RGBA PNG or
// PSD of incompressible texels, 8 bytes a texel stored as they are: 128 MiB
// at the bound and 128.2 MiB with a PNG's row filters, stored blocks and
// chunks. An 8-bit image in any of the formats takes at most 4 bytes a texel
// and a little more with run-length coding (64.5 MiB), a JPEG of noise at
// the highest quality 4.1 bytes a texel in RGB and 6.3 in CMYK (101 MiB);
// the rest of the bound is room for metadata (colour profiles, previews).
// A larger file is refused unread: a short image before a hole of gigabytes
// (a few kB on disk) costs nothing, and one just within the bound one read.
constexpr std::size_t kMaxImageFileBytes = std::size_t{160} << 20;

// Why an image of width x height texels is not taken, "" when it is: more
// texels than kMaxImageTexels, or a side longer than side_limit (the GL
// texture limit: a wider texture cannot be made; 0 when there is none).
std::string ImageSizeProblem(int width, int height, int side_limit);

// Reads the header of the image file whose bytes are data: its width and
// height when stb_image reads it and both are positive; false otherwise, and
// for a JPEG whose header holds a Huffman table that stb_image cannot hold
// (imagefile.cpp).
bool ReadImageHeader(std::string_view data, int& width, int& height);

// The bytes stb_image may hold at once while it decodes an image whose header
// says width x height texels (see imagefile.cpp for how it is drawn).
std::size_t ImageDecodeBudget(int width, int height);

// The pixels of one decode: null when the data could not be decoded, and then
// over_budget says whether the decode failed for wanting more memory than
// ImageDecodeBudget allows.
struct DecodedImage {
    unsigned char* pixels = nullptr;  // width x height x 4 bytes, rows top first
    bool over_budget = false;
};

// Decodes the image file whose bytes are data (with the header read by
// ReadImageHeader: width x height, already found within the bounds) to 8-bit
// RGBA within ImageDecodeBudget(width, height). Data that decode to another
// size than the header's are no image, nor are data that stb_image would
// fault on (imagefile.cpp): a JPEG with a Huffman table it cannot hold or a
// scan on a table never defined, an HDR image that ends within a run-length
// coded row. The pixels go back by FreeImagePixels.
DecodedImage DecodeImage(std::string_view data, int width, int height);

void FreeImagePixels(unsigned char* pixels);

}  // namespace VelkEngine
