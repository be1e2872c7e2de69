// Fuzz target for the texture store's image decode: the input is the bytes
// of an image file of any format stb_image reads (it goes by the content,
// whatever a file's name says; scripts/fuzz seeds JPEG, PNG, BMP, PSD, HDR
// and TGA files), read by its header, refused past the bounds as the store
// refuses it, and decoded with stb_image within the budget of its header's
// size, from memory as the store decodes the file it has read. Every decoded
// texel is read. Crashes, sanitizer reports, a decode that takes more memory
// than the budget (over the fuzzer's memory limit) and one that never ends
// (over the fuzzer's time limit) are findings. scripts/fuzz builds and runs it.
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "graphics/imagefile.h"

using namespace VelkEngine;

namespace {

// The GL texture limit of the display the tests run on.
constexpr int kSideLimit = 16384;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    int width = 0, height = 0;
    if (ReadImageHeader(data, width, height) && ImageSizeProblem(width, height, kSideLimit).empty()) {
        const DecodedImage image = DecodeImage(data, width, height);
        if (image.pixels != nullptr) {
            unsigned sum = 0;
            for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height * 4; ++i) sum += image.pixels[i];
            if (sum == 1) std::fputc(0, stderr);  // keeps the reads
            FreeImagePixels(image.pixels);
        }
    }
    return 0;
}
