// Fuzz target for the texture store's image decode of PNG files, whose
// compressed data may inflate to any size: the input is a PNG file, read by
// its header, refused past the bounds as the store refuses it, and decoded
// with stb_image within the budget of its header's size. Every decoded texel
// is read. Crashes, sanitizer reports and a decode that takes more memory
// than the budget (over the fuzzer's memory limit) are findings.
// scripts/fuzz builds and runs it.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "graphics/imagefile.h"

using namespace VelkEngine;

namespace {

// The GL texture limit of the display the tests run on.
constexpr int kSideLimit = 16384;
// The first bytes of every PNG file.
constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < sizeof(kPngSignature) || std::memcmp(data, kPngSignature, sizeof(kPngSignature)) != 0) return 0;
    std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (file == nullptr) return 0;
    int width = 0, height = 0;
    if (ReadImageHeader(file, width, height) && ImageSizeProblem(width, height, kSideLimit).empty()) {
        const DecodedImage image = DecodeImage(file, width, height);
        if (image.pixels != nullptr) {
            unsigned sum = 0;
            for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height * 4; ++i) sum += image.pixels[i];
            if (sum == 1) std::fputc(0, stderr);  // keeps the reads
            FreeImagePixels(image.pixels);
        }
    }
    std::fclose(file);
    return 0;
}
