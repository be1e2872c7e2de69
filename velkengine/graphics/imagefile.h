// Image files as the texture store reads them (JPEG, PNG, BMP, PSD, HDR or
// TGA, whatever the name says): the header first, to refuse an image too
// large before any of it is decoded, then the pixels, decoded by stb_image to
// 8-bit RGBA with every allocation of the decode drawn from a budget that the
// header's size sets. A header that lies (a few texels whose data inflate to
// gigabytes) thus fails its decode at the budget instead of holding the
// memory its data ask for. Used on the thread that renders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace VelkEngine {

// The most texels an image may have: 4096 x 4096 in any shape (an 8192 x 512
// strip as well as a square). The shipped images are at most 1500 texels
// wide; at the bound an image takes 64 MiB decoded and a third more with its
// mipmaps.
constexpr std::int64_t kMaxImageTexels = std::int64_t{4096} * 4096;

// Why an image of width x height texels is not taken, "" when it is: more
// texels than kMaxImageTexels, or a side longer than side_limit (the GL
// texture limit: a wider texture cannot be made; 0 when there is none).
std::string ImageSizeProblem(int width, int height, int side_limit);

// Reads the header of the image in file (left at its start): its width and
// height when stb_image reads it and both are positive; false otherwise, and
// for a JPEG whose header holds a Huffman table that stb_image cannot hold
// (imagefile.cpp).
bool ReadImageHeader(std::FILE* file, int& width, int& height);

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

// Decodes the image in file (at its start, with the header read by
// ReadImageHeader: width x height, already found within the bounds) to 8-bit
// RGBA within ImageDecodeBudget(width, height). Data that decode to another
// size than the header's are no image, nor are data that stb_image would
// fault on (imagefile.cpp): a JPEG with a Huffman table it cannot hold, an
// HDR image that ends within a run-length coded row. The pixels go back by
// FreeImagePixels.
DecodedImage DecodeImage(std::FILE* file, int width, int height);

void FreeImagePixels(unsigned char* pixels);

}  // namespace VelkEngine
